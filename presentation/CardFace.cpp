#include "presentation/CardFace.h"

#include "presentation/PresentationIcons.h"
#include "presentation/RestPoint.h"

#include <algorithm>

namespace orvid {

CardFace::CardFace(ContentVersion version) : TimelineClip(frameCount), m_version(version) {
    addLabel("s1", rollOverFrame);
    addLabel("s2", rollOutFrame);
    place("rest", 1, 1, [] { return make<RestPoint>(); });
    place("rest", hoverRestFrame, hoverRestFrame, [] { return make<RestPoint>(); });
}

DisplayObject::Values CardFace::values() const {
    return {{"version", m_version == ContentVersion::SoundVersion ? "sound" : "sign"}};
}

double CardFace::highlight() const {
    const int f = currentFrame();
    if (f >= rollOverFrame && f <= hoverRestFrame) {
        return static_cast<double>(f - 1) / (hoverRestFrame - 1);
    }
    if (f >= rollOutFrame) {
        return 1.0 - static_cast<double>(f - hoverRestFrame) / (frameCount - hoverRestFrame + 1);
    }
    return 0.0;
}

void CardFace::paint(Painter& painter, const Rect& b) const {
    const bool sound = m_version == ContentVersion::SoundVersion;
    const Color accent = sound ? Color::rgb(0x1F6FB2) : Color::rgb(0x2E8B57);
    const Color paper = Color::rgb(0xFFFFFF);
    const double t = std::clamp(highlight(), 0.0, 1.0);
    // Rolled over, the face fills with the accent colour and its icon grows and turns white.
    const Color fill = accent.mix(paper, 0.85 - 0.85 * t);
    const Color ink = accent.mix(paper, t);
    painter.fillRect(b, fill, 12);
    painter.strokeRect(b, accent, 2 + 2 * t, 12);
    const double grow = 0.55 + 0.15 * t;
    const double iconH = b.h * 0.62 * grow / 0.7;
    const Rect icon{b.x + 6, b.y + 4 + (b.h * 0.68 - iconH) / 2, b.w - 12, iconH};
    drawVersionIcon(painter, m_version, icon, ink, fill, 0.3 + 0.7 * t);
    painter.text({b.x + 4, b.y + b.h * 0.70, b.w - 8, b.h * 0.28}, sound ? "Sound" : "Sign",
                 std::max(12.0, b.h * 0.2), ink, TextAlign::Center, t > 0.5);
}

} // namespace orvid
