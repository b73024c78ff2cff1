/*
 * Draws a still plate and passes a click of its inner button, armed on frame 1, to the stage's
 * lifecycle service.
 */
#include "navigation/ExitButton.h"

#include "navigation/ControlArming.h"
#include "navigation/ControlFace.h"
#include "platform/timeline/Stage.h"

namespace orvid {

ExitButton::ExitButton(std::string caption, Color colour, const Rect& bounds)
    : m_caption(std::move(caption)), m_colour(colour) {
    setBounds(bounds);
    armInnerButton(*this, "ExitBtn", "backClick", &ExitButton::backClick);
}

void ExitButton::backClick(const Event& /*e*/) {
    // Without a stage, or without a lifecycle service on it, the click does nothing.
    if (Stage* stage = home(); stage && stage->services().lifecycle) {
        stage->services().lifecycle->quit(0);
    }
}

void ExitButton::paint(Painter& painter, const Rect& bounds) const {
    paintControlFace(painter, bounds, m_colour, m_caption, 0, 24);
}

} // namespace orvid
