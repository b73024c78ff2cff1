/*
 * Turns the bit-packed shape data of three tag families into style lists and edges. Style readers
 * run first and fill whole lists or give up; then readRecords walks the edge records with a pen
 * and the current style choice, and hands each finished edge to an EdgeSink. ShapeSink can open
 * new style groups on the way, while FixedStylesSink serves morphs and glyphs, whose styles are
 * settled beforehand. All of them share the caller's Budget, which can end the reading before the
 * data does. Morph shapes run the record loop twice and then pair the two edge lists.
 */
#include "platform/swf/SwfShapes.h"

#include "platform/swf/SwfRecords.h"

#include <algorithm>
#include <limits>

namespace orvid::swf {

namespace {

// The most stops a gradient of the format holds; morph gradients, which count theirs in a
// whole byte, keep no more than that either.
constexpr std::size_t kMaxStops = 15;

// The sum is made in 64 bits because a signed 32-bit overflow would be undefined before the clamp
// could act: 2147483000 plus 1000 gives 2147483647.
std::int32_t offset(std::int32_t v, std::int32_t delta) {
    // A hostile shape may move its pen past the 32-bit range; it stays at the edge instead.
    const std::int64_t sum = static_cast<std::int64_t>(v) + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Adds in 64 bits so that two far coordinates can't overflow. The division rounds toward zero: 0
// and -3 give -1.
std::int32_t midpoint(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
}

// Signed 8.8 fixed point, held within the gradient's circle: a raw 128 gives 0.5, and a raw 384
// would be 1.5 and becomes 1.0.
double focalPoint(ByteReader& r) {
    return std::clamp(r.s16() / 256.0, -1.0, 1.0);
}

// The callers pass two bits, so the unassigned value 3 can arrive; it falls back to Round, as 0
// does.
CapStyle capStyle(unsigned v) {
    return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round;
}

// Value 3 falls back to Round here too, and so no miter limit is read for it.
JoinStyle joinStyle(unsigned v) {
    return v == 1 ? JoinStyle::Bevel : v == 2 ? JoinStyle::Miter : JoinStyle::Round;
}

// The head byte packs spread, interpolation and stop count: 0x53 means Reflect, Linear and three
// stops. Four bits of count can't exceed 15, so no further cap is needed. False means that the
// data ended or the budget refused a stop; `g` may then hold part of the stops, and callers drop
// it.
bool readGradient(ByteReader& r, bool rgba, bool focal, Gradient& g, Budget& budget) {
    const std::uint8_t head = r.u8();
    const int spread = head >> 6;
    g.spread = spread == 1   ? SpreadMode::Reflect
               : spread == 2 ? SpreadMode::Repeat
                             : SpreadMode::Pad;
    g.interpolation =
        ((head >> 4) & 3) == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
    const int count = head & 0x0F;
    for (int i = 0; i < count; ++i) {
        GradientStop stop;
        stop.ratio = r.u8();
        stop.color = rgba ? readRgba(r) : readRgb(r);
        if (r.failed() || !budget.push(g.stops, stop)) {
            return false;
        }
    }
    // The focal point follows the stops, and just the focal type has one; reading it for another
    // type would eat into the next style.
    if (focal) {
        g.focalPoint = focalPoint(r);
    }
    return !r.failed();
}

// Colours carry alpha from version 3 on. An unknown type has to fail the whole list: styles have
// no length field, so there is no way to find where the next one begins.
bool readFill(ByteReader& r, int version, FillStyle& f, Budget& budget) {
    const std::uint8_t type = r.u8();
    const bool rgba = version >= 3;
    switch (type) {
    case 0x00:
        f.kind = FillKind::Solid;
        f.color = rgba ? readRgba(r) : readRgb(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10   ? FillKind::LinearGradient
                 : type == 0x12 ? FillKind::RadialGradient
                                : FillKind::FocalRadialGradient;
        f.matrix = readMatrix(r);
        if (!readGradient(r, rgba, type == 0x13, f.gradient, budget)) {
            return false;
        }
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = (type & 1) ? FillKind::ClippedBitmap : FillKind::RepeatingBitmap;
        // The low bit tells clipped from repeating and the next one turns smoothing off: 0x41 is
        // clipped and smoothed, 0x42 repeating and unsmoothed.
        f.smoothed = type < 0x42;
        f.bitmapId = r.u16();
        f.matrix = readMatrix(r);
        break;
    default:
        return false;
    }
    return !r.failed();
}

// The flag bytes that LINESTYLE2 and MORPHLINESTYLE2 share; true when a fill follows.
bool readLineFlags(ByteReader& r, LineStyle& l) {
    // As an example, 0x28 in the first byte means a round start cap, a miter join and a fill that
    // follows.
    const std::uint8_t a = r.u8();
    const std::uint8_t b = r.u8();
    l.startCap = capStyle(a >> 6);
    l.join = joinStyle((a >> 4) & 3);
    l.noHorizontalScale = (a & 0x04) != 0;
    l.noVerticalScale = (a & 0x02) != 0;
    l.pixelHinting = (a & 0x01) != 0;
    l.noClose = (b & 0x04) != 0;
    l.endCap = capStyle(b & 3);
    // The limit is in the data just for miter joins, so the join has to be decoded before it. It
    // is 8.8 fixed point: 0x0300 is 3.0.
    if (l.join == JoinStyle::Miter) {
        l.miterLimit = r.u16() / 256.0;
    }
    return (a & 0x08) != 0;
}

// Before version 4 a line is a width and a colour. From version 4 flag bytes come in between, and
// a whole fill style may stand in place of the colour.
bool readLine(ByteReader& r, int version, LineStyle& l, Budget& budget) {
    l.width = r.u16();
    if (version < 4) {
        l.color = version >= 3 ? readRgba(r) : readRgb(r);
        return !r.failed();
    }
    if (readLineFlags(r, l)) {
        FillStyle fill;
        if (!readFill(r, version, fill, budget)) {
            return false;
        }
        l.fill = std::move(fill);
    } else {
        l.color = readRgba(r);
    }
    return !r.failed();
}

// A byte of 0xFF announces a 16-bit count after it. Where `extended` is false, as for the fills of
// version 1, 0xFF is simply 255 styles.
std::size_t styleCount(ByteReader& r, bool extended) {
    std::size_t n = r.u8();
    if (n == 0xFF && extended) {
        n = r.u16();
    }
    return n;
}

// Fills come before lines, each list with its own count. On failure `g` is half filled, so callers
// read into a local group and keep it only on success.
bool readStyles(ByteReader& r, int version, ShapeStyleGroup& g, Budget& budget) {
    const std::size_t fills = styleCount(r, version >= 2);
    for (std::size_t i = 0; i < fills; ++i) {
        FillStyle f;
        if (!readFill(r, version, f, budget) || !budget.push(g.fills, std::move(f))) {
            return false;
        }
    }
    const std::size_t lines = styleCount(r, true);
    for (std::size_t i = 0; i < lines; ++i) {
        LineStyle l;
        if (!readLine(r, version, l, budget) || !budget.push(g.lines, std::move(l))) {
            return false;
        }
    }
    return !r.failed();
}

/// Where the edge records of a shape go.
class EdgeSink {
public:
    virtual ~EdgeSink() = default;
    /// Reads a new-styles block into a new group and gives its bit counts; false to stop.
    virtual bool newStyles(ByteReader& r, int& fillBits, int& lineBits) = 0;
    // The highest fill number that a record may select at present. Ask again after newStyles, as
    // the current group may have changed.
    [[nodiscard]] virtual std::size_t fillCount() const = 0;
    [[nodiscard]] virtual std::size_t lineCount() const = 0;
    /// Keeps an edge; false to stop.
    virtual bool edge(const ShapeEdge& e) = 0;
};

// SHAPERECORDs up to the end record, the data's end or the sink's refusal.
void readRecords(ByteReader& r, int fillBits, int lineBits, EdgeSink& sink) {
    // Pen and selected styles persist from record to record. Each edge takes a copy, so a style
    // change affects later edges and not those already handed over.
    std::int32_t x = 0, y = 0;
    std::uint16_t fill0 = 0, fill1 = 0, line = 0;
    // Style numbers count from 1 and 0 means none. With two fills in the group, 2 stays 2 and 3
    // becomes 0, so kept edges never point past their list.
    auto checked = [](std::uint32_t index, std::size_t count) {
        return static_cast<std::uint16_t>(index <= count ? index : 0);
    };
    for (;;) {
        // A leading 0 bit marks a style change or the end record, which is the one with all five
        // flags clear.
        if (r.bits(1) == 0) {
            const std::uint32_t flags = r.bits(5);
            if (r.failed() || flags == 0) {
                return;
            }
            // A move gives the new pen position itself, not a distance from the old one.
            if (flags & 0x01) {
                const int n = static_cast<int>(r.bits(5));
                x = r.sbits(n);
                y = r.sbits(n);
            }
            // The selections stand before any new styles in the data and use the old bit widths,
            // so they are read now and checked later, once it is known which group they refer to.
            const std::uint32_t newFill0 = (flags & 0x02) ? r.bits(fillBits) : 0;
            const std::uint32_t newFill1 = (flags & 0x04) ? r.bits(fillBits) : 0;
            const std::uint32_t newLine = (flags & 0x08) ? r.bits(lineBits) : 0;
            if (r.failed()) {
                return;
            }
            // A new group has its own styles: what the old one selected means nothing there,
            // and what this record selects is taken to name the new group's styles.
            if (flags & 0x10) {
                if (!sink.newStyles(r, fillBits, lineBits)) {
                    return;
                }
                fill0 = fill1 = line = 0;
            }
            if (flags & 0x02) {
                fill0 = checked(newFill0, sink.fillCount());
            }
            if (flags & 0x04) {
                fill1 = checked(newFill1, sink.fillCount());
            }
            if (flags & 0x08) {
                line = checked(newLine, sink.lineCount());
            }
            continue;
        }
        const bool straight = r.bits(1) != 0;
        // The stored width is two less than the real one: 0 means 2 bits and 15 means 17.
        const int n = static_cast<int>(r.bits(4)) + 2;
        ShapeEdge e;
        e.fromX = x;
        e.fromY = y;
        if (straight) {
            std::int32_t dx = 0, dy = 0;
            // A set bit means both deltas follow. Otherwise one more bit picks the axis, 1 for
            // vertical and 0 for horizontal, and the other delta stays 0.
            if (r.bits(1)) {
                dx = r.sbits(n);
                dy = r.sbits(n);
            } else if (r.bits(1)) {
                dy = r.sbits(n);
            } else {
                dx = r.sbits(n);
            }
            e.toX = offset(x, dx);
            e.toY = offset(y, dy);
        } else {
            e.curved = true;
            // The control point is relative to the pen, the end point to the control point. From x
            // 100, deltas of 50 and -20 give a control at 150 and an end at 130.
            e.controlX = offset(x, r.sbits(n));
            e.controlY = offset(y, r.sbits(n));
            e.toX = offset(e.controlX, r.sbits(n));
            e.toY = offset(e.controlY, r.sbits(n));
        }
        // Checked before the sink sees the edge, so one whose bits ran out is dropped rather than
        // kept with made-up values.
        if (r.failed()) {
            return;
        }
        e.fill0 = fill0;
        e.fill1 = fill1;
        e.line = line;
        if (!sink.edge(e)) {
            return;
        }
        x = e.toX;
        y = e.toY;
    }
}

// Adds edges to the newest group of the shape. The counts and edge() call back() on the groups, so
// the shape must already hold one when the sink is first used; readShape adds it beforehand.
class ShapeSink final : public EdgeSink {
public:
    ShapeSink(Shape& shape, int version, Budget& budget)
        : m_shape(shape), m_version(version), m_budget(budget) {}

    // The group is read into a local and added last, after the bit counts are known good. On
    // refusal the shape and both widths are as they were, and the edges read so far stay.
    bool newStyles(ByteReader& r, int& fillBits, int& lineBits) override {
        ShapeStyleGroup g;
        if (!m_budget.room(m_shape.groups) || !readStyles(r, m_version, g, m_budget)) {
            return false;
        }
        const std::uint8_t bits = r.u8();
        if (r.failed()) {
            return false;
        }
        fillBits = bits >> 4;
        lineBits = bits & 0x0F;
        m_shape.groups.push_back(std::move(g));
        return true;
    }
    [[nodiscard]] std::size_t fillCount() const override {
        return m_shape.groups.back().fills.size();
    }
    [[nodiscard]] std::size_t lineCount() const override {
        return m_shape.groups.back().lines.size();
    }
    bool edge(const ShapeEdge& e) override { return m_budget.push(m_shape.groups.back().edges, e); }

private:
    Shape& m_shape;
    int m_version;
    Budget& m_budget;
};

// Edges under styles given elsewhere: a morph's, whose styles come first, and a glyph's, whose
// one fill is implied.
class FixedStylesSink final : public EdgeSink {
public:
    FixedStylesSink(std::vector<ShapeEdge>& edges, std::size_t fills, std::size_t lines,
                    Budget& budget)
        : m_edges(edges), m_fills(fills), m_lines(lines), m_budget(budget) {}

    // There is nowhere to put further styles here, so a record that brings some ends the list;
    // edges already kept remain.
    bool newStyles(ByteReader&, int&, int&) override { return false; }
    [[nodiscard]] std::size_t fillCount() const override { return m_fills; }
    [[nodiscard]] std::size_t lineCount() const override { return m_lines; }
    bool edge(const ShapeEdge& e) override { return m_budget.push(m_edges, e); }

private:
    std::vector<ShapeEdge>& m_edges;
    std::size_t m_fills, m_lines;
    Budget& m_budget;
};

// Start and end values alternate field by field, while the kind, the smoothing and the bitmap id
// are read once and given to both.
bool readMorphFill(ByteReader& r, FillStyle& start, FillStyle& end, Budget& budget) {
    const std::uint8_t type = r.u8();
    switch (type) {
    case 0x00:
        start.kind = end.kind = FillKind::Solid;
        start.color = readRgba(r);
        end.color = readRgba(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        start.kind = end.kind = type == 0x10   ? FillKind::LinearGradient
                                : type == 0x12 ? FillKind::RadialGradient
                                               : FillKind::FocalRadialGradient;
        start.matrix = readMatrix(r);
        end.matrix = readMatrix(r);
        const int count = r.u8();
        for (int i = 0; i < count; ++i) {
            GradientStop s, e;
            s.ratio = r.u8();
            s.color = readRgba(r);
            e.ratio = r.u8();
            e.color = readRgba(r);
            if (r.failed()) {
                return false;
            }
            // Stops past the fifteenth are still read, because the fields behind them would be
            // misplaced otherwise, but they aren't stored. With a count of 20, five pairs are
            // passed over.
            if (static_cast<std::size_t>(i) < kMaxStops &&
                !(budget.push(start.gradient.stops, s) && budget.push(end.gradient.stops, e))) {
                return false;
            }
        }
        if (type == 0x13) {
            start.gradient.focalPoint = focalPoint(r);
            end.gradient.focalPoint = focalPoint(r);
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        start.kind = end.kind = (type & 1) ? FillKind::ClippedBitmap : FillKind::RepeatingBitmap;
        start.smoothed = end.smoothed = type < 0x42;
        start.bitmapId = end.bitmapId = r.u16();
        start.matrix = readMatrix(r);
        end.matrix = readMatrix(r);
        break;
    default:
        return false;
    }
    return !r.failed();
}

// Both widths come first. From version 2 on, caps, joins and the other flags are stored once; they
// are read into `start` and copied to `end`.
bool readMorphLine(ByteReader& r, int version, LineStyle& start, LineStyle& end, Budget& budget) {
    start.width = r.u16();
    end.width = r.u16();
    if (version >= 2 && readLineFlags(r, start)) {
        // Copying the whole of `start` would also overwrite the end width that has just been read,
        // so that is set aside and put back.
        const std::uint16_t endWidth = end.width;
        end = start;
        end.width = endWidth;
        FillStyle s, e;
        if (!readMorphFill(r, s, e, budget)) {
            return false;
        }
        start.fill = std::move(s);
        end.fill = std::move(e);
        return true;
    }
    if (version >= 2) {
        const std::uint16_t endWidth = end.width;
        end = start;
        end.width = endWidth;
    }
    start.color = readRgba(r);
    end.color = readRgba(r);
    return !r.failed();
}

// A straight edge paired with a curve becomes the same line as a curve.
void asCurve(ShapeEdge& e) {
    // A control point halfway along keeps the curve on the line: (0, 0) to (100, 40) gets its
    // control at (50, 20). Edges that are curves already are left alone.
    if (!e.curved) {
        e.curved = true;
        e.controlX = midpoint(e.fromX, e.toX);
        e.controlY = midpoint(e.fromY, e.toY);
    }
}

} // namespace

std::optional<Shape> readShape(ByteReader& r, int version, Budget& budget) {
    Shape shape;
    shape.bounds = readRect(r);
    if (version >= 4) {
        readRect(r); // the edges' bounds, without the strokes
        r.u8();      // winding and stroke-scaling hints
    }
    ShapeStyleGroup first;
    if (!budget.room(shape.groups) || !readStyles(r, version, first, budget)) {
        return std::nullopt;
    }
    // Has to be in the shape before the sink runs, which looks up its counts and edge list there.
    shape.groups.push_back(std::move(first));
    const std::uint8_t bits = r.u8();
    if (r.failed()) {
        return std::nullopt;
    }
    ShapeSink sink(shape, version, budget);
    readRecords(r, bits >> 4, bits & 0x0F, sink);
    return shape;
}

std::optional<MorphShape> readMorphShape(std::span<const std::uint8_t> body, int version,
                                         Budget& budget) {
    ByteReader r(body);
    MorphShape m;
    m.startBounds = readRect(r);
    m.endBounds = readRect(r);
    if (version >= 2) {
        readRect(r);
        readRect(r);
        r.u8();
    }
    // The offset counts from the end of this field, which is why the position is taken after
    // reading it. If the field ends at byte 20, an offset of 100 means byte 120 of `body`.
    const std::uint32_t endOffset = r.u32();
    const std::size_t endAt = r.position() + endOffset;
    const std::size_t fills = styleCount(r, true);
    for (std::size_t i = 0; i < fills; ++i) {
        FillStyle s, e;
        if (!readMorphFill(r, s, e, budget) || !budget.push(m.startFills, std::move(s)) ||
            !budget.push(m.endFills, std::move(e))) {
            return std::nullopt;
        }
    }
    const std::size_t lines = styleCount(r, true);
    for (std::size_t i = 0; i < lines; ++i) {
        LineStyle s, e;
        if (!readMorphLine(r, version, s, e, budget) || !budget.push(m.startLines, std::move(s)) ||
            !budget.push(m.endLines, std::move(e))) {
            return std::nullopt;
        }
    }
    const std::uint8_t bits = r.u8();
    if (r.failed()) {
        return std::nullopt;
    }
    // The same style counts limit both edge lists, and startFills and endFills grow together, so a
    // number valid for one side is valid for the other.
    FixedStylesSink start(m.startEdges, fills, lines, budget);
    readRecords(r, bits >> 4, bits & 0x0F, start);
    // Moves to a whole byte, so that position() below marks where the next shape would begin.
    r.alignBits();
    // The end edges stand where the offset says; an offset past the data leaves them right
    // after the start edges, where writers put them.
    ByteReader endReader(endOffset != 0 && endAt < body.size() ? body.subspan(endAt)
                                                               : body.subspan(r.position()));
    const std::uint8_t endBits = endReader.u8();
    FixedStylesSink end(m.endEdges, fills, lines, budget);
    readRecords(endReader, endBits >> 4, endBits & 0x0F, end);

    // Each start edge needs a partner, so the longer list loses its tail: 5 and 4 edges leave 4
    // pairs.
    const std::size_t n = std::min(m.startEdges.size(), m.endEdges.size());
    m.startEdges.resize(n);
    m.endEdges.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        ShapeEdge& s = m.startEdges[i];
        ShapeEdge& e = m.endEdges[i];
        if (s.curved != e.curved) {
            asCurve(s);
            asCurve(e);
        }
        // A pair is drawn with one set of styles, so the start edge's choice replaces whatever the
        // end records selected.
        e.fill0 = s.fill0;
        e.fill1 = s.fill1;
        e.line = s.line;
    }
    return m;
}

// With one fill and no lines allowed, fill 1 is kept, and higher fill numbers and all line numbers
// become 0. Data that ends before the bit counts gives an empty outline.
std::vector<ShapeEdge> readGlyphShape(ByteReader& r, Budget& budget) {
    std::vector<ShapeEdge> edges;
    const std::uint8_t bits = r.u8();
    if (r.failed()) {
        return edges;
    }
    FixedStylesSink sink(edges, 1, 0, budget);
    readRecords(r, bits >> 4, bits & 0x0F, sink);
    return edges;
}

} // namespace orvid::swf
