/*
 * Draws the speaker and hand icons from rectangles, lines and ellipses alone. Each icon first
 * reduces its box to a centred square and then places its parts as fractions of the square's side,
 * so one set of proportions serves at any size. drawVersionIcon() picks the icon for a version and
 * translates a single emphasis value into waves or finger spread.
 */
#include "presentation/PresentationIcons.h"

#include <algorithm>
#include <cmath>

namespace orvid {

namespace {

// Icons are drawn in a square centred in the box, so that they keep their shape in any box.
Rect squareIn(const Rect& box) {
    const double s = std::min(box.w, box.h);
    return {box.x + (box.w - s) / 2, box.y + (box.h - s) / 2, s, s};
}

} // namespace

Color versionColour(ContentVersion version) {
    return version == ContentVersion::SoundVersion ? Color::rgb(0x1F6FB2) : Color::rgb(0x237347);
}

void drawSpeakerIcon(Painter& painter, const Rect& box, Color ink, Color paper, int waves) {
    const Rect q = squareIn(box);
    const double s = q.w;
    // Body and cone; the cone is filled with vertical strokes, the painter having no polygons.
    painter.fillRect({q.x + 0.08 * s, q.y + 0.36 * s, 0.18 * s, 0.28 * s}, ink, 0.03 * s);
    const double coneX0 = q.x + 0.24 * s, coneX1 = q.x + 0.48 * s;
    const int strokes = std::max(4, static_cast<int>(s / 3));
    for (int i = 0; i <= strokes; ++i) {
        const double t = static_cast<double>(i) / strokes;
        const double x = coneX0 + t * (coneX1 - coneX0);
        const double half = (0.14 + t * 0.24) * s;
        painter.line(x, q.y + 0.5 * s - half, x, q.y + 0.5 * s + half, ink,
                     std::max(1.5, (coneX1 - coneX0) / strokes + 0.5));
    }
    // Waves: rings cut to their right half.
    const double cx = q.x + 0.48 * s, cy = q.y + 0.5 * s;
    painter.pushClip({cx + 0.06 * s, q.y, s, s});
    // The largest ring must come first: each is an ink disc with a paper disc on top, which would
    // wipe out any smaller ring already drawn. For the same reason `paper` has to match the
    // background behind the icon.
    for (int w = std::clamp(waves, 0, 3); w >= 1; --w) {
        const double r = (0.12 + 0.13 * w) * s;
        const double t = 0.05 * s;
        painter.fillEllipse({cx - r, cy - r, 2 * r, 2 * r}, ink);
        painter.fillEllipse({cx - r + t, cy - r + t, 2 * (r - t), 2 * (r - t)}, paper);
    }
    // Must pair with the pushClip above, or later drawing by the caller would stay clipped.
    painter.popClip();
}

void drawHandIcon(Painter& painter, const Rect& box, Color ink, double spread) {
    const Rect q = squareIn(box);
    const double s = q.w;
    spread = std::clamp(spread, 0.0, 1.0);
    const Rect palm{q.x + 0.28 * s, q.y + 0.46 * s, 0.44 * s, 0.42 * s};
    painter.fillRect(palm, ink, 0.12 * s);
    // Four fingers of different lengths, leaning out more the wider the spread.
    const double lengths[4] = {0.30, 0.36, 0.34, 0.27};
    const double fw = 0.085 * s;
    for (int i = 0; i < 4; ++i) {
        const double baseX = palm.x + fw / 2 + i * (palm.w - fw) / 3;
        // At full spread the outer fingers lean 0.075 of the side outwards and the inner ones
        // 0.025; at 0 all stand upright.
        const double lean = (i - 1.5) * 0.05 * s * spread;
        const double topY = palm.y - lengths[i] * s + 0.06 * s;
        // Fingers start a little inside the palm, so the joint is covered.
        painter.line(baseX, palm.y + 0.06 * s, baseX + lean, topY, ink, fw);
        painter.fillEllipse({baseX + lean - fw / 2, topY - fw / 2, fw, fw}, ink);
    }
    // The thumb.
    const double tx = palm.x + 0.02 * s, ty = palm.y + 0.22 * s;
    const double ex = q.x + (0.10 - 0.04 * spread) * s, ey = q.y + (0.42 - 0.06 * spread) * s;
    painter.line(tx, ty, ex, ey, ink, fw);
    painter.fillEllipse({ex - fw / 2, ey - fw / 2, fw, fw}, ink);
}

void drawVersionIcon(Painter& painter, ContentVersion version, const Rect& box, Color ink,
                     Color paper, double emphasis) {
    if (version == ContentVersion::SoundVersion) {
        // Emphasis 0, 0.5 and 1 give 1, 2 and 3 waves.
        drawSpeakerIcon(painter, box, ink, paper, 1 + static_cast<int>(std::lround(emphasis * 2)));
    } else {
        drawHandIcon(painter, box, ink, emphasis);
    }
}

} // namespace orvid
