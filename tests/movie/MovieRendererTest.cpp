/*
 * Draws small movies headless and compares chosen pixels with colours worked out by hand. Most
 * drawing rules are rows of kCases: each row builds its movie, DrawTest renders it through Shown
 * at the row's size, and pixel() and near() judge its spots. The tests after the table cover what
 * spots express poorly, such as text in a font whose exact shapes are not fixed here, and the
 * picture's generation.
 */
#include "platform/movie/MovieRenderer.h"

#include "tests/movie/MovieFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace orvid::movie::test {
namespace {

// Position in the picture's pixels, not stage units: they differ when a case sets another size.
// The tolerance applies to each channel and to alpha.
struct Spot {
    int x, y;
    Rgba expected;
    int tolerance = 3;
};

// The movie is a function, so its content is built when its own test runs.
struct DrawCase {
    const char* name;
    std::function<Movie()> movie;
    std::vector<Spot> spots;
    int size = 100; // the picture's side in pixels; the stage is 100 x 100
};

// Maps the gradient square onto a square of `sidePx` centred at (cx, cy).
swf::Matrix gradientSquare(double cx, double cy, double sidePx) {
    // The gradient square is 32768 units wide around its origin. For a side of 100 pixels the
    // scale is 2000 / 32768, so its edges at -16384 and 16384 land 1000 twips either side of the
    // centre.
    const double s = sidePx * 20 / 32768.0;
    return {s, 0, 0, s, cx * 20, cy * 20};
}

swf::FillStyle gradient(swf::FillKind kind, swf::Matrix m, std::vector<swf::GradientStop> stops,
                        swf::SpreadMode spread = swf::SpreadMode::Pad) {
    swf::FillStyle f;
    f.kind = kind;
    f.matrix = m;
    f.gradient.stops = std::move(stops);
    f.gradient.spread = spread;
    return f;
}

// The case using this fill must add a bitmap as character 9. Without smoothing each bitmap pixel
// is a flat 10 x 10 square, so a spot inside it has one exact colour.
swf::FillStyle bitmapFill(swf::FillKind kind) {
    swf::FillStyle f;
    f.kind = kind;
    f.bitmapId = 9;
    f.smoothed = false;
    f.matrix = {200, 0, 0, 200, 0, 0}; // a bitmap pixel is 10 stage pixels
    return f;
}

// Red, green / blue, white.
swf::Bitmap fourPixels() {
    return bitmapOf(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
}

Movie oneShape(swf::Shape shape, swf::DisplayOp op = place(1, 1)) {
    Movie m;
    m.add(1, std::move(shape)).on(1, op);
    return m;
}

swf::LineStyle pen(std::uint16_t widthTwips, swf::CapStyle cap = swf::CapStyle::Round) {
    swf::LineStyle l;
    l.width = widthTwips;
    l.color = kBlack;
    l.startCap = l.endCap = cap;
    return l;
}

swf::DisplayOp tintedPlace(swf::ColorTransform ct) {
    swf::DisplayOp op = place(1, 1);
    op.colorTransform = ct;
    return op;
}

// Two overlapping red squares in a sprite shown at half alpha.
Movie halfSeenPair(swf::BlendMode blend) {
    // The squares cover x 10..60 and 40..90, so x = 20 lies in one and x = 50 in both. Half-alpha
    // red over white leaves green and blue at 128, and a second coat halves that to 64; drawn as
    // one layer the overlap stays at 128.
    swf::Sprite sprite;
    sprite.timeline = frames(1);
    sprite.timeline.frames[0].ops = {place(1, 1), place(2, 1, translate(30, 0))};
    swf::DisplayOp op = place(1, 10);
    // The transform is optional: it must be filled with the identity before one factor can be set.
    op.colorTransform = swf::ColorTransform{};
    op.colorTransform->mulA = 0.5;
    op.blendMode = blend;
    Movie m;
    return m.add(1, rect(10, 10, 60, 80, solid(kRed))).add(10, sprite).on(1, op);
}

// Edges name fills and lines by number from 1 in the shape's lists; 0 means none.
const std::vector<DrawCase> kCases = {
    {"solid fill inside and outside",
     [] { return oneShape(rect(20, 20, 80, 80, solid(kRed))); },
     {{50, 50, kRed}, {21, 21, kRed}, {10, 10, kWhite}, {85, 50, kWhite}}},
    {"edges with the fill on their fill0 side are reversed",
     [] {
         // Left half red on the fill0 side of its edges (drawn anticlockwise), right half blue
         // on fill1, sharing the middle edge.
         std::vector<swf::ShapeEdge> e = {line(10, 10, 10, 90, 1, 0), line(10, 90, 50, 90, 1, 0),
                                          line(50, 90, 50, 10, 1, 2), line(50, 10, 10, 10, 1, 0),
                                          line(50, 10, 90, 10, 0, 2), line(90, 10, 90, 90, 0, 2),
                                          line(90, 90, 50, 90, 0, 2)};
         // fill0 lies to the left of an edge's direction and fill1 to the right. The middle edge
         // runs upwards, so it has red (1) on its left and blue (2) on its right and closes both
         // halves.
         return oneShape(shapeOf({solid(kRed), solid(kBlue)}, e));
     },
     {{30, 50, kRed}, {70, 50, kBlue}, {5, 50, kWhite}, {95, 50, kWhite}}},
    {"a curve bulges as a curve, not as its chord",
     [] {
         // From (20,50) to (80,50) through a control point at (50,0): the apex is at y = 25.
         std::vector<swf::ShapeEdge> e = {curve(20, 50, 50, 0, 80, 50, 0, 1),
                                          line(80, 50, 20, 50, 0, 1)};
         // The chord alone would enclose nothing, so the red spots prove the bulge. At x = 25 the
         // curve is at about y = 42, which leaves (25, 40) just outside.
         return oneShape(shapeOf({solid(kRed)}, e));
     },
     {{50, 28, kRed}, {50, 40, kRed}, {50, 21, kWhite}, {25, 40, kWhite}}},
    {"a hole: the inner contour has the fill on its other side",
     [] {
         // Both contours run clockwise, so swapping the fills puts red outside the inner one and
         // nothing within. They must share one edge list to be filled together.
         auto e = rectEdges(10, 10, 90, 90, 0, 1);
         auto inner = rectEdges(30, 30, 70, 70, 1, 0);
         e.insert(e.end(), inner.begin(), inner.end());
         return oneShape(shapeOf({solid(kRed)}, e));
     },
     {{20, 50, kRed}, {50, 50, kWhite}, {80, 50, kRed}}},
    {"fills on both sides of the inner contour",
     [] {
         auto e = rectEdges(10, 10, 90, 90, 0, 1);
         auto inner = rectEdges(30, 30, 70, 70, 1, 2);
         e.insert(e.end(), inner.begin(), inner.end());
         return oneShape(shapeOf({solid(kRed), solid(kBlue)}, e));
     },
     {{20, 50, kRed}, {50, 50, kBlue}, {95, 50, kWhite}}},
    {"the two ends of a linear gradient",
     [] {
         // Colours are taken at pixel centres: x = 50 is 50.5 / 100 of the way, 0.505 x 255 = 129
         // of blue and 126 of red.
         return oneShape(rect(0, 0, 100, 100,
                              gradient(swf::FillKind::LinearGradient, gradientSquare(50, 50, 100),
                                       {{0, kRed}, {255, kBlue}})));
     },
     {{0, 50, {253, 0, 2, 255}, 4},
      {99, 50, {2, 0, 253, 255}, 4},
      {50, 10, {126, 0, 129, 255}, 4}}},
    {"the centre of a radial gradient and its padded outside",
     [] {
         // The radius is 50 pixels; the corner spots are about 67 from the centre, where padding
         // holds the last colour.
         return oneShape(rect(0, 0, 100, 100,
                              gradient(swf::FillKind::RadialGradient, gradientSquare(50, 50, 100),
                                       {{0, kGreen}, {255, kBlue}})));
     },
     {{50, 50, kGreen, 8}, {2, 2, kBlue}, {98, 98, kBlue}}},
    {"a focal radial gradient is brightest at its focal point",
     [] {
         auto f = gradient(swf::FillKind::FocalRadialGradient, gradientSquare(50, 50, 100),
                           {{0, kRed}, {255, kBlue}});
         // The focus lies half a radius right of the centre, at x = 75. From there to the left rim
         // is 75 pixels; x = 25 is 50 along, two thirds, hence blue 170 and red 85.
         f.gradient.focalPoint = 0.5;
         return oneShape(rect(0, 0, 100, 100, f));
     },
     {{75, 50, kRed, 12}, {25, 50, {85, 0, 170, 255}, 12}}},
    {"a repeating gradient starts again each period",
     [] {
         // The square covers x 0..20, so that is the period. Pixel 5 is at 5.5 / 20, giving blue
         // 70, and 25 and 65 fall on the same place one and three periods on.
         return oneShape(rect(0, 0, 100, 100,
                              gradient(swf::FillKind::LinearGradient, gradientSquare(10, 50, 20),
                                       {{0, kRed}, {255, kBlue}}, swf::SpreadMode::Repeat)));
     },
     {{5, 50, {185, 0, 70, 255}, 5},
      {25, 50, {185, 0, 70, 255}, 5},
      {65, 50, {185, 0, 70, 255}, 5}}},
    {"a gradient mixed in linear light is brighter half-way",
     [] {
         auto f = gradient(swf::FillKind::LinearGradient, gradientSquare(50, 50, 100),
                           {{0, kRed}, {255, kGreen}});
         // Half of full light encodes to about 188; mixing the stored values would give about 127.
         f.gradient.interpolation = swf::InterpolationMode::Linear;
         return oneShape(rect(0, 0, 100, 100, f));
     },
     {{50, 50, {187, 188, 0, 255}, 6}, {0, 50, kRed, 6}}},
    {"a repeating bitmap fill tiles its pixels",
     [] {
         // The 2 x 2 bitmap covers 20 pixels, so (35, 15) shows the same as (15, 15).
         Movie m = oneShape(rect(0, 0, 100, 100, bitmapFill(swf::FillKind::RepeatingBitmap)));
         return m.add(9, fourPixels());
     },
     {{5, 5, kRed},
      {15, 5, kGreen},
      {5, 15, kBlue},
      {15, 15, kWhite},
      {25, 5, kRed},
      {35, 15, kWhite}}},
    {"a clipped bitmap fill stretches its edge pixels",
     [] {
         // Beyond 20 pixels the nearest edge pixel goes on: green to the right, blue below, white
         // past the corner.
         Movie m = oneShape(rect(0, 0, 100, 100, bitmapFill(swf::FillKind::ClippedBitmap)));
         return m.add(9, fourPixels());
     },
     {{5, 5, kRed}, {25, 5, kGreen}, {5, 35, kBlue}, {60, 60, kWhite}}},
    {"a stroke is as wide as its style, with round caps",
     [] { return oneShape(shapeOf({}, {line(10, 50, 90, 50, 0, 0, 1)}, {pen(200)})); },
     {{50, 46, kBlack},
      {50, 53, kBlack},
      {50, 43, kWhite},
      {50, 57, kWhite},
      {6, 50, kBlack},
      {3, 50, kWhite}}},
    {"a stroke of no width is still a hairline",
     [] { return oneShape(shapeOf({}, {line(10, 50.5, 90, 50.5, 0, 0, 1)}, {pen(0)})); },
     {{50, 50, kBlack, 12}, {50, 52, kWhite}}},
    {"a colour transform multiplies and adds",
     [] {
         // Unset parts leave their channel alone: red 255 x 0.5 = 127, green 0 + 100.
         swf::ColorTransform ct;
         ct.mulR = 0.5;
         ct.addG = 100;
         return oneShape(rect(0, 0, 100, 100, solid(kRed)), tintedPlace(ct));
     },
     {{50, 50, {127, 100, 0, 255}, 1}}},
    {"a colour transform's alpha lets the background through",
     [] {
         swf::ColorTransform ct;
         ct.mulA = 0.5;
         return oneShape(rect(0, 0, 100, 100, solid(kRed)), tintedPlace(ct));
     },
     {{50, 50, {255, 128, 128, 255}, 2}}},
    {"a mask cuts what it covers and only that",
     [] {
         Movie m;
         m.add(1, rect(0, 0, 50, 100, solid(kBlack))) // the mask: the left half
             .add(2, rect(0, 0, 100, 100, solid(kBlue)))
             .add(3, rect(60, 60, 90, 90, solid(kGreen)));
         swf::DisplayOp mask = place(1, 1);
         // The mask at depth 1 cuts depths up to 2, so the green square at depth 3 is drawn whole.
         // The mask's own black is not painted.
         mask.clipDepth = 2;
         return m.on(1, mask).on(1, place(2, 2)).on(1, place(3, 3));
     },
     {{25, 50, kBlue}, {75, 20, kWhite}, {75, 75, kGreen}}},
    {"a morph shape half-way",
     [] {
         swf::MorphShape morph;
         morph.startFills = {solid(kRed)};
         morph.endFills = {solid(kBlue)};
         morph.startEdges = rectEdges(0, 0, 20, 100, 0, 1);
         morph.endEdges = rectEdges(0, 0, 80, 100, 0, 1);
         swf::DisplayOp op = place(1, 1);
         // Half of the 0 to 65535 range: the right edge goes from 20 to 80 and stands at 50,
         // between the two spots, while red and blue mix evenly.
         op.ratio = 32768;
         Movie m;
         return m.add(1, morph).on(1, op);
     },
     {{45, 50, {127, 0, 128, 255}, 2}, {55, 50, kWhite}}},
    {"static text from the font's glyphs, scaled and advanced",
     [] {
         swf::Font font;
         // The glyph is a square of 51.2 x 20 = 1024 units standing on the baseline. At text
         // height 400 it shrinks to 400 twips, 20 pixels.
         font.glyphs.push_back({rectEdges(0, -51.2, 51.2, 0, 0, 1), 'A', 1024});
         swf::StaticText text;
         // The text starts at x = 200 twips on a baseline at 1000, so the first glyph covers x
         // 10..30 and y 30..50. The advance of 600 puts the second at x 40..60, with the white
         // spot at 35 between them.
         text.records.push_back({2, kBlue, 200, 1000, 400, {{0, 600}, {0, 600}}});
         Movie m;
         return m.add(2, font).add(3, text).on(1, place(1, 3));
     },
     {{20, 40, kBlue}, {35, 40, kWhite}, {50, 40, kBlue}, {20, 55, kWhite}}},
    {"blend modes through groups: multiply",
     [] {
         Movie m;
         m.add(1, rect(0, 0, 50, 100, solid(kBlue))).add(2, rect(25, 0, 75, 100, solid(kRed)));
         swf::DisplayOp over = place(2, 2);
         // Blue times red is black where they overlap, x 25..50; red times the white background
         // stays red.
         over.blendMode = swf::BlendMode::Multiply;
         return m.on(1, place(1, 1)).on(1, over);
     },
     {{12, 50, kBlue}, {37, 50, kBlack}, {62, 50, kRed}}},
    {"a sprite's alpha reaches each child, so its overlaps show",
     [] { return halfSeenPair(swf::BlendMode::Normal); },
     {{20, 50, {255, 128, 128, 255}, 2}, {50, 50, {255, 64, 64, 255}, 2}}},
    {"a layer takes its alpha as one picture",
     [] { return halfSeenPair(swf::BlendMode::Layer); },
     {{20, 50, {255, 128, 128, 255}, 2}, {50, 50, {255, 128, 128, 255}, 2}, {90, 90, kWhite}}},
    {"a sprite's children take its matrix and colour transform after their own",
     [] {
         swf::Sprite sprite;
         sprite.timeline = frames(1);
         swf::DisplayOp inner = place(1, 1);
         inner.colorTransform = swf::ColorTransform{};
         inner.colorTransform->mulR = 0.5;
         sprite.timeline.frames[0].ops.push_back(inner);
         // Scaling by 2 and moving by 800 twips puts the 10 pixel square at 40..60. Its own
         // transform halves red to 127, the sprite's adds 200 of blue.
         swf::DisplayOp outer = place(1, 10, swf::Matrix{2, 0, 0, 2, 800, 800});
         outer.colorTransform = swf::ColorTransform{};
         outer.colorTransform->addB = 200;
         Movie m;
         return m.add(1, rect(0, 0, 10, 10, solid(kRed))).add(10, sprite).on(1, outer);
     },
     {{50, 50, {127, 0, 200, 255}, 1}, {65, 50, kWhite}}},
    {"drawn at the size it is shown",
     [] { return oneShape(rect(20, 20, 80, 80, solid(kRed))); },
     {{150, 150, kRed}, {41, 41, kRed}, {38, 38, kWhite}, {170, 170, kWhite}},
     200},
};

class DrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTest, ShowsItsColoursAtChosenPixels) {
    const DrawCase& c = GetParam();
    Shown shown(c.movie().content);
    const Image& image = shown.draw(c.size, c.size);
    // Ends the test on a wrong size, since the spots below assume it; a wrong colour lets the
    // other spots be checked too.
    ASSERT_EQ(image.width, c.size);
    for (const Spot& s : c.spots) {
        EXPECT_TRUE(near(pixel(image, s.x, s.y), s.expected, s.tolerance))
            << "at (" << s.x << ", " << s.y
            << "): " << ::testing::PrintToString(pixel(image, s.x, s.y)) << " expected "
            << ::testing::PrintToString(s.expected);
    }
}

// Test names take letters, digits and underscores and must be unique, so two cases may not differ
// in punctuation alone: "a hole: the" becomes "a_hole__the".
std::string caseName(const ::testing::TestParamInfo<DrawCase>& c) {
    std::string name = c.param.name;
    for (auto& ch : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Movies, DrawTest, ::testing::ValuesIn(kCases), caseName);

// Glyph shapes depend on the font, so the test counts dark pixels instead of naming spots: some
// ink in the box, none outside it.
TEST(MovieRendererTest, EditTextIsDrawnInsideItsBoxInTheApplicationsFont) {
    swf::EditText edit;
    edit.bounds = {tw(10), tw(90), tw(30), tw(70)};
    edit.initialText = "Hello";
    edit.height = 600;
    edit.color = kBlack;
    Movie m;
    m.add(1, edit).on(1, place(1, 1));
    Shown shown(m.content);
    const Image& image = shown.draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool dark = pixel(image, x, y).r < 128;
            const bool inBox = x >= 10 && x < 90 && y >= 30 && y < 70;
            (inBox ? inside : outside) += dark ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 20) << "the text's ink";
    EXPECT_EQ(outside, 0);
}

// The picture's proportions differ from the square stage, yet opposite corners both show the
// background. The second render changes nothing in the movie and still raises the generation, so
// render() itself does not skip unchanged frames.
TEST(MovieRendererTest, TheBackgroundFillsThePictureAndEachDrawingRaisesItsGeneration) {
    Movie m;
    MoviePlayer player(std::make_shared<const swf::SwfContent>(m.content), 0);
    player.start();
    MovieRenderer renderer(player, kStage, {0x10, 0x20, 0x30, 255});
    Image image;
    renderer.render(image, 40, 30);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(image.at(0, 0), 0xFF102030u);
    EXPECT_EQ(image.at(39, 29), 0xFF102030u);
    const auto generation = image.generation;
    renderer.render(image, 40, 30);
    EXPECT_GT(image.generation, generation);
}

} // namespace
} // namespace orvid::movie::test
