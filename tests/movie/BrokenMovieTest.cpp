/*
 * Plays and draws malformed movies and requires a full-sized picture from each. kBroken pairs a
 * name with a function that builds the movie when its test runs. The parameterised test loads that
 * movie and, three times over, ticks it, moves and clicks the pointer and draws. It checks the
 * picture's size but no pixel values, so a case passes when playing and drawing finish without a
 * crash.
 */
#include "tests/movie/MovieFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace orvid::movie::test {
namespace {

struct BrokenCase {
    const char* name;
    std::function<Movie()> movie;
};

swf::Sprite spriteOf(swf::SwfTimeline timeline) {
    swf::Sprite s;
    s.timeline = std::move(timeline);
    return s;
}

// A sprite whose one frame places `id` at each of `depths` depths.
swf::Sprite placing(std::uint16_t id, int depths) {
    swf::SwfTimeline t = frames(1);
    for (int d = 1; d <= depths; ++d) {
        t.frames[0].ops.push_back(place(static_cast<std::uint16_t>(d), id));
    }
    return spriteOf(t);
}

// Registers c as character 1, so an op passed in has to name id 1 to show it.
Movie placed(swf::Character c, swf::DisplayOp op = place(1, 1)) {
    Movie m;
    m.add(1, std::move(c)).on(1, op);
    return m;
}

const std::vector<BrokenCase> kBroken = {
    {"fill and line indices past the styles",
     [] {
         auto e = rectEdges(10, 10, 90, 90, 7, 9, 12);
         return placed(shapeOf({solid(kRed)}, e));
     }},
    {"a shape of a hundred thousand edges",
     [] {
         std::vector<swf::ShapeEdge> e;
         std::uint32_t seed = 1;
         std::int32_t x = 1000, y = 1000;
         for (int i = 0; i < 100000; ++i) {
             // The fixed seed and wrapping unsigned arithmetic give the same walk on each run.
             // Steps are -20 to 20 per axis, held within 0 to 2000; the first goes from
             // (1000,1000) to (1008,1017).
             seed = seed * 1103515245u + 12345u;
             const std::int32_t nx =
                 std::clamp<std::int32_t>(x + int(seed >> 16) % 41 - 20, 0, 2000);
             const std::int32_t ny =
                 std::clamp<std::int32_t>(y + int(seed >> 8) % 41 - 20, 0, 2000);
             swf::ShapeEdge edge;
             edge.fromX = x;
             edge.fromY = y;
             edge.toX = nx;
             edge.toY = ny;
             edge.fill1 = 1;
             edge.line = i % 3 == 0 ? 1 : 0;
             e.push_back(edge);
             x = nx;
             y = ny;
         }
         swf::LineStyle l;
         return placed(shapeOf({solid(kRed)}, e, {l}));
     }},
    {"gradients of 255 stops, of none, and squeezed to nothing",
     [] {
         swf::FillStyle many;
         many.kind = swf::FillKind::RadialGradient;
         many.matrix = {0.05, 0, 0, 0.05, 1000, 1000};
         // The ratios fall from 255 to 1, so the stops also come in reverse order.
         for (int i = 0; i < 255; ++i) {
             many.gradient.stops.push_back(
                 {static_cast<std::uint8_t>(255 - i), {std::uint8_t(i), 0, 0, 255}});
         }
         many.gradient.interpolation = swf::InterpolationMode::Linear;
         swf::FillStyle none = many;
         none.gradient.stops.clear();
         swf::FillStyle flat = many;
         // An all-zero matrix has no inverse, so points of the shape can't be mapped back into the
         // gradient. The focal point is NaN on top of that.
         flat.matrix = {0, 0, 0, 0, 0, 0};
         flat.kind = swf::FillKind::FocalRadialGradient;
         flat.gradient.focalPoint = std::numeric_limits<double>::quiet_NaN();
         auto e = rectEdges(0, 0, 30, 30, 0, 1);
         auto e2 = rectEdges(30, 30, 60, 60, 0, 2);
         auto e3 = rectEdges(60, 60, 90, 90, 0, 3);
         e.insert(e.end(), e2.begin(), e2.end());
         e.insert(e.end(), e3.begin(), e3.end());
         return placed(shapeOf({many, none, flat}, e));
     }},
    {"placements that collapse, overflow or are not numbers",
     [] {
         Movie m;
         m.add(1, rect(0, 0, 50, 50, solid(kRed)));
         const double nan = std::numeric_limits<double>::quiet_NaN();
         // In turn: no area, a scale of 1e30, a NaN that spreads to coordinates computed with it,
         // and offsets of 4e9, past the 32-bit integer range.
         m.on(1, place(1, 1, swf::Matrix{0, 0, 0, 0, 0, 0}))
             .on(1, place(2, 1, swf::Matrix{1e30, 0, 0, 1e30, 0, 0}))
             .on(1, place(3, 1, swf::Matrix{nan, 0, 0, 1, 0, 0}))
             .on(1, place(4, 1, swf::Matrix{1, 0, 0, 1, 4e9, -4e9}));
         return m;
     }},
    {"bitmaps missing, undecodable or too large to keep",
     [] {
         swf::FillStyle missing;
         missing.kind = swf::FillKind::RepeatingBitmap;
         missing.bitmapId = 77;
         missing.matrix = {20, 0, 0, 20, 0, 0};
         swf::FillStyle huge = missing;
         huge.bitmapId = 2;
         swf::FillStyle flat = missing;
         flat.bitmapId = 3;
         flat.matrix = {};
         flat.matrix.a = 0;
         auto e = rectEdges(0, 0, 30, 30, 0, 1);
         auto e2 = rectEdges(30, 30, 60, 60, 0, 2);
         auto e3 = rectEdges(60, 60, 90, 90, 0, 3);
         e.insert(e.end(), e2.begin(), e2.end());
         e.insert(e.end(), e3.begin(), e3.end());
         swf::Bitmap declared;
         declared.width = declared.height = 65535; // with no pixels behind it
         Movie m = placed(shapeOf({missing, huge, flat}, e));
         // Bitmap 3 has its pixel, which leaves the matrix as the only thing wrong with the third
         // fill.
         return m.add(2, declared).add(3, bitmapOf(1, 1, {0xFF00FF00}));
     }},
    {"a sprite that places itself, and two that place each other",
     [] {
         Movie m;
         // Sprite 5 holds itself at two depths, so following it without a limit doubles the copies
         // at each level; 6 and 7 form a loop of two.
         m.add(5, placing(5, 2)).add(6, placing(7, 1)).add(7, placing(6, 1));
         return m.on(1, place(1, 5)).on(1, place(2, 6));
     }},
    {"sprites that multiply at every level",
     [] {
         Movie m;
         // Each of the 30 sprites places the next id three times, ending at the rectangle, so the
         // full tree would hold 3^30, about 2 * 10^14, rectangles. None contains itself, so a
         // check for cycles alone does not stop it.
         for (std::uint16_t id = 100; id < 130; ++id) {
             m.add(id, placing(static_cast<std::uint16_t>(id + 1), 3));
         }
         return m.add(130, rect(0, 0, 1, 1, solid(kRed))).on(1, place(1, 100));
     }},
    {"a font without glyphs, glyph indices past its end and a missing font",
     [] {
         swf::StaticText text;
         // Font 2 has no glyphs, font 3 is not added, and font 4 has a single glyph while its
         // record asks for index 1.
         text.records.push_back({2, kBlue, 0, 1000, 400, {{0, 600}, {99, 600}}});
         text.records.push_back({3, kBlue, 0, 1500, 400, {{0, 600}}});
         text.records.push_back({4, kBlue, 0, 1500, 65535, {{1, 600}}});
         swf::Font withGlyph;
         withGlyph.emSquare = 0;
         withGlyph.glyphs.push_back({rectEdges(0, -10, 10, 0, 0, 0), 0, 0});
         Movie m = placed(text);
         return m.add(2, swf::Font{}).add(4, withGlyph);
     }},
    {"edit texts with broken UTF-8, stray markup and no room",
     [] {
         swf::EditText a;
         a.bounds = {0, 2000, 0, 2000};
         // The bytes FF and FE can't occur in UTF-8, and C3 opens a two-byte character that the
         // following space does not complete. The b and i tags stay open and &amp lacks its
         // semicolon.
         a.initialText = "\xff\xfe<b>bold<i \xc3 &amp &lt;p>\n\n\r";
         a.html = true;
         a.wordWrap = a.multiline = true;
         a.fontId = 2;
         a.useOutlines = true;
         swf::EditText b = a;
         b.bounds = {100, 100, 100, 100};
         b.html = false;
         b.password = true;
         b.align = swf::EditTextAlign::Center;
         b.height = 0;
         Movie m;
         swf::Font font;
         font.glyphs.push_back({rectEdges(0, -51.2, 51.2, 0, 0, 1), 'b', 1024});
         return m.add(1, a).add(2, font).add(3, b).on(1, place(1, 1)).on(1, place(2, 3));
     }},
    {"a morph whose edge lists differ",
     [] {
         swf::MorphShape morph;
         // The second fill and the line have no counterpart at the end, and a rectangle has to
         // turn into one curve. The ratio of 65535 asks for the far end of the morph.
         morph.startFills = {solid(kRed), solid(kBlue)};
         morph.endFills = {solid(kGreen)};
         morph.startEdges = rectEdges(0, 0, 20, 100, 0, 1);
         morph.endEdges = {curve(0, 0, 50, 50, 80, 100, 0, 1)};
         swf::LineStyle l;
         morph.startLines = {l};
         swf::DisplayOp op = place(1, 1);
         op.ratio = 65535;
         return placed(morph, op);
     }},
    {"places of missing characters and changes to empty depths",
     [] {
         Movie m;
         // Nothing was placed at depth 9 before frame 2 replaces it, and character 55 does not
         // exist either.
         swf::DisplayOp replace = place(9, 55);
         replace.kind = swf::DisplayOpKind::Replace;
         return m.on(1, place(1, 999))
             .on(1, modify(4, translate(1, 1)))
             .on(1, removal(8))
             .on(2, replace);
     }},
    {"go-tos that loop for ever and frames far outside the timeline",
     [] {
         Movie m;
         // GotoFrame counts from 0 and frame() from 1, so the first frame jumps to the second and
         // the second back to the first.
         m.frame(1).actions.push_back({act(swf::ActionOp::GotoFrame, 1)});
         m.frame(2).actions.push_back({act(swf::ActionOp::GotoFrame, 0),
                                       act(swf::ActionOp::GotoFrame, 65535),
                                       act(swf::ActionOp::PreviousFrame)});
         swf::Action pushed = act(swf::ActionOp::GotoPushed, -5);
         swf::Action label = act(swf::ActionOp::GotoPushed, 0, "::");
         m.frame(3).actions.push_back({pushed, label, act(swf::ActionOp::GotoLabel, 0, "nowhere")});
         return m;
     }},
    {"targets that are not there",
     [] {
         Movie m;
         // An ordinary action follows each bad target, so Stop and NextFrame are run while the
         // path leads nowhere.
         swf::Action nowhere = act(swf::ActionOp::SetTarget);
         nowhere.target = "/no/such/../../../..";
         swf::Action up = act(swf::ActionOp::SetTarget);
         up.target = "_parent._parent.this.";
         m.frame(1).actions.push_back(
             {nowhere, act(swf::ActionOp::Stop), up, act(swf::ActionOp::NextFrame)});
         return m;
     }},
    {"clip depths below their own depth and masks that overlap",
     [] {
         Movie m;
         m.add(1, rect(0, 0, 50, 50, solid(kRed))).add(2, placing(1, 2));
         swf::DisplayOp a = place(5, 1);
         // A mask covers the depths above its own up to clipDepth. For depth 5 with clipDepth 2
         // that range is empty; the masks at 6 and 7 both cover depth 8, and only the one at 6
         // reaches 9.
         a.clipDepth = 2;
         swf::DisplayOp b = place(6, 2, swf::Matrix{-1, 0, 0, 1, 2000, 0});
         b.clipDepth = 9;
         swf::DisplayOp c = place(7, 1);
         c.clipDepth = 8;
         return m.on(1, a).on(1, b).on(1, c).on(1, place(8, 1)).on(1, place(9, 2));
     }},
    {"buttons without records, inside themselves, and inside sprites",
     [] {
         swf::ButtonCharacter self;
         swf::ButtonRecord r;
         r.up = r.over = r.down = r.hitTest = true;
         // This is the id under which the button itself is added, so it contains itself in all
         // four states.
         r.characterId = 3;
         self.records = {r};
         self.actions.push_back({0xFFFF, {act(swf::ActionOp::Play)}});
         Movie m;
         return m.add(2, swf::ButtonCharacter{})
             .add(3, self)
             .add(4, placing(3, 1))
             .on(1, place(1, 2))
             .on(1, place(2, 3))
             .on(1, place(3, 4));
     }},
    {"edges at the ends of the coordinate range",
     [] {
         swf::ShapeEdge e;
         e.fromX = e.fromY = std::numeric_limits<std::int32_t>::min();
         // The edge spans 2147483647 - (-2147483648) = 4294967295, which does not fit the 32-bit
         // type of its coordinates.
         e.toX = e.toY = std::numeric_limits<std::int32_t>::max();
         e.controlX = 0;
         e.curved = true;
         e.fill1 = 1;
         e.line = 1;
         swf::LineStyle l;
         l.width = 65535;
         l.miterLimit = std::numeric_limits<double>::infinity();
         return placed(shapeOf({solid(kRed)}, {e}, {l}));
     }},
    {"a video stream in a form nobody decodes",
     [] {
         swf::VideoStream v;
         v.codec = 99;
         v.width = v.height = 65535;
         return placed(v);
     }},
    {"a sprite without frames", [] { return placed(swf::Sprite{}); }},
};

class BrokenMovieTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMovieTest, IsPlayedAndDrawnAsFarAsItIsSound) {
    Shown s(GetParam().movie().content);
    for (int i = 0; i < 3; ++i) {
        s.player.tick();
        s.player.pointerMove(tw(20 * i), tw(20 * i), true);
        // Press and release are at different places, so they can fall on different objects. The
        // release flag goes true, false, true over the rounds.
        s.player.pointerDown(tw(20), tw(20));
        s.player.pointerUp(tw(40), tw(40), i % 2 == 0);
        const Image& image = s.draw(60, 60);
        ASSERT_EQ(image.width, 60);
        ASSERT_EQ(image.pixels.size(), 3600u);
    }
}

std::string caseName(const ::testing::TestParamInfo<BrokenCase>& c) {
    std::string name = c.param.name;
    // Google Test takes only letters, digits and underscores here and wants unique names, so two
    // cases must differ in more than punctuation. The cast is needed because isalnum is undefined
    // for most negative values, which a plain char may hold.
    for (auto& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

// ValuesIn reads kBroken during static initialisation, which runs from top to bottom within a
// file, so the table has to stay above this line.
INSTANTIATE_TEST_SUITE_P(Movies, BrokenMovieTest, ::testing::ValuesIn(kBroken), caseName);

} // namespace
} // namespace orvid::movie::test
