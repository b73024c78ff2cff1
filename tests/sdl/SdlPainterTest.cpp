/*
 * Drives the SDL painter through a real renderer on a hidden window and checks the pixels it
 * leaves. A test paints a frame, from a stage's display list or by calling the painter itself;
 * readBack() then copies the window into m_pixels, and the colour checks look points of the stage
 * up in that copy. They see the frame of the last readBack() and nothing drawn since. Drawing
 * works in stage coordinates, reading in window pixels, so readBack() switches the renderer over
 * and back again.
 */
#include "platform/sdl/SdlPainter.h"

#include "platform/timeline/DisplayListDrawing.h"
#include "platform/timeline/TextDisplay.h"
#include "tests/support/TestStage.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvid {
namespace {

// A 640x480 window shows the 1280x720 stage at half size, letterboxed 60 pixels top and bottom.
constexpr int kWindowW = 640, kWindowH = 480;
constexpr double kScale = 0.5, kTop = 60;

constexpr Color kGround = Color::rgb(0xDDDDDD);
constexpr Color kRed = Color::rgb(0xE02020);
constexpr Color kBlue = Color::rgb(0x2040E0);
constexpr Color kGreen = Color::rgb(0x20A020);
constexpr Color kMagenta = Color::rgb(0xC020C0);
constexpr Color kWhite = Color::rgb(0xFFFFFF);
constexpr Color kYellow = Color::rgb(0xE0C000);
constexpr Color kBlack = Color::rgb(0x000000);

// Bounds count from the parent: a child at (80, 30) in a box at (100, 100) shows at (180, 130).
DisplayObject::Ptr box(Rect r, Color fill, double radius = 0) {
    auto o = make<DisplayObject>();
    o->setBounds(r);
    o->look().fill = fill;
    o->look().radius = radius;
    return o;
}

/// Draws frames of a small scene with the real SDL renderer on the offscreen video driver and
/// reads the last one back before presenting it.
class SdlPainterTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but gtest still calls TearDown(), which is why
    // that checks the pointers.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("test", 0, 0, kWindowW, kWindowH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer) {
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(m_renderer, 1280, 720);
        m_painter = std::make_unique<SdlPainter>(m_renderer);
    }
    void TearDown() override {
        // Taken down in the reverse order of making: the painter works on the renderer, and the
        // renderer on the window.
        m_painter.reset();
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        SDL_Quit();
    }

    void drawFrames(test::TestStage& t, int frames) {
        for (int i = 0; i < frames; ++i) {
            t.ticks(1);
            m_painter->beginFrame(kWhite);
            drawDisplayList(t.stage.surface(), *m_painter);
            // The last frame stays unpresented, because what the back buffer holds after a present
            // is undefined and could not be read.
            if (i + 1 < frames) {
                SDL_RenderPresent(m_renderer);
            }
        }
        readBack();
    }

    /// Reads the frame drawn back, the whole target with the letterbox in window pixels, and
    /// presents it.
    void readBack() {
        // With the logical size and the viewport reset, a null rectangle covers the whole window,
        // black bars included.
        SDL_RenderSetLogicalSize(m_renderer, 0, 0);
        SDL_RenderSetViewport(m_renderer, nullptr);
        m_pixels.assign(static_cast<std::size_t>(kWindowW * kWindowH), 0);
        ASSERT_EQ(SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, m_pixels.data(),
                                       kWindowW * 4),
                  0)
            << SDL_GetError();
        SDL_RenderPresent(m_renderer);
        // The next frame is drawn in stage coordinates again, so the logical size has to be back
        // before it starts.
        SDL_RenderSetLogicalSize(m_renderer, 1280, 720);
    }

    [[nodiscard]] Color windowPixel(int x, int y) const {
        // SDL's RGBA32 format means the byte order red, green, blue, alpha on any machine, so the
        // bytes are read one by one and not shifted out of the word.
        const auto* p = reinterpret_cast<const std::uint8_t*>(
            &m_pixels[static_cast<std::size_t>(y * kWindowW + x)]);
        return {p[0], p[1], p[2], p[3]};
    }
    // Stage point (500, 200) becomes window pixel (250, 160), from 500 * 0.5 and 60 + 200 * 0.5.
    // The point must lie on the stage, as the lookup does not check its range.
    [[nodiscard]] Color at(double sx, double sy) const {
        return windowPixel(static_cast<int>(sx * kScale), static_cast<int>(kTop + sy * kScale));
    }
    /// A point of the stage and the colour it must show.
    struct Spot {
        const char* what;
        double x, y;
        Color expected;
    };
    void expectSpots(const std::vector<Spot>& spots) const {
        for (const auto& s : spots) {
            const Color c = at(s.x, s.y);
            EXPECT_TRUE(near(c, s.expected))
                << s.what << ": got " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    }

    // Each channel may be off by 8, which leaves room for rounding in blending and scaling. Alpha
    // is not compared.
    [[nodiscard]] static bool near(Color a, Color b) {
        return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
    }
    // A step of 2 stage units is one window pixel, so each pixel is counted once. Dark means a
    // channel sum below 200: black text has 0, the ground 3 * 221 = 663.
    [[nodiscard]] int darkPixels(Rect stageRect) const {
        int n = 0;
        for (double y = stageRect.y; y < stageRect.y + stageRect.h; y += 2) {
            for (double x = stageRect.x; x < stageRect.x + stageRect.w; x += 2) {
                const Color c = at(x, y);
                n += (c.r + c.g + c.b) < 200 ? 1 : 0;
            }
        }
        return n;
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlPainter> m_painter;
    std::vector<std::uint32_t> m_pixels;
};

TEST_F(SdlPainterTest, DrawsShapesTextMasksAndLetterbox) {
    test::TestStage t;
    auto root = box({0, 0, 1280, 720}, kGround);
    auto red = box({100, 100, 200, 100}, kRed, 30);
    red->addChild(box({80, 30, 40, 40}, kWhite)); // a child paints over its parent
    root->addChild(red);
    auto ellipse = box({400, 100, 200, 200}, kBlue);
    ellipse->look().ellipse = true;
    root->addChild(ellipse);
    // The fill is fully transparent, so the ground must show through at the middle while the
    // stroke colours the edge.
    auto outline = box({700, 100, 200, 200}, Color{0, 0, 0, 0});
    outline->look().stroke = kGreen;
    outline->look().strokeWidth = 12;
    root->addChild(outline);
    auto hidden = box({100, 300, 200, 100}, kBlack);
    hidden->setVisible(false);
    // The child covers 120..170 by 320..370, so the spot at (140, 340) would be red if hiding the
    // parent did not hide it too.
    hidden->addChild(box({20, 20, 50, 50}, kRed));
    root->addChild(hidden);
    auto masked = box({800, 400, 0, 0}, Color{0, 0, 0, 0});
    masked->setMask(Rect{800, 400, 200, 100}); // in the root's coordinates
    // The child reaches from (800, 400) to (1200, 600), the mask only to (1000, 500). The spots at
    // (1100, 450) and (900, 550) lie in the child but outside the mask.
    masked->addChild(box({0, 0, 400, 200}, kMagenta));
    root->addChild(masked);
    auto text = make<TextDisplay>("HHHH");
    text->setBounds({100, 450, 500, 150});
    text->look().textSize = 96;
    text->look().textColor = kBlack;
    root->addChild(text);
    t.stage.setRoot(root);
    // Stops early when there are no fonts, since the count of dark pixels below would then fail
    // for another reason.
    ASSERT_TRUE(m_painter->hasFonts());

    drawFrames(t, 3);
    const std::vector<Spot> spots = {
        {"rounded box", 130, 180, kRed},
        {"rounded corner left out", 102, 102, kGround},
        {"child over its parent", 200, 150, kWhite},
        {"ellipse centre", 500, 200, kBlue},
        {"ellipse's box corner left out", 405, 105, kGround},
        {"outline", 706, 200, kGreen},
        {"inside the outline", 800, 200, kGround},
        {"hidden object", 200, 350, kGround},
        {"child of a hidden object", 140, 340, kGround},
        {"masked child inside the mask", 900, 450, kMagenta},
        {"masked child right of the mask", 1100, 450, kGround},
        {"masked child below the mask", 900, 550, kGround},
        {"empty stage area", 1200, 50, kGround},
    };
    expectSpots(spots);
    // The bars are rows 0..59 and 420..479 of the window; they stay black although the frame was
    // begun in white.
    EXPECT_TRUE(near(windowPixel(320, 20), kBlack)) << "letterbox above the stage";
    EXPECT_TRUE(near(windowPixel(320, 470), kBlack)) << "letterbox below the stage";
    EXPECT_GT(darkPixels({100, 450, 500, 150}), 200) << "text drawn in its box";
    EXPECT_EQ(darkPixels({100, 610, 500, 100}), 0) << "nothing dark below the text";
}

TEST_F(SdlPainterTest, LinesAndNestedClips) {
    test::TestStage t;
    t.stage.setRoot(box({0, 0, 1280, 720}, kGround));
    t.ticks(1);
    m_painter->beginFrame(kWhite);
    drawDisplayList(t.stage.surface(), *m_painter);
    m_painter->line(100, 100, 600, 100, kYellow, 10);
    m_painter->pushClip({100, 300, 400, 200});
    m_painter->pushClip({300, 200, 400, 200}); // the two overlap in x 300..500, y 300..400
    // Fills the whole stage, so the clips alone decide where red appears.
    m_painter->fillRect({0, 0, 1280, 720}, kRed);
    m_painter->popClip();
    // Were an empty clip taken for no clip, the blue fill would cover the red at (400, 350).
    m_painter->pushClip({900, 300, 0, 0}); // empty: nothing at all
    m_painter->fillRect({0, 0, 1280, 720}, kBlue);
    m_painter->popClip();
    m_painter->popClip();

    readBack();
    const std::vector<Spot> spots = {
        {"thick line", 350, 100, kYellow},
        {"beside the line", 350, 120, kGround},
        {"inside both clips", 400, 350, kRed},
        {"inside the outer clip only", 200, 350, kGround},
        {"inside the inner clip only", 600, 250, kGround},
        {"after an empty clip", 950, 350, kGround},
    };
    expectSpots(spots);
}

TEST_F(SdlPainterTest, PicturesAreKeptAsTexturesUntilTheyChangeOrGoUnused) {
    Image picture;
    picture.width = 2;
    picture.height = 1;
    // Each word holds alpha, red, green and blue from the top byte down. Premultiplied, the colour
    // 0x2040E0 at alpha 0x80 is stored as 0x102070.
    picture.pixels = {0xFFE02020, 0x80102070}; // red; blue at half alpha, premultiplied
    picture.changed();
    auto frame = [&](bool draw) {
        m_painter->beginFrame(kWhite);
        if (draw) {
            m_painter->image({100, 100, 400, 200}, picture);
        }
        readBack();
    };
    frame(true);
    // Premultiplied blending adds the rest of the white, 255 - 128 = 127, to each channel: 16 +
    // 127 = 143, 32 + 127 = 159, 112 + 127 = 239.
    const Color right{143, 159, 239, 255}; // the half-alpha blue over the white ground
    // Each source pixel is 200 units wide here, with centres at x 200 and 400. The spots at 120
    // and 480 lie outside the centres, where filtering mixes nothing in.
    expectSpots({{"left pixel, scaled", 120, 150, kRed},
                 {"right pixel over the ground", 480, 150, right},
                 {"outside the box", 520, 150, kWhite}});
    const Color between = at(300, 150);
    EXPECT_FALSE(near(between, kRed) || near(between, right)) << "filtered between the two";

    // Changed pixels under the same generation: the kept texture is drawn.
    picture.pixels[0] = 0xFF20A020;
    frame(true);
    expectSpots({{"kept texture", 120, 150, kRed}});
    picture.changed();
    frame(true);
    expectSpots({{"uploaded again", 120, 150, kGreen}});
    EXPECT_EQ(m_painter->keptImages(), 1u);

    // Two frames in a row without the picture are enough for its texture to be dropped.
    frame(false);
    frame(false);
    EXPECT_EQ(m_painter->keptImages(), 0u);
    expectSpots({{"not drawn", 120, 150, kWhite}});
}

} // namespace
} // namespace orvid
