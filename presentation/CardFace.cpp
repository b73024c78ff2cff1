/*
 * Draws a button face whose look follows from its frame number alone. The timeline moves the
 * frame, highlight() turns it into a value from 0 to 1, and paint() blends colours, border and
 * icon size by that value. Both resting frames hold a RestPoint placed by the constructor.
 */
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
        // Rises in ninths: frame 2 gives 1/9 and frame 10 gives 1.
        return static_cast<double>(f - 1) / (hoverRestFrame - 1);
    }
    if (f >= rollOutFrame) {
        // Falls in ninths from 8/9 on frame 11 to 1/9 on frame 18; the step on to frame 1
        // completes the fade to 0.
        return 1.0 - static_cast<double>(f - hoverRestFrame) / (frameCount - hoverRestFrame + 1);
    }
    return 0.0;
}

void CardFace::paint(Painter& painter, const Rect& b) const {
    const bool sound = m_version == ContentVersion::SoundVersion;
    const Color accent = versionColour(m_version);
    const Color paper = Color::rgb(0xFFFFFF);
    const double t = std::clamp(highlight(), 0.0, 1.0);
    // Rolled over, the face fills with the accent colour and its icon grows and turns white;
    // at rest its ink is a deep shade of the accent, readable on the pale fill.
    const Color fill = accent.mix(paper, 0.85 - 0.85 * t);
    const Color ink = accent.mix(Color::rgb(0x000000), 0.3).mix(paper, t);
    painter.fillRect(b, fill, 12);
    painter.strokeRect(b, accent, 2 + 2 * t, 12);
    const double labelH = std::max(20.0, b.h * 0.3);
    const double grow = 0.8 + 0.2 * t;
    const double room = std::max(0.0, b.h - labelH - 8);
    // For a height of 100 the room is 62, so the icon is 49.6 high at rest and 62 when
    // highlighted, centred in that room.
    const double iconH = room * grow;
    const Rect icon{b.x + 6, b.y + 4 + (room - iconH) / 2, b.w - 12, iconH};
    drawVersionIcon(painter, m_version, icon, ink, fill, 0.3 + 0.7 * t);
    painter.text({b.x + 2, b.y + b.h - labelH - 4, b.w - 4, labelH}, sound ? "Sound" : "Sign",
                 std::clamp(labelH * 0.7, 16.0, 22.0), ink, TextAlign::Center, false);
}

} // namespace orvid
