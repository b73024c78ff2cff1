#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// Restarts the main video clip that holds it: its control `replay` sends the clip to frame 1
/// playing, then that clip's `btn_pause` to its playing face. It never halts itself.
class ReplayButton : public TimelineClip {
public:
    /// A replay button whose face fills a box of that size at its own origin.
    ReplayButton(double width, double height);

    [[nodiscard]] std::string kind() const override { return "ReplayButton"; }

    /// Click on `replay`: the holding clip to frame 1 playing, then its `btn_pause` to frame 1.
    void replayHome(const Event& event);
};

} // namespace orvid
