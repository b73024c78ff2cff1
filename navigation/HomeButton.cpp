/*
 * Shows a still button whose inner button is armed on frame 1 and whose click goes through
 * showScreen, carrying the reset flag chosen at construction.
 */
#include "navigation/HomeButton.h"

#include "navigation/ControlArming.h"
#include "navigation/ControlFace.h"
#include "navigation/NavigationSteps.h"

namespace orvid {

const std::vector<bool>& homeButtonTable() {
    static const std::vector<bool> table{false, true};
    return table;
}

HomeButton::HomeButton(bool resets, std::string caption, Color colour, const Rect& bounds)
    : m_resets(resets), m_caption(std::move(caption)), m_colour(colour) {
    setBounds(bounds);
    armInnerButton(*this, "homeBtn", "homeClick", &HomeButton::homeClick);
}

DisplayObject::Values HomeButton::values() const {
    return {{"target", target}, {"resets", m_resets ? "yes" : "no"}};
}

void HomeButton::homeClick(const Event& /*e*/) {
    // The count of 1 means that the button has to be a direct child of the screen controller.
    showScreen(*this, 1, m_resets, target);
}

void HomeButton::paint(Painter& painter, const Rect& bounds) const {
    paintControlFace(painter, bounds, m_colour, m_caption, 0, 24, m_outlined);
}

} // namespace orvid
