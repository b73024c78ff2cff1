#pragma once

#include "platform/timeline/Placement.h"
#include "platform/timeline/TimelineClip.h"

#include <vector>

namespace orvid {

/// The content clip of a scroll list: it places its items on its one frame and sets them in
/// rows, in order, as words fill lines: each item stands to the right of the one before when
/// it fits the width, else it starts a new row below. An item as wide as the list has a row of
/// its own. The content is as tall as its rows.
class ScrollContent : public TimelineClip {
public:
    /// The space between items and between rows, and above the first row.
    static constexpr double gap = 14;
    /// The margin at the left, and the room kept free at the right for the scroll bar.
    static constexpr double inset = 8;

    ScrollContent(double width, std::vector<orvid::Placement> items);

    [[nodiscard]] std::string kind() const override { return "ScrollContent"; }

    /// The widest an item may be to have a row of its own in a list of that width.
    [[nodiscard]] static double rowWidth(double width) { return width - 3 * inset; }
    /// Where the cell `column` of `columns` equal cells of a row begins, and its width.
    [[nodiscard]] static double cellX(double width, int columns, int column);
    [[nodiscard]] static double cellWidth(double width, int columns);

protected:
    void frameShown(int frame) override;
};

} // namespace orvid
