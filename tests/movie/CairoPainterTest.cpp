/*
 * Draws on small in-memory images through CairoPainter and reads single pixels back. In each test
 * a painter lives in an inner block, and the image is examined after that block has ended. Shapes,
 * clips and pictures are compared exactly at chosen spots, while text, whose glyphs depend on the
 * font, is judged by the box around its ink. The last test sends a display list through the same
 * painter to check positions and masks of nested objects.
 */
#include "platform/movie/CairoPainter.h"

#include "platform/timeline/DisplayListDrawing.h"

#include <gtest/gtest.h>

namespace orvid::movie {
namespace {

constexpr Color kWhite = Color::rgb(0xFFFFFF);
constexpr Color kRed = Color::rgb(0xE02020);
constexpr Color kBlue = Color::rgb(0x2040E0);
constexpr Color kBlack = Color::rgb(0x000000);

// Does not premultiply, which is enough because the colours compared here are opaque. The casts
// matter: an alpha of 255 shifted by 24 would overflow int.
constexpr std::uint32_t argb(Color c) {
    return std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

Image canvas(int w = 200, int h = 100) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(w * h), 0);
    return image;
}

struct Spot {
    int x, y;
    Color color;
};

void expectSpots(const Image& image, const std::vector<Spot>& spots) {
    // The match is exact, so spots have to avoid pixels that a shape covers only in part.
    for (const auto& s : spots) {
        EXPECT_EQ(image.at(s.x, s.y), argb(s.color)) << "at (" << s.x << "," << s.y << ")";
    }
}

// The ink of a text: the box of the pixels that are not the ground.
Rect inkOf(const Image& image, Color ground = kWhite) {
    // x1 stays -1 when no pixel differs, which gives an empty box. The extremes are inclusive,
    // hence the + 1 below: a lone pixel at (5,5) gives a box 1 wide and 1 high.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != argb(ground)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? Rect{} : Rect{double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

TEST(CairoPainter, ShapesFillTheirBoxesAndOutlinesStayInside) {
    Image image = canvas();
    const auto generation = image.generation;
    {
        CairoPainter p(image);
        p.clear(kWhite);
        p.fillRect({10, 10, 40, 30}, kRed);
        p.fillRect({60, 10, 40, 40}, kBlue, 20); // a circle's worth of corner
        // The outline lies inside its box, so columns 110 to 113 are black and 114 is not. The
        // line at y 80 is centred instead and covers rows 78 to 81.
        p.strokeRect({110, 10, 40, 40}, kBlack, 4);
        p.fillEllipse({160, 10, 30, 60}, kRed);
        p.line(10, 80, 100, 80, kBlue, 4);
        p.fillRect({10, 60, 10, 10}, Color{0, 0, 0, 0}); // transparent: nothing
    }
    EXPECT_NE(image.generation, generation);
    expectSpots(image, {
                           {10, 10, kRed},
                           {49, 39, kRed},
                           {50, 25, kWhite},
                           {9, 25, kWhite},
                           {80, 30, kBlue},
                           {61, 11, kWhite},
                           {110, 30, kBlack},
                           {113, 30, kBlack},
                           {114, 30, kWhite},
                           {130, 30, kWhite},
                           {175, 40, kRed},
                           {161, 12, kWhite},
                           {50, 78, kBlue},
                           {50, 81, kBlue},
                           {50, 83, kWhite},
                           {15, 65, kWhite},
                       });
}

TEST(CairoPainter, ClipsNestByIntersectionAndRoundOutToWholePixels) {
    Image image = canvas();
    {
        CairoPainter p(image);
        p.clear(kWhite);
        // The edges move outwards to whole pixels: 20.5 becomes 20 and the right side, 80.5,
        // becomes 81. The next clip then cuts the left side at 50.
        p.pushClip({20.5, 20, 60, 60});
        p.pushClip({50, 0, 100, 100});
        p.fillRect({0, 0, 200, 100}, kRed); // only [50, 81) x [20, 80)
        p.popClip();
        p.fillRect({0, 0, 200, 10}, kBlue); // outside the outer clip: nothing
        p.fillRect({0, 0, 30, 30}, kBlue);  // [20, 30) x [20, 30)
        p.popClip();
        p.popClip(); // one too many: harmless
        p.pushClip({100, 0, 0, 0});
        p.fillRect({0, 0, 200, 100}, kBlue); // an empty clip hides everything
        p.popClip();
        // Shows that the surplus popClip left the stack usable and that no clip is still in force.
        p.fillRect({190, 90, 10, 10}, kBlack);
    }
    expectSpots(image, {{50, 20, kRed},
                        {80, 79, kRed},
                        {81, 50, kWhite},
                        {49, 50, kWhite},
                        {50, 19, kWhite},
                        {20, 20, kBlue},
                        {29, 29, kBlue},
                        {19, 25, kWhite},
                        {25, 5, kWhite},
                        {150, 50, kWhite},
                        {195, 95, kBlack}});
}

TEST(CairoPainter, ImagesAreScaledIntoTheirBox) {
    Image picture = canvas(2, 2);
    // Top row, then bottom row, premultiplied. Half blue over white keeps 255 - 128 = 127 of the
    // white, so the result is 0x7F, 0x7F and 128 + 127 = 255.
    picture.pixels = {argb(kRed), argb(kBlue), argb(kBlack), 0x80000080}; // last: 50% blue
    Image image = canvas();
    {
        CairoPainter p(image);
        p.clear(kWhite);
        p.image({100, 20, 40, 40}, picture);
        p.image({0, 0, 0, 10}, picture); // an empty box: nothing
    }
    // Each source pixel is spread over 20 pixels with its centre 10 in from the box's edge. Nearer
    // the edge than that nothing is blended, so the corner spots can be compared exactly.
    expectSpots(image, {{101, 21, kRed},
                        {138, 21, kBlue},
                        {101, 58, kBlack},
                        {138, 58, Color{0x7F, 0x7F, 0xFF, 255}},
                        {99, 40, kWhite},
                        {140, 40, kWhite}});
    // Linear filtering: half-way between red and blue along the top.
    const std::uint32_t mid = image.at(120, 21);
    // Red has 0x20 in its blue channel and blue has 0x20 in its red one, so both channels pass
    // 0x40 only where the two are mixed.
    EXPECT_GT(mid >> 16 & 0xFF, 0x40u);
    EXPECT_GT(mid & 0xFF, 0x40u);
}

TEST(CairoPainter, TextIsCentredAlignedAndWrappedInItsBox) {
    struct Case {
        const char* name;
        TextAlign align;
        const char* text;
        Rect box;
    };
    const Rect box{20, 10, 160, 80};
    for (const auto& c : {Case{"centred", TextAlign::Center, "Lessons", box},
                          Case{"left", TextAlign::Left, "Lessons", box},
                          Case{"right", TextAlign::Right, "Lessons", box},
                          Case{"wrapped", TextAlign::Center, "Five kinds of disability, each", box},
                          Case{"broken lines", TextAlign::Left, "one\ntwo", box}}) {
        SCOPED_TRACE(c.name);
        Image image = canvas();
        {
            CairoPainter p(image);
            // Without fonts the text would be left out and the ink empty, so the test stops here
            // and names the real cause.
            ASSERT_TRUE(p.hasFonts());
            p.clear(kWhite);
            p.text(c.box, c.text, 22, kBlack, c.align);
        }
        const Rect ink = inkOf(image);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x, c.box.x);
        EXPECT_LE(ink.x + ink.w, c.box.x + c.box.w);
        // Vertically centred within a pixel or two (the ink is not the line box).
        EXPECT_NEAR(ink.y + ink.h / 2, c.box.y + c.box.h / 2, 4);
        // This is 26.4 pixels, so taller ink has to come from at least two lines.
        const double one = 22 * 1.2; // more than one line's ink
        // The views compare characters; == on the bare pointers would compare addresses.
        if (std::string_view(c.name) == "wrapped" || std::string_view(c.name) == "broken lines") {
            EXPECT_GT(ink.h, one);
        } else {
            EXPECT_LT(ink.h, one);
        }
        if (c.align == TextAlign::Left) {
            EXPECT_LT(ink.x, c.box.x + 4);
        } else if (c.align == TextAlign::Right) {
            EXPECT_GT(ink.x + ink.w, c.box.x + c.box.w - 4);
        } else {
            EXPECT_NEAR(ink.x + ink.w / 2, c.box.x + c.box.w / 2, 2);
        }
    }
}

TEST(CairoPainter, WithoutFontsTextIsLeftOutAndTheRestDrawn) {
    Image image = canvas();
    {
        CairoPainter p(image, "/nonexistent-fonts");
        EXPECT_FALSE(p.hasFonts());
        p.clear(kWhite);
        p.text({0, 0, 200, 100}, "Lessons", 22, kBlack);
        p.fillRect({0, 0, 10, 10}, kRed);
    }
    expectSpots(image, {{5, 5, kRed}, {100, 50, kWhite}});
    // The ink is just as wide as the red square, so no text was drawn.
    EXPECT_EQ(inkOf(image).w, 10);
}

TEST(CairoPainter, DrawsADisplayListAsTheWindowDoes) {
    auto root = make<DisplayObject>();
    root->setBounds({10, 10, 100, 60});
    root->look().fill = kBlue;
    auto child = make<DisplayObject>();
    child->setBounds({5, 5, 20, 20});
    child->look().fill = kRed;
    // On the canvas the child covers 15 to 35 and the mask 10 to 25, so red shows from 15 up to 25
    // and the root's blue beyond.
    child->setMask(Rect{0, 0, 15, 15}); // in the parent's coordinates
    root->addChild(child);
    Image image = canvas();
    {
        CairoPainter p(image);
        p.clear(kWhite);
        drawDisplayList(*root, p);
    }
    expectSpots(image, {{10, 10, kBlue},
                        {16, 16, kRed},
                        {24, 24, kRed},
                        {26, 26, kBlue},
                        {109, 69, kBlue},
                        {110, 70, kWhite}});
}

} // namespace
} // namespace orvid::movie
