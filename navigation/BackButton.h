#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// The values that tell one back button apart from the others.
struct BackButtonValues {
    std::string_view target; ///< the screen label it shows
    bool resets;             ///< whether it puts `ss` and `vv` back to idle first
};

/// The 21 back buttons; no two share both values.
[[nodiscard]] const std::vector<BackButtonValues>& backButtonTable();

/// A control that takes the user to one fixed screen. A click of its inner `backBtn` resets
/// the presentation panels first where the control says so, then sends the screen controller
/// (its parent) to the target label, halted.
class BackButton : public TimelineClip {
public:
    BackButton(std::string target, bool resets, std::string caption, Color colour,
               const Rect& bounds);

    [[nodiscard]] std::string kind() const override { return "BackButton"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] const std::string& target() const { return m_target; }
    [[nodiscard]] bool resets() const { return m_resets; }

    /// Gives the face a light rim, for a button on a coloured band.
    void setOutlined(bool outlined) {
        m_outlined = outlined;
        invalidate();
    }
    void paint(Painter& painter, const Rect& bounds) const override;

    void backClick(const Event& e);

private:
    std::string m_target;
    bool m_resets;
    std::string m_caption;
    Color m_colour;
    bool m_outlined = false;
};

} // namespace orvid
