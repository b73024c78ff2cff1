#pragma once

#include "platform/movie/MoviePlayer.h"
#include "platform/movie/MovieRenderer.h"
#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Movies built by hand as data, drawn headless, and their pixels read back. Coordinates in the
// helpers are in pixels of a 100 x 100 stage (20 twips each) unless they say twips.

namespace orvid::movie::test {

using swf::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

inline std::int32_t tw(double px) {
    return static_cast<std::int32_t>(px * 20);
}

inline swf::ShapeEdge line(double x0, double y0, double x1, double y1, std::uint16_t fill0,
                           std::uint16_t fill1, std::uint16_t lineStyle = 0) {
    swf::ShapeEdge e;
    e.fromX = tw(x0);
    e.fromY = tw(y0);
    e.toX = tw(x1);
    e.toY = tw(y1);
    e.fill0 = fill0;
    e.fill1 = fill1;
    e.line = lineStyle;
    return e;
}

inline swf::ShapeEdge curve(double x0, double y0, double cx, double cy, double x1, double y1,
                            std::uint16_t fill0, std::uint16_t fill1) {
    swf::ShapeEdge e = line(x0, y0, x1, y1, fill0, fill1);
    e.controlX = tw(cx);
    e.controlY = tw(cy);
    e.curved = true;
    return e;
}

/// The four edges of a rectangle, clockwise on screen, with the fill on side `fill1` (inside)
/// or `fill0` (outside) as given.
inline std::vector<swf::ShapeEdge> rectEdges(double x0, double y0, double x1, double y1,
                                             std::uint16_t fill0, std::uint16_t fill1,
                                             std::uint16_t lineStyle = 0) {
    return {line(x0, y0, x1, y0, fill0, fill1, lineStyle),
            line(x1, y0, x1, y1, fill0, fill1, lineStyle),
            line(x1, y1, x0, y1, fill0, fill1, lineStyle),
            line(x0, y1, x0, y0, fill0, fill1, lineStyle)};
}

inline swf::FillStyle solid(Rgba c) {
    swf::FillStyle f;
    f.color = c;
    return f;
}

inline swf::Shape shapeOf(std::vector<swf::FillStyle> fills, std::vector<swf::ShapeEdge> edges,
                          std::vector<swf::LineStyle> lines = {}) {
    swf::Shape s;
    s.bounds = {0, 2000, 0, 2000};
    s.groups.push_back({std::move(fills), std::move(lines), std::move(edges)});
    return s;
}

/// A filled rectangle in pixels.
inline swf::Shape rect(double x0, double y0, double x1, double y1, swf::FillStyle fill) {
    return shapeOf({std::move(fill)}, rectEdges(x0, y0, x1, y1, 0, 1));
}

inline swf::Matrix translate(double xPx, double yPx) {
    return {1, 0, 0, 1, xPx * 20, yPx * 20};
}

inline swf::DisplayOp place(std::uint16_t depth, std::uint16_t id,
                            std::optional<swf::Matrix> matrix = std::nullopt) {
    swf::DisplayOp op;
    op.kind = swf::DisplayOpKind::Place;
    op.depth = depth;
    op.characterId = id;
    op.matrix = matrix;
    return op;
}

inline swf::DisplayOp modify(std::uint16_t depth, swf::Matrix matrix) {
    swf::DisplayOp op;
    op.kind = swf::DisplayOpKind::Modify;
    op.depth = depth;
    op.matrix = matrix;
    return op;
}

inline swf::DisplayOp removal(std::uint16_t depth) {
    swf::DisplayOp op;
    op.kind = swf::DisplayOpKind::Remove;
    op.depth = depth;
    return op;
}

inline swf::Action act(swf::ActionOp op, int frame = 0, std::string label = {}) {
    swf::Action a;
    a.op = op;
    a.frame = frame;
    a.label = std::move(label);
    return a;
}

/// A button showing `upId` (also where it can be pressed) and `overId` under the pointer, whose
/// click goes to the frame labelled `label`.
inline swf::ButtonCharacter gotoButton(std::uint16_t upId, std::uint16_t overId,
                                       std::string label) {
    swf::ButtonRecord up;
    up.up = up.hitTest = true;
    up.characterId = upId;
    up.depth = 1;
    swf::ButtonRecord over = up;
    over.up = over.hitTest = false;
    over.over = over.down = true;
    over.characterId = overId;
    swf::ButtonCharacter b;
    b.records = {up, over};
    b.actions.push_back(
        {swf::OverDownToOverUp, {act(swf::ActionOp::GotoLabel, 0, std::move(label))}});
    return b;
}

/// A timeline of `n` empty frames.
inline swf::SwfTimeline frames(int n) {
    swf::SwfTimeline t;
    t.frames.resize(static_cast<std::size_t>(n));
    return t;
}

/// The stage of the movies here: 100 x 100 pixels.
inline constexpr swf::SwfRect kStage{0, 2000, 0, 2000};

/// A movie's content with one frame on its main timeline to start from.
struct Movie {
    swf::SwfContent content;

