#include "tools/lessonserver/SigningFigure.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>

namespace orvid {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kArm = 48; // shoulder to elbow, and elbow to hand

struct Rgb {
    double r, g, b;
};

Rgb rgbOf(std::uint32_t c) {
    return {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void source(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

double smooth(double t) {
    return 0.5 - 0.5 * std::cos(2 * kPi * t);
}

} // namespace

SigningFigure::SigningFigure(int width, int height) : m_width(width), m_height(height) {}

SigningFigure::Hands SigningFigure::hands(int sign, int frame) {
    // One movement a second; each sign its own.
    const double t = (frame % 24) / 24.0;
    switch (sign % 4) {
    case 0: // both hands circle before the chest, against each other
        return {{98 + 16 * std::cos(2 * kPi * t), 132 + 12 * std::sin(2 * kPi * t)},
                {158 - 16 * std::cos(2 * kPi * t), 132 + 12 * std::sin(2 * kPi * t)}};
    case 1: // the right hand taps the open left palm
        return {{112, 150}, {140, 146 - 30 * smooth(t)}};
    case 2: // the hands part and meet again
        return {{114 - 34 * smooth(t), 142}, {142 + 34 * smooth(t), 142}};
    default: // a raised hand waves beside the face, the other rests
        return {{92, 164}, {196 + 14 * std::sin(4 * kPi * t), 62}};
    }
}

std::vector<Image> SigningFigure::pictures(int signs, int framesPerSign) const {
    std::vector<Image> out;
    out.reserve(static_cast<std::size_t>(std::max(0, signs * framesPerSign)));
    constexpr int kBlend = 6; // frames in which the hands go over into the next sign
    const Image base = still();
    for (int s = 0; s < signs; ++s) {
        for (int f = 0; f < framesPerSign; ++f) {
            Hands h = hands(s, f);
            if (s > 0 && f < kBlend) {
                const Hands from = hands(s - 1, framesPerSign);
                const double k = smooth(0.5 * f / kBlend);
                h.left = {from.left.x + (h.left.x - from.left.x) * k,
                          from.left.y + (h.left.y - from.left.y) * k};
                h.right = {from.right.x + (h.right.x - from.right.x) * k,
                           from.right.y + (h.right.y - from.right.y) * k};
            }
            const int n = s * framesPerSign + f;
            const double mouth = 0.5 + 0.5 * std::sin(n * 2 * kPi / 9);
            out.push_back(draw(base, h, mouth, n % 72 >= 69));
        }
    }
    return out;
}

namespace {

/// A Cairo context drawing into `image` in the figure's design space.
struct Canvas {
    explicit Canvas(Image& image)
        : surface(cairo_image_surface_create_for_data(
              reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32,
              image.width, image.height, image.width * 4)),
          cr(cairo_create(surface)) {
        cairo_scale(cr, image.width / SigningFigure::designWidth,
                    image.height / SigningFigure::designHeight);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_surface_t* surface;
    cairo_t* cr;
};

void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

} // namespace

Image SigningFigure::still() const {
    Image image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
    Canvas canvas(image);
    cairo_t* cr = canvas.cr;
    const Rgb colour = rgbOf(shirt);
    const Rgb white{1, 1, 1};
    const Rgb cloth = mix(colour, Rgb{0, 0, 0}, 0.15);

    // A light backdrop with a brighter halo behind the figure.
    source(cr, mix(colour, white, 0.8));
    cairo_paint(cr);
    cairo_pattern_t* halo = cairo_pattern_create_radial(128, 90, 10, 128, 90, 140);
    const Rgb bright = mix(colour, white, 0.95);
    const Rgb edge = mix(colour, white, 0.76);
    cairo_pattern_add_color_stop_rgb(halo, 0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(halo, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);

    // Torso with its collar, neck, head and hair.
    source(cr, cloth);
    cairo_move_to(cr, 56, 192);
    cairo_curve_to(cr, 58, 138, 70, 106, 106, 100);
    cairo_line_to(cr, 150, 100);
    cairo_curve_to(cr, 186, 106, 198, 138, 200, 192);
    cairo_close_path(cr);
    cairo_fill(cr);
    source(cr, rgbOf(skin));
    cairo_rectangle(cr, 118, 74, 20, 30);
    cairo_fill(cr);
    source(cr, mix(cloth, white, 0.25));
    cairo_move_to(cr, 112, 100);
    cairo_line_to(cr, 128, 116);
    cairo_line_to(cr, 144, 100);
    cairo_close_path(cr);
    cairo_fill(cr);
    ellipse(cr, faceX, faceY, 23, 27);
    source(cr, rgbOf(skin));
    cairo_fill(cr);
    source(cr, Rgb{0.17, 0.13, 0.12});
    cairo_save(cr);
    cairo_translate(cr, faceX, faceY - 4);
    cairo_scale(cr, 25, 26);
    cairo_arc(cr, 0, 0, 1, kPi * 1.02, kPi * 1.98);
    cairo_restore(cr);
    cairo_curve_to(cr, 146, 42, 126, 38, 104, 48);
    cairo_close_path(cr);
    cairo_fill(cr);
    return image;
}

Image SigningFigure::draw(const Image& still, const Hands& h, double mouth, bool blink) const {
    Image image = still;
    Canvas canvas(image);
    cairo_t* cr = canvas.cr;
    const Rgb colour = rgbOf(shirt);
    const Rgb skinRgb = rgbOf(skin);
    const Rgb sleeve = mix(colour, Rgb{0, 0, 0}, 0.32);

    // Eyes (closed in a blink), brows and the mouthing mouth.
    cairo_set_source_rgb(cr, 0.17, 0.13, 0.12);
    for (double x : {119.0, 137.0}) {
        if (blink) {
            cairo_set_line_width(cr, 1.6);
            cairo_move_to(cr, x - 3, 58);
            cairo_line_to(cr, x + 3, 58);
            cairo_stroke(cr);
        } else {
            cairo_arc(cr, x, 57.5, 2.6, 0, 2 * kPi);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, 1.8);
        cairo_move_to(cr, x - 5, 50);
        cairo_line_to(cr, x + 4, 49);
        cairo_stroke(cr);
    }
    ellipse(cr, faceX, 72, 6.5, 1.2 + 4.0 * mouth);
    cairo_set_source_rgb(cr, 0.55, 0.18, 0.2);
    cairo_fill(cr);

    // Arms: shoulder, elbow hanging below the line to the hand, hand.
    auto arm = [&](Point shoulder, Point hand, double outward) {
        // The elbow stands off the line from shoulder to hand as far as the arm's length
        // asks, foreshortened (the hands work in front of the body), and sinks a little.
        const double dx = hand.x - shoulder.x, dy = hand.y - shoulder.y;
        const double d = std::max(1.0, std::hypot(dx, dy));
        const double half = std::min(d / 2, kArm);
        const double off = 0.6 * std::sqrt(kArm * kArm - half * half);
        Point side{-dy / d, dx / d};
        if (side.x * outward + side.y < 0) {
            side = {-side.x, -side.y};
        }
        const Point elbow{shoulder.x + dx / 2 + side.x * off,
                          shoulder.y + dy / 2 + side.y * off + 0.4 * off};
        source(cr, sleeve);
        cairo_set_line_width(cr, 15);
        cairo_move_to(cr, shoulder.x, shoulder.y);
        cairo_line_to(cr, elbow.x, elbow.y);
        cairo_line_to(cr, hand.x, hand.y);
        cairo_stroke(cr);
        // The hand: a palm, four fingers pointing on from the forearm, and a thumb.
        const double fa = std::atan2(hand.y - elbow.y, hand.x - elbow.x);
        source(cr, skinRgb);
        cairo_set_line_width(cr, 4);
        for (int i = 0; i < 4; ++i) {
            const double a = fa + (i - 1.5) * 0.28;
            cairo_move_to(cr, hand.x, hand.y);
            cairo_line_to(cr, hand.x + 17 * std::cos(a), hand.y + 17 * std::sin(a));
        }
        const double ta = fa + outward * 1.3;
        cairo_move_to(cr, hand.x, hand.y);
        cairo_line_to(cr, hand.x + 12 * std::cos(ta), hand.y + 12 * std::sin(ta));
        cairo_stroke(cr);
        cairo_arc(cr, hand.x, hand.y, 9, 0, 2 * kPi);
        cairo_fill(cr);
    };
    arm({86, 114}, h.left, -1);
    arm({170, 114}, h.right, 1);
    return image;
}

} // namespace orvid
