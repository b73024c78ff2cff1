/*
 * Provides small constexpr value types for colours and rectangles, whose operations return new
 * values and leave the operands unchanged.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvid {

/// An RGBA colour, 8 bits a channel.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    [[nodiscard]] static constexpr Color rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
        // The casts keep the low byte of each shift: 0x336699 gives r 0x33, g 0x66, b 0x99.
        return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                static_cast<std::uint8_t>(hex), alpha};
    }
    [[nodiscard]] constexpr bool transparent() const { return a == 0; }
    /// This colour with the channels mixed towards `other` by t in [0, 1].
    [[nodiscard]] constexpr Color mix(Color other, double t) const {
        // Adding 0.5 makes the cast round to nearest: 0 to 255 at t = 0.5 gives 128. Outside [0,
        // 1] the result may not fit a byte.
        auto m = [t](std::uint8_t x, std::uint8_t y) {
            return static_cast<std::uint8_t>(x + (static_cast<double>(y) - x) * t + 0.5);
        };
        return {m(r, other.r), m(g, other.g), m(b, other.b), m(a, other.a)};
    }
    friend constexpr bool operator==(Color, Color) = default;
};

/// An axis-aligned rectangle in pixels of the stage's logical size.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;

    [[nodiscard]] constexpr bool contains(double px, double py) const {
        // The right and bottom edges are excluded, so a point on the border of two adjoining
        // rectangles belongs to one.
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    [[nodiscard]] constexpr Rect intersect(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        // Without the clamp, rectangles that do not overlap would give a negative size; now the
        // result is empty().
        return {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
    }
    [[nodiscard]] constexpr Rect translated(double dx, double dy) const {
        return {x + dx, y + dy, w, h};
    }
    [[nodiscard]] constexpr bool empty() const { return w <= 0 || h <= 0; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace orvid
