/*
 * Restarts the holding clip from its one button and resets that clip's pause toggle, so a replay
 * clicked while paused does not leave the paused face over a playing movie.
 */
#include "say_movie/ReplayButton.h"

#include "say_movie/SayButton.h"

namespace orvid {

ReplayButton::ReplayButton(double width, double height) : TimelineClip(1) {
    setSize(width, height);
    const Rect face{0, 0, width, height};
    place("replay", 1, 1,
          [face] { return make<SayButton>(SayButton::Symbol::Replay, "REPLAY", face); });
    setScript(1, [this] {
        auto button = childByName("replay");
        if (!button) {
            return;
        }
        button->on(EventType::Click, "replayHome", weakHandler(*this, &ReplayButton::replayHome));
    });
}

void ReplayButton::replayHome(const Event&) {
    auto* clip = dynamic_cast<TimelineClip*>(parent());
    if (!clip) {
        return;
    }
    clip->gotoAndPlay(1);
    // Looked up after the jump, so it is the toggle present on frame 1; a clip without one still
    // restarts.
    if (auto toggle = clip->child<TimelineClip>("btn_pause")) {
        toggle->gotoAndStop(1);
    }
}

} // namespace orvid
