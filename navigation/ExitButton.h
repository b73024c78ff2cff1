#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>

namespace orvid {

/// A control that quits the application: a click of its inner `ExitBtn` ends the run with
/// exit status 0 and does nothing before it.
class ExitButton : public TimelineClip {
public:
    ExitButton(std::string caption, Color colour, const Rect& bounds);

    [[nodiscard]] std::string kind() const override { return "ExitButton"; }

    void paint(Painter& painter, const Rect& bounds) const override;

    void backClick(const Event& e);

private:
    std::string m_caption;
    Color m_colour;
};

} // namespace orvid
