/*
 * Paints a movie control from a symbol and caption fixed at construction, and reports the same two
 * as text values. The icon's size and place follow the rectangle handed to paint, while outlines,
 * corner radii and text size are constants.
 */
#include "say_movie/SayButton.h"

#include <algorithm>

namespace orvid {

namespace {

constexpr Color keyFill = Color::rgb(0x2b3a4a);
constexpr Color keyEdge = Color::rgb(0x9fb7cc);
constexpr Color ink = Color::rgb(0xf4f7fa);

// The painter has no polygons, so a triangle is filled with vertical strokes.
void triangle(Painter& p, double x, double cy, double w, double h, bool pointsRight) {
    const int strokes = std::max(2, static_cast<int>(w / 1.5));
    for (int i = 0; i <= strokes; ++i) {
        const double t = static_cast<double>(i) / strokes;
        // Pointing right, the full height is at x and shrinks to nothing at x + w; pointing left
        // reverses that.
        const double half = h / 2 * (pointsRight ? 1 - t : t);
        const double sx = x + w * t;
        p.line(sx, cy - half, sx, cy + half, ink, 2);
    }
}

const char* symbolName(SayButton::Symbol s) {
    switch (s) {
    case SayButton::Symbol::Rewind:
        return "rewind";
    case SayButton::Symbol::FastForward:
        return "fastforward";
    case SayButton::Symbol::Pause:
        return "pause";
    case SayButton::Symbol::Play:
        return "play";
    case SayButton::Symbol::Replay:
        return "replay";
    }
    return "";
}

} // namespace

SayButton::SayButton(Symbol symbol, std::string caption, const Rect& bounds)
    : Button(bounds), m_symbol(symbol), m_caption(std::move(caption)) {}

DisplayObject::Values SayButton::values() const {
    return {{"symbol", symbolName(m_symbol)}, {"caption", m_caption}};
}

void SayButton::paint(Painter& p, const Rect& b) const {
    p.fillRect(b, keyFill, 14);
    p.strokeRect(b, keyEdge, 2, 14);

    // Icons are sized from the height alone. The paired triangles meet at cx and span 0.84 of the
    // height, so the key has to be at least that wide to hold them.
    const double iconH = b.h * 0.42;
    const double cx = b.x + b.w / 2;
    const double cy = b.y + b.h * 0.38;
    switch (m_symbol) {
    case Symbol::Rewind:
        triangle(p, cx - iconH, cy, iconH, iconH, false);
        triangle(p, cx, cy, iconH, iconH, false);
        break;
    case Symbol::FastForward:
        triangle(p, cx - iconH, cy, iconH, iconH, true);
        triangle(p, cx, cy, iconH, iconH, true);
        break;
    case Symbol::Pause: {
        const double barW = iconH * 0.3;
        // The bars start 1.5 bar widths left and 0.5 right of the centre, leaving a gap of one bar
        // width.
        p.fillRect({cx - barW * 1.5, cy - iconH / 2, barW, iconH}, ink, 2);
        p.fillRect({cx + barW * 0.5, cy - iconH / 2, barW, iconH}, ink, 2);
        break;
    }
    case Symbol::Play:
        triangle(p, cx - iconH * 0.4, cy, iconH * 0.9, iconH, true);
        break;
    case Symbol::Replay: {
        const double r = iconH / 2;
        // A corner radius of half the side turns the square outline into a ring.
        p.strokeRect({cx - r, cy - r, 2 * r, 2 * r}, ink, 4, r);
        // The arrow head sits on the ring's top, pointing along the turn.
        p.fillRect({cx - r * 0.2, cy - r - 6, 12, 12}, keyFill);
        // Drawn after the key-coloured patch that opens the ring; the other order would cover part
        // of the head.
        triangle(p, cx - r * 0.1, cy - r, r * 0.7, r * 0.8, true);
        break;
    }
    }
    p.text({b.x, b.y + b.h * 0.68, b.w, b.h * 0.3}, m_caption, 17, ink, TextAlign::Center, true);
}

} // namespace orvid
