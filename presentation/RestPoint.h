#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// Invisible content of one frame that brings the clip holding it to rest: placed on a frame,
/// it halts its parent each time that frame is entered. Lets clips without frame scripts of
/// their own (hover faces, the combined panel) stop on a resting frame.
class RestPoint : public TimelineClip {
public:
    RestPoint();
    [[nodiscard]] std::string kind() const override { return "RestPoint"; }
};

} // namespace orvid
