/*
 * Paints a full-screen backdrop in layers, each over the last: a pale tint of the colour, the
 * header band, a 4-unit darker edge along its foot, then white text.
 */
#include "app/layout/ScreenBackdrop.h"

#include "app/layout/ScreenRegions.h"

namespace orvid {

ScreenBackdrop::ScreenBackdrop(std::string title, std::string category, Color colour)
    : TimelineClip(1), m_title(std::move(title)), m_category(std::move(category)),
      m_colour(colour) {
    setBounds(regions::screen);
}

void ScreenBackdrop::paint(Painter& painter, const Rect& bounds) const {
    const Color white = Color::rgb(0xFFFFFF);
    painter.fillRect(bounds, m_colour.mix(white, 0.92));
    // The regions are screen coordinates, so the band is shifted to wherever the bounds start.
    const Rect band = regions::header.translated(bounds.x, bounds.y);
    painter.fillRect(band, m_colour);
    painter.fillRect({band.x, band.y + band.h - 4, band.w, 4}, m_colour.mix(Color::rgb(0), 0.25));
    // The title sits between the back buttons on the left and the home slot on the right.
    const Rect titleBox{band.x + 440, band.y, band.w - 880, band.h};
    // A category's own screen would show the same word twice, so equal texts draw once. Otherwise
    // the two lines occupy 6 to 36 and 36 to 88 of the 96-unit band.
    if (m_category.empty() || m_category == m_title) {
        painter.text(titleBox, m_title, 40, white, TextAlign::Center, true);
    } else {
        painter.text({titleBox.x, titleBox.y + 6, titleBox.w, 30}, m_category, 22, white,
                     TextAlign::Center, false);
        painter.text({titleBox.x, titleBox.y + 36, titleBox.w, 52}, m_title, 38, white,
                     TextAlign::Center, true);
    }
}

} // namespace orvid
