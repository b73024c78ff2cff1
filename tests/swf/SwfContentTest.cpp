// Movies written by the project's writer and read back: every character and timeline record
// the reader keeps, compared field by field.
#include "platform/swf/SwfReader.h"
#include "platform/swf/SwfWriter.h"
#include "tests/support/SwfPrinters.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace orvid::swf {
namespace {

using Bytes = SwfWriter::Bytes;

// Red and blue are opaque, so they survive in records without alpha. kSeeThrough has alpha 128 and
// shows whether a record keeps or drops it.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kSeeThrough{10, 20, 30, 128};

// A movie that fails to read is reported here and yields empty content, so callers go on and then
// look up characters that may be absent. Just the content part is returned; tests that need the
// movie's sounds or labels call SwfReader::read themselves.
SwfContent readBack(const SwfWriter& w) {
    auto movie = SwfReader::read(w.bytes());
    EXPECT_TRUE(movie);
    return movie ? std::move(movie->content) : SwfContent{};
}

// Gives null both for an id that is not defined and for a character of another type, so one null
// check covers both. The pointer leads into c, which must outlive it.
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

// The focal argument is written after the gradient is moved in and so replaces the gradient's own
// value. The matrix scales are 4096/65536 and 1024/65536, so they come back without rounding and
// can be compared with ==.
FillStyle gradientFill(FillKind kind, Gradient g, double focal = 0) {
    FillStyle f;
    f.kind = kind;
    f.matrix = Matrix{0.0625, 0.015625, -0.015625, 0.0625, 1000, 2000}; // exact in 16.16
    f.gradient = std::move(g);
    f.gradient.focalPoint = focal;
    return f;
}

// No movie in the shape or morph tests defines character 9, so these fills also show that a
// reference to an absent bitmap stays in the style.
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
    // Versions 1 and 2 store no alpha, so the expected colour is made opaque for them; otherwise
    // the comparison with the shape read back would fail.
    const bool alpha = version >= 3;
    const Rgba translucent = alpha ? kSeeThrough : Rgba{10, 20, 30, 255};
    ShapeBuilder b;
    // fill and line return the style numbers that use takes as fill0, fill1 and line, where 0
    // stands for no style.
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
    // This edge is 12000 units long and starts at negative coordinates, so wide and signed values
    // are written.
    b.use(clipped).moveTo(-2000, -3000).lineTo(-2000, 9000);
    b.newStyles();
    const auto second = b.fill(ShapeBuilder::solid(kRed));
    b.use(0, second).rect(600, 600, 200, 100);
    // Focal gradients, caps, joins, scaling flags and filled strokes need the version 4 record, so
    // this group is left out for older ones.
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

// The file stores edges as distances from the last point, while the builder's shape holds absolute
// points, so equality shows that the reader adds the distances up.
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
    // The same shape is written as version 2 and as version 3. The first loses alpha in fill and
    // line; the second keeps it but, like the first, has no field for the join, so Bevel comes
    // back as Round.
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
    // place fills in many optional parts of a placement at once. Its matrix and multipliers are
    // binary fractions and its ratio fits 16 bits, so they come back exact.
    DisplayOp place;
    place.depth = 3;
    place.characterId = 1;
    place.matrix = Matrix{1.5, 0.25, -0.25, 0.5, -200, 4000};
    place.colorTransform = ColorTransform{0.5, 1, 2, 0.25, -10, 20, 255, -255};
    place.ratio = 32768;
    place.name = "hero";
    place.clipDepth = 9;
    // Modify names a depth but no character. The identity matrix is set explicitly, unlike in
    // replace below, where no matrix is given.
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
    // The version 1 placement has no alpha in its colour transform, so the alpha multiplier is 1
    // and the alpha offset 0.
    DisplayOp old;
    old.depth = 7;
    old.characterId = 2;
    old.matrix = Matrix{1, 0, 0, 1, 20, 40};
    old.colorTransform = ColorTransform{0.5, 0.5, 0.5, 1, 1, 2, 3, 0};
    // A version 1 removal names the character as well as the depth, while the newer one gives the
    // depth alone.
    DisplayOp oldRemove = remove;
    oldRemove.depth = 7;
    oldRemove.characterId = 2;
    // Filters, clip actions and a class name go into the record but have no place in the expected
    // DisplayOp. The reader must step over them by their exact size, or whatever follows them
    // would be read from the wrong position.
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

TEST(SwfContentTest, MorphShapesPairTheirEdgesAndTurnALinePairedWithACurveIntoACurve) {
    // Start and end styles are paired by position, so the lists have equal lengths. The end of a
    // pair changes colour, gradient stops, matrix or width but keeps the kind of its start.
    MorphShape m;
    m.startBounds = {0, 200, 0, 200};
    m.endBounds = {0, 400, 0, 400};
    FillStyle solidStart = ShapeBuilder::solid(kRed), solidEnd = ShapeBuilder::solid(kSeeThrough);
    FillStyle gradStart =
        gradientFill(FillKind::FocalRadialGradient, gradient({{0, kRed}, {255, kBlue}}), 0.25);
    FillStyle gradEnd =
        gradientFill(FillKind::FocalRadialGradient, gradient({{10, kBlue}, {200, kRed}}), -0.75);
    gradEnd.matrix.tx = -500;
    FillStyle bitmapStart = bitmapFill(FillKind::ClippedBitmap, false), bitmapEnd = bitmapStart;
    bitmapEnd.matrix.a = 40;
    m.startFills = {solidStart, gradStart, bitmapStart};
    m.endFills = {solidEnd, gradEnd, bitmapEnd};
    LineStyle lineStart = ShapeBuilder::stroke(20, kBlue), lineEnd = ShapeBuilder::stroke(80, kRed);
    // Join, miter limit and caps are stored once for a pair of lines, so both ends get the same
    // values; width and colour differ.
    lineStart.join = lineEnd.join = JoinStyle::Miter;
    lineStart.miterLimit = lineEnd.miterLimit = 4;
    lineStart.endCap = lineEnd.endCap = CapStyle::None;
    LineStyle filledStart = ShapeBuilder::stroke(10, {}), filledEnd = ShapeBuilder::stroke(30, {});
    filledStart.fill = solidStart;
    filledEnd.fill = solidEnd;
    m.startLines = {lineStart, filledStart};
    m.endLines = {lineEnd, filledEnd};

    ShapeBuilder start, end;
    // Styles are set on the start edges alone. Both outlines have the same number of edges, a
    // rectangle followed by one more, because edges are paired by index.
    start.use(1, 2, 1).rect(0, 0, 200, 200);
    start.use(3, 0, 2).moveTo(50, 50).lineTo(150, 50);
    end.rect(0, 0, 400, 400);
    end.moveTo(100, 100).curveTo(200, 0, 300, 100);
    m.startEdges = start.edges();
    m.endEdges = end.edges();
    for (ShapeEdge& e : m.endEdges) {
        e.fill0 = e.fill1 = e.line = 0; // end edges carry no styles
    }

    const SwfContent c = readBack(SwfWriter().defineMorphShape(3, m, 2).showFrame());
    const MorphShape* got = characterAs<MorphShape>(c, 3);
    ASSERT_NE(got, nullptr);
    MorphShape want = m;
    // The reader copies the styles of a start edge to the end edge of the same index, so the
    // expected end edges get them too.
    for (std::size_t i = 0; i < want.endEdges.size(); ++i) {
        want.endEdges[i].fill0 = want.startEdges[i].fill0;
        want.endEdges[i].fill1 = want.startEdges[i].fill1;
        want.endEdges[i].line = want.startEdges[i].line;
    }
    // The last pair joins a line from (50, 50) to (150, 50) with a curve. The line becomes a curve
    // whose control point is the midpoint, ((50 + 150) / 2, 50) = (100, 50), which draws the same
    // path.
    ShapeEdge& straight = want.startEdges.back();
    straight.curved = true;
    straight.controlX = 100;
    straight.controlY = 50;
    EXPECT_EQ(got->startBounds, want.startBounds);
    EXPECT_EQ(got->endBounds, want.endBounds);
    EXPECT_EQ(got->startFills, want.startFills);
    EXPECT_EQ(got->endFills, want.endFills);
    EXPECT_EQ(got->startLines, want.startLines);
    EXPECT_EQ(got->endLines, want.endLines);
    EXPECT_EQ(got->startEdges, want.startEdges);
    EXPECT_EQ(got->endEdges, want.endEdges);

    // The first version has plain line styles.
    MorphShape plain = m;
    plain.startLines = {ShapeBuilder::stroke(20, kBlue)};
    plain.endLines = {ShapeBuilder::stroke(60, kRed)};
    for (ShapeEdge& e : plain.startEdges) {
        e.line = std::min<std::uint16_t>(e.line, 1);
    }
    const SwfContent one = readBack(SwfWriter().defineMorphShape(4, plain, 1));
    const MorphShape* first = characterAs<MorphShape>(one, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->startLines, plain.startLines);
    EXPECT_EQ(first->endLines, plain.endLines);
    EXPECT_EQ(first->startEdges.size(), plain.startEdges.size());
}

Bitmap bitmapOf(BitmapFormat format, Bytes data) {
    Bitmap b;
    b.format = format;
    b.data = std::move(data);
    return b;
}

TEST(SwfContentTest, BitmapsKeepTheirBytesAsStored) {
    const Bytes tables{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0xFF, 0xD9};
    // This bitmap relies on the movie's shared JPEG tables, and the reader is expected to attach
    // them to it. The next one is stored as a whole image with a PNG signature and must come back
    // without tables.
    Bitmap shared = bitmapOf(BitmapFormat::Jpeg, {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9});
    shared.jpegTables = tables;
    const Bitmap whole = bitmapOf(BitmapFormat::Jpeg, {0x89, 'P', 'N', 'G', 1, 2});
    Bitmap alpha = bitmapOf(BitmapFormat::JpegAlpha, {0xFF, 0xD8, 7, 0xFF, 0xD9});
    alpha.alphaData = SwfWriter::deflate({255, 128, 0, 64});
    Bitmap deblocked = alpha;
    deblocked.deblocking = 0.5;
    Bitmap mapped = bitmapOf(BitmapFormat::Lossless, SwfWriter::deflate({1, 2, 3, 0, 0, 0, 0}));
    mapped.losslessFormat = 3;
    mapped.colorTableSize = 2;
    mapped.width = 3;
    mapped.height = 1;
    Bitmap rgb15 = bitmapOf(BitmapFormat::Lossless, SwfWriter::deflate({0x7C, 0x00, 0, 0}));
    rgb15.losslessFormat = 4;
    rgb15.width = 1;
    rgb15.height = 1;
    Bitmap argb = bitmapOf(BitmapFormat::LosslessAlpha, SwfWriter::deflate({128, 128, 0, 0}));
    argb.width = 1;
    argb.height = 1;
    // A bitmap may declare any size: the reader keeps its compressed bytes only.
    Bitmap huge = bitmapOf(BitmapFormat::Lossless, SwfWriter::deflate({1, 2, 3, 4}));
    // At four bytes a pixel this size would need about 17 GB, so a reader that allocated from the
    // declared size would be in trouble over four bytes of data.
    huge.width = 65535;
    huge.height = 65535;

    SwfWriter w;
    w.jpegTables(tables);
    const std::vector<Bitmap> all{shared, whole, alpha, deblocked, mapped, rgb15, argb, huge};
    for (std::size_t i = 0; i < all.size(); ++i) {
        w.defineBitmap(static_cast<std::uint16_t>(10 + i), all[i]);
    }
    const SwfContent c = readBack(w);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Bitmap* got = characterAs<Bitmap>(c, static_cast<std::uint16_t>(10 + i));
        ASSERT_NE(got, nullptr) << i;
        EXPECT_TRUE(*got == all[i]) << i;
    }
}

