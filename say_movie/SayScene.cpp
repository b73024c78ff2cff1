#include "say_movie/SayScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace orvid {

namespace {

constexpr Color ink = Color::rgb(0xf4f7fa);
// The movies are timed at the stage's usual frame rate.
constexpr int kFramesPerSecond = 24;
constexpr Color skin = Color::rgb(0xf1c27d);

// Colours spread around the hue circle so that neighbouring movies look different.
Color hue(double h, double s, double v) {
    h = std::fmod(h, 1.0) * 6;
    const int i = static_cast<int>(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (i) {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    auto c = [](double x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0, 1.0) * 255); };
    return {c(r), c(g), c(b), 255};
}

/// A frame number as minutes and seconds of the movie at the stage's 24 frames a second.
std::string clock(int frame) {
    const int seconds = (std::max(1, frame) - 1) / kFramesPerSecond;
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

} // namespace

SayScene::SayScene(std::string title, int variant)
    : m_title(std::move(title)), m_variant(variant) {}

void SayScene::paint(Painter& p, const Rect& a, int frame, int stop, bool atEnd) const {
    const double pi = std::numbers::pi;
    const double base = m_variant * 0.382; // golden-ratio steps keep the hues apart
    const Color sky = hue(base, 0.45, 0.35);
    const Color accent = hue(base + 0.5, 0.7, 0.95);
    const Color shirt = hue(base + 0.25, 0.6, 0.8);
    const double t = frame / static_cast<double>(kFramesPerSecond);

    p.pushClip(a);
    p.fillRect(a, sky);
    p.fillRect({a.x, a.y + a.h * 0.78, a.w, a.h * 0.22}, sky.mix(Color::rgb(0x000000), 0.35));

    // Shapes drifting across the back: their number and path belong to the movie.
    const int shapes = 3 + m_variant % 4;
    for (int i = 0; i < shapes; ++i) {
        const double phase = t * (0.25 + 0.05 * i) + i / static_cast<double>(shapes);
        const double sx = a.x + std::fmod(phase, 1.0) * (a.w + 120) - 60;
        const double sy = a.y + a.h * (0.18 + 0.12 * std::sin(2 * pi * (phase + m_variant * 0.1)));
        const double size = 30 + 12 * ((i + m_variant) % 3);
        const Color c = hue(base + 0.12 * i, 0.5, 0.9);
        if ((i + m_variant) % 2 == 0) {
            p.fillEllipse({sx, sy, size, size}, c);
        } else {
            p.fillRect({sx, sy, size, size}, c, 6);
        }
    }

    // The signing figure: the arms move in the movie's own rhythm.
    const double cx = a.x + a.w * 0.5, ground = a.y + a.h * 0.82;
    const double headR = 42;
    const Rect head{cx - headR, ground - 330, 2 * headR, 2 * headR};
    const double shoulderY = ground - 230;
    p.fillRect({cx - 60, shoulderY, 120, 170}, shirt, 24);
    p.fillEllipse(head, skin);
    p.fillEllipse({cx - 18, head.y + 30, 10, 10}, Color::rgb(0x202020));
    p.fillEllipse({cx + 8, head.y + 30, 10, 10}, Color::rgb(0x202020));
    const double mouth = 4 + 6 * std::fabs(std::sin(t * (3 + m_variant % 3)));
    p.fillRect({cx - 12, head.y + 56, 24, mouth}, Color::rgb(0x7a2e2e), 3);
    for (int side : {-1, 1}) {
        const double speed = 1.2 + 0.15 * (m_variant % 5) + (side > 0 ? 0.3 : 0);
        const double up = std::sin(2 * pi * t * speed + side * m_variant);
        const double sx = cx + side * 60, sy = shoulderY + 12;
        const double ex = sx + side * (70 + 20 * up), ey = sy + 40 - 60 * up;
        const double hx = ex - side * (10 + 40 * std::cos(2 * pi * t * speed));
        const double hy = ey - 70 - 40 * up;
        p.line(sx, sy, ex, ey, shirt, 18);
        p.line(ex, ey, hx, hy, skin, 14);
        p.fillEllipse({hx - 16, hy - 16, 32, 32}, skin);
    }
    p.line(cx - 30, shoulderY + 170, cx - 40, ground, Color::rgb(0x30343c), 22);
    p.line(cx + 30, shoulderY + 170, cx + 40, ground, Color::rgb(0x30343c), 22);

    // On a dark strip, whatever drifts behind: the title and how far the movie has come, in
    // time at the stage's frame rate; the frames its clip runs on past the end count as it.
    const Rect strip{a.x, a.y, a.w, 76};
    p.fillRect(strip, Color::rgb(0x000000, 150));
    p.text({a.x + 24, a.y + 12, a.w * 0.6, 52}, m_title, 32, ink, TextAlign::Left, true);
    const int shown = std::clamp(frame, 1, std::max(1, stop));
    p.text({a.x + 24, a.y + 12, a.w - 48, 52}, clock(shown) + " / " + clock(stop), 24, ink,
           TextAlign::Right);
    const Rect bar{a.x + 30, a.y + a.h - 26, a.w - 60, 10};
    p.fillRect(bar, sky.mix(Color::rgb(0xffffff), 0.25), 5);
    const double done = stop > 1 ? (shown - 1) / static_cast<double>(stop - 1) : 1.0;
    p.fillRect({bar.x, bar.y, bar.w * done, bar.h}, accent, 5);
    if (atEnd) {
        const Rect note{a.x + a.w * 0.15, a.y + a.h * 0.8 - 26, a.w * 0.7, 48};
        p.fillRect(note, Color::rgb(0x000000, 170), 12);
        p.text(note, "The end. Press REPLAY to watch it again.", 24, ink, TextAlign::Center, true);
    }
    p.popClip();
}

} // namespace orvid
