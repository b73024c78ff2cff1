#pragma once

#include "platform/timeline/Placement.h"
#include "platform/timeline/TimelineClip.h"

#include <vector>

namespace orvid {

class TouchScrollArea;

/// A holder that shows a list longer than its window: its content clip `vertical` stands at
/// the top of the window and is drawn and hit only inside it, and its touch-scroll area
/// `area`, configured as the holder is made, scrolls it vertically. The holder has no frame
/// script, handler or state of its own.
class ScrollList : public TimelineClip {
public:
    /// A holder whose `vertical` stacks `items` (a ScrollContent) in the window `bounds`.
    ScrollList(const Rect& bounds, std::vector<orvid::Placement> items);
    /// A holder whose `vertical` is made by `makeVertical` (a list clip of its own kind).
    ScrollList(const Rect& bounds, Factory makeVertical);

    [[nodiscard]] std::string kind() const override { return "ScrollList"; }
    /// The content clip on the frame shown.
    [[nodiscard]] std::shared_ptr<TimelineClip> vertical() const {
        return child<TimelineClip>("vertical");
    }
    /// The touch-scroll area on the frame shown.
    [[nodiscard]] std::shared_ptr<TouchScrollArea> area() const;

    void paint(Painter& painter, const Rect& bounds) const override;

protected:
    void frameShown(int frame) override;
};

} // namespace orvid
