/*
 * Runs a two-frame toggle: each frame's script halts it and arms that frame's button, and a click
 * changes the holding clip first, then moves the toggle to its other frame. The face is not read
 * from the holder, so code that starts or halts the holder elsewhere has to set the toggle's frame
 * itself.
 */
#include "say_movie/PauseToggle.h"

#include "say_movie/SayButton.h"

namespace orvid {

PauseToggle::PauseToggle(double width, double height) : TimelineClip(2) {
    setSize(width, height);
    const Rect face{0, 0, width, height};
    place("halt", 1, 1,
          [face] { return make<SayButton>(SayButton::Symbol::Pause, "PAUSE", face); });
    place("go", 2, 2, [face] { return make<SayButton>(SayButton::Symbol::Play, "PLAY", face); });
    setScript(1, [this] {
        halt();
        arm("halt", "stopplaying", &PauseToggle::stopplaying);
    });
    setScript(2, [this] {
        halt();
        arm("go", "startplaying", &PauseToggle::startplaying);
    });
}

void PauseToggle::arm(std::string_view control, std::string key,
                      void (PauseToggle::*handler)(const Event&)) {
    auto button = childByName(control);
    if (!button) {
        return;
    }
    button->on(EventType::Click, std::move(key), weakHandler(*this, handler));
}

// Looked up at each click; with no TimelineClip as parent it is null, and the click still flips
// the face.
TimelineClip* PauseToggle::holder() const {
    return dynamic_cast<TimelineClip*>(parent());
}

void PauseToggle::stopplaying(const Event&) {
    if (auto* clip = holder()) {
        clip->halt();
    }
    gotoAndStop(2);
}

void PauseToggle::startplaying(const Event&) {
    if (auto* clip = holder()) {
        clip->play();
    }
    gotoAndStop(1);
}

} // namespace orvid
