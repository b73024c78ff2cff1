/*
 * Plays a hover animation on its own timeline and leaves the change of screen on a click to
 * showScreen. The constructor lays out the labels, the inner button and the frame scripts; the
 * script of frame 1 then halts the clip and registers the handlers. Roll-over and roll-out jump to
 * their labels and play up to the next halting frame, while painting turns the current frame into
 * a lift. The frame number is thus the whole hover state.
 */
#include "navigation/MenuButton.h"

#include "navigation/ControlFace.h"
#include "navigation/NavigationSteps.h"
#include "platform/timeline/Button.h"

#include <algorithm>

namespace orvid {

const std::vector<MenuButtonValues>& menuButtonTable() {
    static const std::vector<MenuButtonValues> table{
        {"brief", 1},
        {"lessons", 1},
        {"Contact_US", 1},
        {"Deaf_L01", 1},
        {"Deaf_L07", 1},
        {"Deaf_L08", 1},
        {"Deaf_L11", 1},
        {"Deaf_T02", 1},
        {"Deaf_T03", 1},
        {"Deaf_T04", 1},
        {"Deaf", 3},
        {"Deaf_L02", 3},
        {"Deaf_L03", 3},
        {"Deaf_L04", 3},
        {"Deaf_L05", 3},
        {"Deaf_L06", 3},
        {"Deaf_L09", 3},
        {"Deaf_L10", 3},
        {"Deaf_T01", 3},
        {"DeafSay", 3},
        {"DeafAdvices", 3},
        {"Blind", 3},
        {"Blind_L01", 3},
        {"Blind_L02", 3},
        {"Blind_L03", 3},
        {"Blind_L04", 3},
        {"Blind_L05", 3},
        {"Blind_L06", 3},
        {"Blind_L07", 3},
        {"Blind_L08", 3},
        {"Blind_L09", 3},
        {"Blind_T01", 3},
        {"BlindSay", 3},
        {"BlindAdvices", 3},
        {"Autism", 3},
        {"Autism_L01", 3},
        {"Autism_L02", 3},
        {"Autism_L03", 3},
        {"Autism_L04", 3},
        {"Autism_L05", 3},
        {"Autism_L06", 3},
        {"Autism_T01", 3},
        {"AutismSay", 3},
        {"AutismAdvices", 3},
        {"Paralysis_L01", 1},
        {"Paralysis_L02", 1},
        {"Paralysis", 3},
        {"Paralysis_L03", 3},
        {"Paralysis_L04", 3},
        {"Paralysis_T01", 3},
        {"ParalysisSay", 3},
        {"ParalysisAdvices", 3},
        {"Retardation", 3},
        {"Retardation_L01", 3},
        {"Retardation_L02", 3},
        {"Retardation_L03", 3},
        {"Retardation_L04", 3},
        {"Retardation_L05", 3},
        {"Retardation_L06", 3},
        {"Retardation_L07", 3},
        {"Retardation_T01", 3},
        {"RetardationSay", 3},
        {"RetardationAdvices", 3},
    };
    return table;
}

// A linear search for an exact, case-sensitive match. The pointer leads into the static table, so
// it stays valid once returned and must not be deleted.
const MenuButtonValues* findMenuButton(std::string_view label) {
    const auto& t = menuButtonTable();
    auto it = std::find_if(t.begin(), t.end(), [&](const auto& r) { return r.target == label; });
    return it == t.end() ? nullptr : &*it;
}

MenuButton::MenuButton(std::string target, int steps, std::string caption, Color colour,
                       const Rect& bounds)
    : TimelineClip(frameCount), m_target(std::move(target)), m_steps(steps),
      m_caption(std::move(caption)), m_colour(colour) {
    setBounds(bounds);
    addLabel("s1", rollOverStart);
    addLabel("s2", rollOutStart);
    // Copied by value because the factory may run after the `bounds` reference has gone.
    const double w = bounds.w, h = bounds.h;
    // One inner button for the whole timeline: its handlers are registered on frame 1 only.
    place("btn", 1, frameCount, [w, h] { return make<Button>(Rect{0, 0, w, h}); });
    setScript(1, [this] {
        halt();
        armButton();
    });
    // Without this halt the roll-over would play on from frame 39 into the roll-out at 40, and the
    // plate would sink under the pointer.
    setScript(rollOverEnd, [this] { halt(); });
    setScript(frameCount, [this] { halt(); });
}

DisplayObject::Values MenuButton::values() const {
    return {{"target", m_target}, {"steps", std::to_string(m_steps)}};
}

void MenuButton::armButton() {
    auto btn = childByName("btn");
    if (!btn) {
        return;
    }
    btn->on(EventType::RollOver, "btnOver", weakHandler(*this, &MenuButton::btnOver));
    btn->on(EventType::RollOut, "btnOut", weakHandler(*this, &MenuButton::btnOut));
    btn->on(EventType::Click, "btnClick", weakHandler(*this, &MenuButton::btnClick));
}

void MenuButton::btnOver(const Event& /*e*/) {
    gotoAndPlay("s1");
}

void MenuButton::btnOut(const Event& /*e*/) {
    gotoAndPlay("s2");
}

void MenuButton::btnClick(const Event& /*e*/) {
    // The reset is fixed here, unlike in HomeButton, where a flag decides it.
    showScreen(*this, m_steps, true, m_target);
}

// Rolling over, frame 2 gives 1/38 and frame 39 gives 38/38 = 1. Rolling out, frame 40 gives 1 -
// 1/36, about 0.97, and frame 75 gives 1 - 36/36 = 0, the same as the resting frame 1.
double MenuButton::lift() const {
    const int f = currentFrame();
    if (f >= rollOverStart && f <= rollOverEnd) {
        return static_cast<double>(f - 1) / (rollOverEnd - 1);
    }
    if (f >= rollOutStart) {
        return 1.0 - static_cast<double>(f - rollOutStart + 1) / (frameCount - rollOutStart + 1);
    }
    return 0.0;
}

void MenuButton::paint(Painter& painter, const Rect& bounds) const {
    // The caption follows the height up to a limit: a box 50 high gets size 20, and from 75 up the
    // size stays 30.
    paintControlFace(painter, bounds, m_colour, m_caption, lift(), std::min(30.0, bounds.h * 0.4));
}

} // namespace orvid
