#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>

namespace orvid {

/// The backdrop of a screen: the page, the header band in the category's colour and the
/// screen's title (with the category's name above it where the screen has one).
class ScreenBackdrop : public TimelineClip {
public:
    ScreenBackdrop(std::string title, std::string category, Color colour);

    [[nodiscard]] std::string kind() const override { return "ScreenBackdrop"; }
    [[nodiscard]] Values values() const override { return {{"title", m_title}}; }
    [[nodiscard]] const std::string& title() const { return m_title; }

    void paint(Painter& painter, const Rect& bounds) const override;

private:
    std::string m_title;
    std::string m_category;
    Color m_colour;
};

} // namespace orvid
