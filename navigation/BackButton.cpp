/*
 * Provides a button that leads to one fixed screen, and the table of target and reset pairs. The
 * constructor stores both values and arms the inner button; a click then passes them to
 * showScreen(), which does the navigation. The constructor does not check its arguments against
 * the table.
 */
#include "navigation/BackButton.h"

#include "navigation/ControlArming.h"
#include "navigation/ControlFace.h"
#include "navigation/NavigationSteps.h"

namespace orvid {

const std::vector<BackButtonValues>& backButtonTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A target may occur twice, as "Deaf" does, so only the pair identifies a row.
    static const std::vector<BackButtonValues> table{
        {"main", false},       {"main", true},           {"lessons", true},
        {"Deaf", false},       {"Deaf", true},           {"Blind", false},
        {"Blind", true},       {"Autism", false},        {"Autism", true},
        {"Paralysis", false},  {"Paralysis", true},      {"Retardation", false},
        {"Retardation", true}, {"Deaf_T01", true},       {"Deaf_T02", false},
        {"Deaf_T03", false},   {"Deaf_T04", false},      {"Blind_T01", false},
        {"Autism_T01", false}, {"Paralysis_T01", false}, {"Retardation_T01", false},
    };
    return table;
}

BackButton::BackButton(std::string target, bool resets, std::string caption, Color colour,
                       const Rect& bounds)
    : m_target(std::move(target)), m_resets(resets), m_caption(std::move(caption)),
      m_colour(colour) {
    setBounds(bounds);
    // Wires the inner "backBtn" to backClick(), the sole place here where the stored values take
    // effect.
    armInnerButton(*this, "backBtn", "backClick", &BackButton::backClick);
}

DisplayObject::Values BackButton::values() const {
    return {{"target", m_target}, {"resets", m_resets ? "yes" : "no"}};
}

void BackButton::backClick(const Event& /*e*/) {
    showScreen(*this, 1, m_resets, m_target);
}

void BackButton::paint(Painter& painter, const Rect& bounds) const {
    paintControlFace(painter, bounds, m_colour, m_caption, 0, 24, m_outlined);
}

} // namespace orvid
