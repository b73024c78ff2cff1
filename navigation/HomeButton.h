#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>
#include <vector>

namespace orvid {

/// The two home buttons, told apart by whether they reset `ss` and `vv` first.
[[nodiscard]] const std::vector<bool>& homeButtonTable();

/// A control that takes the user to the screen `main`. A click of its inner `homeBtn` resets
/// the presentation panels first where the control says so, then sends the screen controller
/// (its parent) to `main`, halted.
class HomeButton : public TimelineClip {
public:
    static constexpr const char* target = "main";

    HomeButton(bool resets, std::string caption, Color colour, const Rect& bounds);

    [[nodiscard]] std::string kind() const override { return "HomeButton"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] bool resets() const { return m_resets; }

    /// Gives the face a light rim, for a button on a coloured band.
    void setOutlined(bool outlined) {
        m_outlined = outlined;
        invalidate();
    }
    void paint(Painter& painter, const Rect& bounds) const override;

    void homeClick(const Event& e);

private:
    bool m_resets;
    std::string m_caption;
    Color m_colour;
    bool m_outlined = false;
};

} // namespace orvid
