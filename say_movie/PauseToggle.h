#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// The pause/play toggle of a main video clip, placed in it as `btn_pause`. Frame 1 is the
/// playing face with the control `halt`, frame 2 the paused face with the control `go`; every
/// frame halts the toggle, so it never plays.
class PauseToggle : public TimelineClip {
public:
    /// A toggle whose faces fill a box of that size at its own origin.
    PauseToggle(double width, double height);

    [[nodiscard]] std::string kind() const override { return "PauseToggle"; }

    /// Click on `halt`: halts the clip that holds the toggle, then shows the paused face.
    void stopplaying(const Event& event);
    /// Click on `go`: plays the clip that holds the toggle on, then shows the playing face.
    void startplaying(const Event& event);

private:
    [[nodiscard]] TimelineClip* holder() const;
    void arm(std::string_view control, std::string key, void (PauseToggle::*handler)(const Event&));
};

} // namespace orvid
