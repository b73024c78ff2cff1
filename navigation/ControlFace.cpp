#include "navigation/ControlFace.h"

#include <algorithm>

namespace orvid {

void paintControlFace(Painter& painter, const Rect& bounds, Color colour, std::string_view caption,
                      double lift, double textSize, bool outlined) {
    lift = std::clamp(lift, 0.0, 1.0);
    const Color white = Color::rgb(0xFFFFFF);
    const double grow = 4 * lift;
    const Rect plate{bounds.x + 4 - grow, bounds.y + 4 - grow, bounds.w - 8 + 2 * grow,
                     bounds.h - 8 + 2 * grow};
    const double radius = std::min(18.0, bounds.h / 3);
    // A soft shadow that deepens as the plate lifts.
    painter.fillRect(plate.translated(0, 3 + 3 * lift),
                     Color::rgb(0x000000, static_cast<std::uint8_t>(40 + 40 * lift)), radius);
    // Hovered, the plate darkens rather than pales, so that its caption stays as readable.
    painter.fillRect(plate, colour.mix(Color::rgb(0x000000), 0.18 * lift), radius);
    if (lift > 0 || outlined) {
        painter.strokeRect(plate, white, 2 + 2 * lift, radius);
    }
    painter.text({plate.x + 6, plate.y, plate.w - 12, plate.h}, caption, textSize, white,
                 TextAlign::Center, true);
}

} // namespace orvid