// size is an upper limit: uncompress fails if the data needs more and otherwise sets n to the real
// length, to which the result is cut.
Bytes inflated(const Bytes& z, std::size_t size) {
    Bytes out(size);
    uLongf n = static_cast<uLongf>(size);
    EXPECT_EQ(uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size())), Z_OK);
    out.resize(n);
    return out;
}

TEST(SwfContentTest, LosslessPixelsArePaddedToWholeWordsAndCompressed) {
    // The first image has rows of three index bytes, padded to four: 0, 1, 1 becomes 0, 1, 1, 0
    // and 1, 0, 1 becomes 1, 0, 1, 0. With the six colour table bytes in front that makes 14
    // bytes. The second is one four-byte pixel and needs no padding.
    const SwfContent c =
        readBack(SwfWriter()
                     .defineBitsLossless(1, 3, 3, 2, {0, 1, 1, 1, 0, 1}, {255, 0, 0, 0, 0, 255})
                     .defineBitsLossless(2, 5, 1, 1, {255, 10, 20, 30}, {}, true));
    const Bitmap* mapped = characterAs<Bitmap>(c, 1);
    const Bitmap* argb = characterAs<Bitmap>(c, 2);
    ASSERT_TRUE(mapped && argb);
    EXPECT_EQ(mapped->format, BitmapFormat::Lossless);
    EXPECT_EQ(mapped->colorTableSize, 2);
    EXPECT_EQ(inflated(mapped->data, 64), (Bytes{255, 0, 0, 0, 0, 255, 0, 1, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(argb->format, BitmapFormat::LosslessAlpha);
    EXPECT_EQ(inflated(argb->data, 64), (Bytes{255, 10, 20, 30}));
}

// The two glyphs differ in ways the font records must preserve: one is filled through fill0 and
// the other through fill1, code 0x263A does not fit in a byte, and an advance of -20 must keep its
// sign.
Font twoGlyphFont() {
    Font f;
    f.name = "Lesson Sans";
    f.bold = true;
    Glyph square, triangle;
    ShapeBuilder a, b;
    a.use(1).rect(0, -700, 500, 700);
    b.use(0, 1).moveTo(0, 0).lineTo(250, -700).curveTo(400, -300, 500, 0).lineTo(0, 0);
    square.edges = a.edges();
    triangle.edges = b.edges();
    square.code = 'A';
    triangle.code = 0x263A;
    square.advance = 600;
    triangle.advance = -20;
    f.glyphs = {square, triangle};
    return f;
}

TEST(SwfContentTest, FontsOfEveryVersionKeepTheirGlyphsCodesAndLayout) {
    const Font font = twoGlyphFont();
    Font laidOut = font;
    laidOut.hasLayout = true;
    laidOut.ascent = 900;
    laidOut.descent = 200;
    laidOut.leading = -40;
    laidOut.italic = true;
    Font noGlyphs;
    noGlyphs.name = "_sans";

    SwfWriter w;
    // A version 1 font record holds outlines alone, so name, style flags and codes come from the
    // font info record written after it. Font 6 gets no such record and reads back as an empty
    // Font.
    w.defineFont(1, font, 1).defineFontInfo(1, font, 1);
    w.defineFont(2, font, 1).defineFontInfo(2, laidOut, 2);
    w.defineFont(3, font, 2).defineFont(4, laidOut, 3).defineFont(5, noGlyphs, 2);
    w.defineFont(6, Font{}, 1);
    const SwfContent c = readBack(w);

    // Font 2 takes italic from its info record but none of laidOut's ascent, descent, leading or
    // advances, since that record has no room for them.
    Font info2 = font;
    info2.italic = true;
    Font three = laidOut;
    // Version 3 outlines use a square twenty times finer, 1024 * 20 = 20480; the edges themselves
    // are compared unscaled.
    three.emSquare = 20480;
    Font noGlyphsRead = noGlyphs;
    const std::vector<std::pair<std::uint16_t, Font>> want{
        {1, font}, {2, info2}, {3, font}, {4, three}, {5, noGlyphsRead}, {6, Font{}}};
    for (const auto& [id, f] : want) {
        const Font* got = characterAs<Font>(c, id);
        ASSERT_NE(got, nullptr) << id;
        EXPECT_EQ(got->name, f.name) << id;
        EXPECT_EQ(got->bold, f.bold) << id;
        EXPECT_EQ(got->italic, f.italic) << id;
        EXPECT_EQ(got->emSquare, f.emSquare) << id;
        EXPECT_EQ(got->hasLayout, f.hasLayout) << id;
        EXPECT_EQ(got->ascent, f.ascent) << id;
        EXPECT_EQ(got->descent, f.descent) << id;
        EXPECT_EQ(got->leading, f.leading) << id;
        ASSERT_EQ(got->glyphs.size(), f.glyphs.size()) << id;
        for (std::size_t g = 0; g < f.glyphs.size(); ++g) {
            EXPECT_EQ(got->glyphs[g].edges, f.glyphs[g].edges) << id << " glyph " << g;
            EXPECT_EQ(got->glyphs[g].code, f.glyphs[g].code) << id << " glyph " << g;
            // Advances belong to the layout, so a font without one is expected to give 0 even
            // though the source glyphs have values.
            EXPECT_EQ(got->glyphs[g].advance, f.hasLayout ? f.glyphs[g].advance : 0)
                << id << " glyph " << g;
        }
    }
}

TEST(SwfContentTest, StaticTextRunsCarryTheirStyleOnAndKeepOnlyGlyphsTheirFontHas) {
    StaticText text;
    text.bounds = {0, 4000, -400, 200};
    text.matrix = Matrix{1, 0, 0, 1, 100, 300};
    TextRecord first;
    first.fontId = 1;
    first.color = kSeeThrough;
    first.height = 480;
    first.glyphs = {{0, 300}, {1, 250}};
    TextRecord continued = first; // starts where the first ends
    // The first run starts at 0 and advances 300 + 250, so the next one starts at 550. Font,
    // colour and height are those of the run before.
    continued.x = 550;
    continued.glyphs = {{1, 100}};
    TextRecord moved = continued;
    moved.x = 20;
    moved.y = 600;
    moved.color = kBlue;
    moved.height = 240;
    TextRecord missing = moved; // names glyph 5 of a two-glyph font
    missing.x = 120;
    // Glyph 5 is dropped while glyph 0 after it stays, so an index the font lacks costs one glyph
    // and not the run.
    missing.glyphs = {{5, 10}, {0, 10}};
    TextRecord noFont = moved;
    // Font 77 is not defined, so this run is missing from the expected list. Its x of 140 is where
    // the run before ends, 120 + 10 + 10.
    noFont.fontId = 77;
    noFont.x = 140;
    text.records = {first, continued, moved, missing, noFont};

    SwfWriter w;
    w.defineFont(1, twoGlyphFont(), 2).defineText(2, text, 2).defineText(3, text, 1);
    const SwfContent c = readBack(w);
    const StaticText* two = characterAs<StaticText>(c, 2);
    const StaticText* one = characterAs<StaticText>(c, 3);
    ASSERT_TRUE(two && one);
    TextRecord missingKept = missing;
    missingKept.glyphs = {{0, 10}};
    const std::vector<TextRecord> want{first, continued, moved, missingKept};
    EXPECT_EQ(two->bounds, text.bounds);
    EXPECT_EQ(two->matrix, text.matrix);
    EXPECT_EQ(two->records, want);
    ASSERT_EQ(one->records.size(), want.size());
    EXPECT_EQ(one->records[0].color, (Rgba{10, 20, 30, 255})); // DefineText has no alpha
    EXPECT_EQ(one->records[2].color, kBlue);
}

TEST(SwfContentTest, EditTextsKeepEveryFieldAndForgetAFontThatIsNone) {
    EditText e;
    e.bounds = {-40, 4000, -40, 800};
    e.fontId = 1;
    e.height = 360;
    e.color = kSeeThrough;
    e.maxLength = 40;
    e.align = EditTextAlign::Center;
    e.leftMargin = 20;
    e.rightMargin = 40;
    e.indent = 60;
    e.leading = -20;
    e.variableName = "answer";
    e.initialText = "Hello";
    e.wordWrap = e.multiline = e.password = e.readOnly = true;
    e.border = e.html = e.useOutlines = e.noSelect = e.autoSize = true;
    EditText device;
    device.bounds = {0, 2000, 0, 400};
    device.fontClass = "Lesson.Font";
    device.height = 200;
    EditText dangling = device;
    dangling.fontClass.clear();
    // No font 99 is defined, so the reader is expected to clear the id and keep other fields, such
    // as the height.
    dangling.fontId = 99;

    SwfWriter w;
    w.defineFont(1, twoGlyphFont(), 3);
    w.defineEditText(2, e).defineEditText(3, device).defineEditText(4, dangling);
    const SwfContent c = readBack(w);
    const EditText* a = characterAs<EditText>(c, 2);
    const EditText* b = characterAs<EditText>(c, 3);
    const EditText* d = characterAs<EditText>(c, 4);
    ASSERT_TRUE(a && b && d);
    EXPECT_TRUE(*a == e);
    EXPECT_TRUE(*b == device);
    EXPECT_FALSE(d->fontId);
    EXPECT_EQ(d->height, 200);
}

// Lists the action kinds compared in the tests below, some in two forms. The cut-script test
// relies on the last entry being a pushed goto, so new actions belong before it.
ActionList everyAction() {
    auto op = [](ActionOp o, int frame = 0, std::string label = {}, std::string target = {},
                 bool play = false) {
        Action a;
        a.op = o;
        a.frame = frame;
        a.label = std::move(label);
        a.target = std::move(target);
        a.play = play;
        return a;
    };
    return {op(ActionOp::Stop),
            op(ActionOp::Play),
            op(ActionOp::NextFrame),
            op(ActionOp::PreviousFrame),
            op(ActionOp::GotoFrame, 11),
            op(ActionOp::GotoLabel, 0, "chapter"),
            op(ActionOp::SetTarget, 0, {}, "/door"),
            op(ActionOp::SetTarget),
            op(ActionOp::StopSounds),
            op(ActionOp::GotoPushed, 0, "end", {}, true),
            op(ActionOp::GotoPushed, 4)};
}

Action gotoPushed(int frame, std::string label, bool play) {
    Action a;
    a.op = ActionOp::GotoPushed;
    a.frame = frame;
    a.label = std::move(label);
    a.play = play;
    return a;
}

TEST(SwfContentTest, ActionsKeepWhatThePlayerRunsAndDropTheRest) {
    const ActionList all = everyAction();
    // Other actions between them are dropped; a push before GotoFrame2 of a number, a string of
    // digits or a pooled string gives its frame or label; a goto after anything else is dropped.
    const Bytes mixed{0x96, 0x05, 0x00, 0x07, 0x03, 0x00, 0x00, 0x00, // push 3
                      0x9F, 0x01, 0x00, 0x00,                         // gotoFrame2 (stop)
                      0x17,                                           // pop
                      0x88, 0x07, 0x00, 0x01, 0x00, 'i',  'n',  't',
                      'o',  0x00,                         // constant pool ["into"]
                      0x96, 0x02, 0x00, 0x08, 0x00,       // push constant 0
                      0x9F, 0x01, 0x00, 0x00,             // gotoFrame2 (stop)
                      0x96, 0x03, 0x00, 0x00, '7',  0x00, // push "7"
                      0x9F, 0x03, 0x00, 0x03, 0x02, 0x00, // gotoFrame2 (play, scene bias 2)
                      0x96, 0x02, 0x00, 0x05, 0x01,       // push true
                      0x9F, 0x01, 0x00, 0x01,             // gotoFrame2: not a frame
                      0x83, 0x02, 0x00, 0x00, 0x00,       // getURL
                      0x9F, 0x01, 0x00, 0x01,             // gotoFrame2 without a push
                      0x07, 0x00};
    SwfWriter w;
    w.doActions(all).doAction(mixed).showFrame();
    const SwfContent c = readBack(w);
    ASSERT_EQ(c.mainTimeline.frames[0].actions.size(), 2u);
    EXPECT_EQ(c.mainTimeline.frames[0].actions[0], all);
    Action stop;
    stop.op = ActionOp::Stop;
    // Pushed frame numbers count from 1 and stored ones from 0. Push 3 gives frame 2, and the
    // string "7" with a scene bias of 2 gives 7 + 2 - 1 = 8. The push of true yields nothing, and
    // neither does the goto with no push before it, while the final stop is kept.
    EXPECT_EQ(c.mainTimeline.frames[0].actions[1],
              (ActionList{gotoPushed(2, {}, false), gotoPushed(0, "into", false),
                          gotoPushed(8, {}, true), stop}));
}

TEST(SwfContentTest, AScriptCutShortKeepsTheActionsBeforeTheCut) {
    Bytes cut = SwfWriter::actionBytes(everyAction());
    cut.resize(cut.size() - 6); // into the last goto's push
    // The second script is cut inside its first action's header. It yields no action, and no empty
    // list is added for it, hence the single entry below.
    const SwfContent c = readBack(SwfWriter().doAction(cut).doAction({0x81, 0x05}).showFrame());
    ActionList want = everyAction();
    want.pop_back();
    ASSERT_EQ(c.mainTimeline.frames[0].actions.size(), 1u);
    EXPECT_EQ(c.mainTimeline.frames[0].actions[0], want);
}

TEST(SwfContentTest, SpritesHaveTimelinesOfTheirOwn) {
    SwfWriter inner;
    SoundInfo looped;
    looped.loops = 3;
    looped.inPoint = 441;
    looped.outPoint = 44100;
    looped.noMultiple = true;
    looped.envelope = {{0, 0, 32768}, {22050, 32768, 0}};
    inner.label("walk").place(1, 1).startSound(7, looped).streamHead(22050);
    // The stream has data in the first and third frames and none in the second, so the blocks must
    // be joined across the gap.
    inner.streamBlock({1, 2, 3}).showFrame();
    inner.remove(1).label("rest").doActions({gotoPushed(0, "walk", true)}).showFrame();
    inner.streamBlock({4}).showFrame();
    inner.place(1, 1).label("after"); // not on a shown frame
    SwfWriter w;
    w.defineSound(7, SwfWriter::tone(100));
    w.defineShape(1, ShapeBuilder::rectangle(0, 0, 20, 20, kRed));
    w.defineSprite(5, inner).doInitAction(5, {everyAction()[0]});
    w.place(1, 5).showFrame();
    // The whole movie is read, not just its content, because sounds, labels and frame sounds are
    // kept beside the content.
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    const SwfContent& c = movie->content;
    const Sprite* sprite = characterAs<Sprite>(c, 5);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->declaredFrames, 3);
    const auto& frames = sprite->timeline.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].label, "walk");
    EXPECT_EQ(frames[1].label, "rest");
    EXPECT_FALSE(frames[2].label);
    ASSERT_EQ(frames[0].ops.size(), 1u);
    EXPECT_EQ(frames[0].ops[0].characterId, 1);
    EXPECT_EQ(frames[1].ops[0].kind, DisplayOpKind::Remove);
    EXPECT_TRUE(frames[2].ops.empty());
    EXPECT_EQ(frames[1].actions, (std::vector<ActionList>{{gotoPushed(0, "walk", true)}}));
    ASSERT_EQ(frames[0].sounds.size(), 1u);
    // A sound start stores a key into movie->sounds, and the character id 7 is found on the sound
    // itself.
    EXPECT_EQ(movie->sounds.at(frames[0].sounds[0].sound).id, 7);
    EXPECT_EQ(frames[0].sounds[0].info, looped);
    ASSERT_TRUE(sprite->timeline.streamSound);
    EXPECT_EQ(sprite->timeline.streamFirstFrame, 1);
    const SwfSound& stream = movie->sounds.at(*sprite->timeline.streamSound);
    // The 16-bit samples 1, 2, 3 and 4 are stored low byte first. blocks holds byte offsets, so
    // the second block starts at 3 * 2 = 6.
    EXPECT_EQ(stream.data, (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
    EXPECT_EQ(stream.blocks, (std::vector<std::size_t>{0, 6}));
    EXPECT_EQ(c.initActions.at(5), (ActionList{everyAction()[0]}));
    // The sprite's sounds and labels are its own, not the main timeline's.
    EXPECT_TRUE(movie->labels.empty());
    EXPECT_TRUE(movie->frameSounds.empty());
    EXPECT_FALSE(c.mainTimeline.streamSound);
}

TEST(SwfContentTest, MainTimelineSoundStartsKeepTheirWholeRecord) {
    SoundInfo stop;
    stop.stop = true;
    SoundInfo envelope;
    envelope.envelope = {{100, 1, 2}};
    envelope.loops = 65535;
    SwfWriter w;
    w.defineSound(1, SwfWriter::tone(10)).exportName(1, "Bell");
    // The second start names its sound by the export name given above, so both kept starts must
    // lead to the same sound.
    w.startSound(1, envelope).startSoundByName("Bell", stop).startSound(9).showFrame();
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    const auto& sounds = movie->content.mainTimeline.frames[0].sounds;
    ASSERT_EQ(sounds.size(), 2u); // sound 9 does not exist
    EXPECT_EQ(sounds[0].info, envelope);
    EXPECT_EQ(sounds[1].info, stop);
    EXPECT_EQ(sounds[0].sound, sounds[1].sound);
    // The stop is no start in the movie's own list.
    ASSERT_EQ(movie->frameSounds.size(), 1u);
    EXPECT_EQ(movie->frameSounds[0].sound, sounds[0].sound);
}

TEST(SwfContentTest, ButtonsKeepTheirStatesActionsAndSounds) {
    ButtonCharacter b;
    ButtonRecord up, hit;
    up.up = up.over = true;
    up.characterId = 1;
    up.depth = 1;
    up.matrix = Matrix{1, 0, 0, 1, 40, 40};
    up.colorTransform = ColorTransform{1, 0.5, 1, 1, 0, 0, 0, -128};
    up.blendMode = BlendMode::Screen;
    hit.down = hit.hitTest = true;
    hit.characterId = 2;
    hit.depth = 2;
    b.records = {up, hit};
    b.trackAsMenu = true;
    Action stop;
    stop.op = ActionOp::Stop;
    Action play;
    play.op = ActionOp::Play;
    b.actions = {{OverDownToOverUp, {stop}}, {IdleToOverUp | OverDownToIdle, {play, stop}}};

    SoundInfo once;
    once.noMultiple = true;
    SwfWriter w;
    w.defineShape(1, ShapeBuilder::rectangle(0, 0, 100, 100, kRed));
    w.defineShape(2, ShapeBuilder::rectangle(0, 0, 100, 100, kBlue));
    w.defineSound(3, SwfWriter::tone(10));
    // The four slots are idle, over-up, down and up. The first and last are empty, and the middle
    // two start sound 3, which is why soundIdle and soundUp are unset below.
    w.defineButton(4, b).defineButtonSound(4, {}, {3, once}, {3}, {});
    // The version 1 button has no menu flag and no blend modes, so the expected copy resets them.
    ButtonCharacter old = b;
    old.trackAsMenu = false;
    old.records[0].blendMode = BlendMode::Normal;
    // DefineButtonCxform gives every record one transform, without alpha.
    old.records[0].colorTransform.addA = 0;
    old.records[1].colorTransform = old.records[0].colorTransform;
    // One action list is all that version holds; the kept one has the condition OverDownToOverUp,
    // that is, a release over the button.
    old.actions.resize(1);
    w.defineButton(5, old, 1);
    const SwfContent c = readBack(w);
    const ButtonCharacter* two = characterAs<ButtonCharacter>(c, 4);
    const ButtonCharacter* one = characterAs<ButtonCharacter>(c, 5);
    ASSERT_TRUE(two && one);
    EXPECT_EQ(two->records, b.records);
    EXPECT_EQ(two->actions, b.actions);
    EXPECT_TRUE(two->trackAsMenu);
    ASSERT_TRUE(two->soundOverUp && two->soundDown);
    EXPECT_EQ(two->soundOverUp->info, once);
    EXPECT_EQ(two->soundDown->sound, two->soundOverUp->sound);
    EXPECT_FALSE(two->soundIdle);
    EXPECT_FALSE(two->soundUp);
    EXPECT_EQ(one->records, old.records);
    EXPECT_EQ(one->actions, old.actions);
}

TEST(SwfContentTest, VideoStreamsGatherTheirFramesFromAnyTimeline) {
    VideoStream v;
    // The declared count of 3 is kept as stored even though two frames arrive.
    v.frameCount = 3;
    v.width = 320;
    v.height = 240;
    v.deblocking = 2;
    v.smoothing = true;
    v.codec = static_cast<std::uint8_t>(VideoCodec::Vp6Alpha);
    SwfWriter inner;
    // The sprite carries frame 1 of a stream that the main timeline defines, so frames have to be
    // gathered by stream id across timelines.
    inner.videoFrame(1, 1, {4, 5}).showFrame();
    SwfWriter w;
    // Character 8 is not defined, so its frame must not end up in stream 1.
    w.defineVideoStream(1, v).videoFrame(1, 0, {1, 2, 3}).videoFrame(8, 0, {9});
    w.defineSprite(2, inner).showFrame();
    const SwfContent c = readBack(w);
    const VideoStream* got = characterAs<VideoStream>(c, 1);
    ASSERT_NE(got, nullptr);
    VideoStream want = v;
    want.frames = {{0, {1, 2, 3}}, {1, {4, 5}}};
    EXPECT_TRUE(*got == want);
}

TEST(SwfContentTest, TheNewerScriptModelIsNoted) {
    // Either the attribute flag or a doAbc record alone is enough to set the mark.
    EXPECT_FALSE(readBack(SwfWriter().fileAttributes(false)).newScriptModel);
    EXPECT_TRUE(readBack(SwfWriter().fileAttributes(true)).newScriptModel);
    EXPECT_TRUE(readBack(SwfWriter().doAbc({1, 2, 3})).newScriptModel);
}

} // namespace
} // namespace orvid::swf
