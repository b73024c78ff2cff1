#pragma once

#include "platform/timeline/Placement.h"
#include "platform/timeline/TimelineClip.h"

#include <vector>

namespace orvid {

/// The content clip of a scroll list: it places its items on its one frame and stacks them
/// from the top, in order, each below the one before; its height is that of the stack.
class ScrollContent : public TimelineClip {
public:
    static constexpr double gap = 14;

    ScrollContent(double width, std::vector<orvid::Placement> items);

    [[nodiscard]] std::string kind() const override { return "ScrollContent"; }

protected:
    void frameShown(int frame) override;
};

} // namespace orvid
