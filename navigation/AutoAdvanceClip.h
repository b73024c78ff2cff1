#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// A clip that plays on and, each time it reaches its frame 120, moves the clip it stands in
/// one frame on. It shows how far it is as a thin filling bar.
class AutoAdvanceClip : public TimelineClip {
public:
    static constexpr int advanceFrame = 120;

    AutoAdvanceClip();

    [[nodiscard]] std::string kind() const override { return "AutoAdvanceClip"; }
    [[nodiscard]] Values values() const override;

    void paint(Painter& painter, const Rect& bounds) const override;
};

} // namespace orvid