    Movie() { content.mainTimeline = frames(1); }
    Movie& add(std::uint16_t id, swf::Character c) {
        content.characters[id] = std::move(c);
        return *this;
    }
    /// Frame `n` (from 1) of the main timeline, made if missing.
    swf::SwfFrame& frame(int n) {
        auto& f = content.mainTimeline.frames;
        if (f.size() < static_cast<std::size_t>(n)) {
            f.resize(static_cast<std::size_t>(n));
        }
        return f[static_cast<std::size_t>(n - 1)];
    }
    Movie& on(int n, swf::DisplayOp op) {
        frame(n).ops.push_back(std::move(op));
        return *this;
    }
};

/// Bitmaps whose data holds their pixels as they stand: 4 bytes a pixel, 0xAARRGGBB.
inline std::optional<Image> rawBitmap(const swf::Bitmap& b, std::size_t maxBytes) {
    const std::size_t n = static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
    if (b.width <= 0 || b.height <= 0 || b.data.size() != n * 4 || n * 4 > maxBytes) {
        return std::nullopt;
    }
    Image image;
    image.width = b.width;
    image.height = b.height;
    image.pixels.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        image.pixels[i] = static_cast<std::uint32_t>(b.data[i * 4]) << 24 |
                          static_cast<std::uint32_t>(b.data[i * 4 + 1]) << 16 |
                          static_cast<std::uint32_t>(b.data[i * 4 + 2]) << 8 | b.data[i * 4 + 3];
    }
    return image;
}

inline swf::Bitmap bitmapOf(int w, int h, const std::vector<std::uint32_t>& argb) {
    swf::Bitmap b;
    b.format = swf::BitmapFormat::LosslessAlpha;
    b.width = w;
    b.height = h;
    for (auto px : argb) {
        for (int shift : {24, 16, 8, 0}) {
            b.data.push_back(static_cast<std::uint8_t>(px >> shift));
        }
    }
    return b;
}

/// A player and a renderer of a movie, started, with the bitmaps of rawBitmap.
struct Shown {
    explicit Shown(swf::SwfContent content, MoviePlayer::Hooks hooks = {})
        : player(std::make_shared<const swf::SwfContent>(std::move(content)), 64u << 20,
                 std::move(hooks), rawBitmap),
          renderer(player, kStage, kWhite) {
        player.start();
    }
    const Image& draw(int w = 100, int h = 100) {
        renderer.render(image, w, h);
        return image;
    }

    MoviePlayer player;
    MovieRenderer renderer;
    Image image;
};

/// The straight colour of a pixel.
inline Rgba pixel(const Image& image, int x, int y) {
    const std::uint32_t p = image.at(x, y);
    const std::uint32_t a = p >> 24;
    auto un = [a](std::uint32_t v) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (v * 255 + a / 2) / a));
    };
    return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<std::uint8_t>(a)};
}

inline bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

} // namespace orvid::movie::test

namespace orvid::swf {
inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace orvid::swf
