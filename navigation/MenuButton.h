#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// The values that tell one menu button apart from the others.
struct MenuButtonValues {
    std::string_view target; ///< the screen label it shows
    int steps;               ///< parent steps up to the screen controller: 1 or 3
};

/// The 63 menu buttons: one for every screen label but `main`.
[[nodiscard]] const std::vector<MenuButtonValues>& menuButtonTable();
/// The row of the button that targets `label`, or null.
[[nodiscard]] const MenuButtonValues* findMenuButton(std::string_view label);

/// An animated button that shows one screen. Its timeline rests on frames 1, 39 and 75; a
/// roll-over plays from `s1`, a roll-out from `s2`, each restarting whatever frame is shown.
/// A click of the inner button `btn` resets the presentation panels of the screen controller
/// (reached `steps` parents up) and sends the controller to the target label, halted.
class MenuButton : public TimelineClip {
public:
    static constexpr int frameCount = 75;
    static constexpr int rollOverStart = 2;
    static constexpr int rollOverEnd = 39;
    static constexpr int rollOutStart = 40;

    /// `caption` and `colour` are the button's look; `bounds` its box in the parent.
    MenuButton(std::string target, int steps, std::string caption, Color colour,
               const Rect& bounds);

    [[nodiscard]] std::string kind() const override { return "MenuButton"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] const std::string& target() const { return m_target; }
    [[nodiscard]] int steps() const { return m_steps; }
    /// How far the hover animation on the frame shown has gone (0 resting out, 1 hovered).
    [[nodiscard]] double lift() const;

    void paint(Painter& painter, const Rect& bounds) const override;

    void btnOver(const Event& e);
    void btnOut(const Event& e);
    void btnClick(const Event& e);

private:
    void armButton();

    std::string m_target;
    int m_steps;
    std::string m_caption;
    Color m_colour;
};

} // namespace orvid
