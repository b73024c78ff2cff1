// Movies written by the project's writer and read back: every character and timeline record
// the reader keeps, compared field by field.
#include "platform/swf/SwfReader.h"
#include "platform/swf/SwfWriter.h"
#include "tests/support/SwfPrinters.h"

#include <gtest/gtest.h>

namespace orvid::swf {
namespace {

using Bytes = SwfWriter::Bytes;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kSeeThrough{10, 20, 30, 128};

SwfContent readBack(const SwfWriter& w) {
    auto movie = SwfReader::read(w.bytes());
    EXPECT_TRUE(movie);
    return movie ? std::move(movie->content) : SwfContent{};
}

template <class T> const T* characterAs(const SwfContent& c, std::uint16_t id) {
    auto it = c.characters.find(id);
    return it == c.characters.end() ? nullptr : std::get_if<T>(&it->second);
}

Gradient gradient(std::vector<GradientStop> stops, SpreadMode spread = SpreadMode::Pad,
                  InterpolationMode interpolation = InterpolationMode::Normal) {
    Gradient g;
    g.stops = std::move(stops);
    g.spread = spread;
    g.interpolation = interpolation;
    return g;
}

FillStyle gradientFill(FillKind kind, Gradient g, double focal = 0) {
    FillStyle f;
    f.kind = kind;
    f.matrix = Matrix{0.0625, 0.015625, -0.015625, 0.0625, 1000, 2000}; // exact in 16.16
    f.gradient = std::move(g);
    f.gradient.focalPoint = focal;
    return f;
}

FillStyle bitmapFill(FillKind kind, bool smoothed) {
    FillStyle f;
    f.kind = kind;
    f.bitmapId = 9;
    f.smoothed = smoothed;
    f.matrix = Matrix{20, 0, 0, 20, -400, 0};
    return f;
}

// Every fill kind, a stroke and a second group of styles, with straight edges of each form
// (horizontal, vertical, general) and a curve.
Shape everyStyle(int version) {
    const bool alpha = version >= 3;
    const Rgba translucent = alpha ? kSeeThrough : Rgba{10, 20, 30, 255};
    ShapeBuilder b;
    const auto solid = b.fill(ShapeBuilder::solid(translucent));
    const auto linear = b.fill(gradientFill(
        FillKind::LinearGradient, gradient({{0, kRed}, {128, translucent}, {255, kBlue}},
                                           SpreadMode::Reflect, InterpolationMode::Linear)));
    const auto radial = b.fill(gradientFill(
        FillKind::RadialGradient, gradient({{0, kBlue}, {255, kRed}}, SpreadMode::Repeat)));
    const auto repeating = b.fill(bitmapFill(FillKind::RepeatingBitmap, true));
    const auto clipped = b.fill(bitmapFill(FillKind::ClippedBitmap, false));
    const auto line = b.line(ShapeBuilder::stroke(40, kBlue));
    b.use(solid, linear, line).moveTo(100, 100).lineTo(500, 100).lineTo(500, 400);
    b.use(radial, repeating).lineTo(100, 420).curveTo(0, 250, 100, 100);
    b.use(clipped).moveTo(-2000, -3000).lineTo(-2000, 9000);
    b.newStyles();
    const auto second = b.fill(ShapeBuilder::solid(kRed));
    b.use(0, second).rect(600, 600, 200, 100);
    if (version >= 4) {
        b.newStyles();
        const auto focal = b.fill(gradientFill(FillKind::FocalRadialGradient,
                                               gradient({{0, kRed}, {255, kSeeThrough}}), -0.5));
        LineStyle styled = ShapeBuilder::stroke(60, kSeeThrough);
        styled.startCap = CapStyle::None;
        styled.endCap = CapStyle::Square;
        styled.join = JoinStyle::Miter;
        styled.miterLimit = 2.5;
        styled.noHorizontalScale = true;
        styled.pixelHinting = true;
        styled.noClose = true;
        LineStyle filled = ShapeBuilder::stroke(100, {});
        filled.join = JoinStyle::Bevel;
        filled.noVerticalScale = true;
        filled.fill = gradientFill(FillKind::LinearGradient, gradient({{0, kBlue}, {255, kRed}}));
        const auto a = b.line(styled);
        const auto c = b.line(filled);
        b.use(focal, 0, a).rect(0, 0, 50, 50).use(0, 0, c).curveTo(-30, 25, 0, 50);
    }
    return b.shape();
}

class ShapeVersionTest : public ::testing::TestWithParam<int> {};

TEST_P(ShapeVersionTest, ReadsBackEveryStyleAndEdgeInAbsoluteCoordinates) {
    const int version = GetParam();
    const Shape shape = everyStyle(version);
    const SwfContent c = readBack(SwfWriter().defineShape(4, shape, version).showFrame());
    const Shape* got = characterAs<Shape>(c, 4);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->bounds, shape.bounds);
    ASSERT_EQ(got->groups.size(), shape.groups.size());
    for (std::size_t g = 0; g < shape.groups.size(); ++g) {
        EXPECT_EQ(got->groups[g].fills, shape.groups[g].fills) << "group " << g;
        EXPECT_EQ(got->groups[g].lines, shape.groups[g].lines) << "group " << g;
        EXPECT_EQ(got->groups[g].edges, shape.groups[g].edges) << "group " << g;
    }
}

INSTANTIATE_TEST_SUITE_P(DefineShape, ShapeVersionTest, ::testing::Values(1, 2, 3, 4));

TEST(SwfContentTest, OlderShapesDropAlphaAndTheNewerLineStyleFields) {
    ShapeBuilder b;
    LineStyle l = ShapeBuilder::stroke(30, kSeeThrough);
    l.join = JoinStyle::Bevel;
    b.use(b.fill(ShapeBuilder::solid(kSeeThrough)), 0, b.line(l)).rect(0, 0, 10, 10);
    const SwfContent c =
        readBack(SwfWriter().defineShape(1, b.shape(), 2).defineShape(2, b.shape(), 3));
    const Shape* two = characterAs<Shape>(c, 1);
    const Shape* three = characterAs<Shape>(c, 2);
    ASSERT_TRUE(two && three);
    EXPECT_EQ(two->groups[0].fills[0].color, (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(two->groups[0].lines[0].color, (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(three->groups[0].lines[0].color, kSeeThrough);
    EXPECT_EQ(three->groups[0].lines[0].join, JoinStyle::Round);
}

TEST(SwfContentTest, PlacementsOfEveryVersionKeepWhatTheirRecordCarries) {
    DisplayOp place;
    place.depth = 3;
    place.characterId = 1;
    place.matrix = Matrix{1.5, 0.25, -0.25, 0.5, -200, 4000};
    place.colorTransform = ColorTransform{0.5, 1, 2, 0.25, -10, 20, 255, -255};
    place.ratio = 32768;
    place.name = "hero";
    place.clipDepth = 9;
    DisplayOp modify;
    modify.kind = DisplayOpKind::Modify;
    modify.depth = 3;
    modify.matrix = Matrix{};
    DisplayOp replace;
    replace.kind = DisplayOpKind::Replace;
    replace.depth = 3;
    replace.characterId = 2;
    replace.blendMode = BlendMode::Multiply;
    DisplayOp remove;
    remove.kind = DisplayOpKind::Remove;
    remove.depth = 3;
    DisplayOp old;
    old.depth = 7;
    old.characterId = 2;
    old.matrix = Matrix{1, 0, 0, 1, 20, 40};
    old.colorTransform = ColorTransform{0.5, 0.5, 0.5, 1, 1, 2, 3, 0};
    DisplayOp oldRemove = remove;
    oldRemove.depth = 7;
    oldRemove.characterId = 2;
    PlaceExtras extras;
    extras.filters = {2,    1,    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                      0x01, 0x80, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    extras.clipActions = {0, 0, 1, 0, 0, 0};
    extras.className = "Hero";

    SwfWriter w;
    w.defineShape(1, ShapeBuilder::rectangle(0, 0, 100, 100, kRed));
    w.defineShape(2, ShapeBuilder::rectangle(0, 0, 50, 50, kBlue));
    w.display(place, 3, extras).display(old, 1).showFrame();
    w.display(modify).display(replace, 3).showFrame();
    w.display(remove).display(oldRemove, 1).showFrame();
    const SwfContent c = readBack(w);
    const auto& frames = c.mainTimeline.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].ops, (std::vector<DisplayOp>{place, old}));
    EXPECT_EQ(frames[1].ops, (std::vector<DisplayOp>{modify, replace}));
    EXPECT_EQ(frames[2].ops, (std::vector<DisplayOp>{remove, oldRemove}));
}

} // namespace
} // namespace orvid::swf
