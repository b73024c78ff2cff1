// The writer's character tags: shapes, morph shapes, bitmaps, fonts, texts and buttons.
#include "platform/swf/SwfBitWriter.h"
#include "platform/swf/SwfWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvid::swf {

namespace {

using Bytes = SwfWriter::Bytes;

// Fill and line colours carry an alpha byte only from shape version 3 on; in versions 1 and 2 the
// alpha held in the model is dropped.
bool rgbaVersion(int shapeVersion) {
    return shapeVersion >= 3;
}

void color(BitWriter& w, const Rgba& c, bool alpha) {
    if (alpha) {
        w.rgba(c);
    } else {
        w.rgb(c);
    }
}

// Maps a fill to its type byte. For bitmap fills bit 0x02 means unsmoothed, so a smoothed
// repeating bitmap gives 0x40 and an unsmoothed one 0x42.
std::uint8_t fillType(const FillStyle& f) {
    switch (f.kind) {
    case FillKind::Solid:
        return 0x00;
    case FillKind::LinearGradient:
        return 0x10;
    case FillKind::RadialGradient:
        return 0x12;
    case FillKind::FocalRadialGradient:
        return 0x13;
    case FillKind::RepeatingBitmap:
        return f.smoothed ? 0x40 : 0x42;
    case FillKind::ClippedBitmap:
        return f.smoothed ? 0x41 : 0x43;
    }
    return 0x00;
}

bool isGradient(const FillStyle& f) {
    return f.kind == FillKind::LinearGradient || f.kind == FillKind::RadialGradient ||
           f.kind == FillKind::FocalRadialGradient;
}

// The type byte comes first because it tells a reader which layout follows: a colour, a matrix
// with a gradient, or a bitmap id with a matrix. `version` is the shape version and here only
// decides whether colours carry alpha.
void writeFill(BitWriter& w, const FillStyle& f, int version) {
    const std::uint8_t type = fillType(f);
    w.u8(type);
    if (f.kind == FillKind::Solid) {
        color(w, f.color, rgbaVersion(version));
    } else if (isGradient(f)) {
        w.matrix(f.matrix);
        const Gradient& g = f.gradient;
        const int spread = g.spread == SpreadMode::Reflect  ? 1
                           : g.spread == SpreadMode::Repeat ? 2
                                                            : 0;
        const int interpolation = g.interpolation == InterpolationMode::Linear ? 1 : 0;
        // The stop count shares its byte with the spread and interpolation modes and has only four
        // bits, so a sixteenth stop would spill into the interpolation bits.
        if (g.stops.size() > 15) {
            throw std::invalid_argument("a gradient holds at most 15 stops");
        }
        // Spread sits in bits 6-7, interpolation in bits 4-5 and the count in bits 0-3. A
        // reflected gradient with linear interpolation and 3 stops gives 0x40 | 0x10 | 3 = 0x53.
        w.u8(static_cast<std::uint32_t>((spread << 6) | (interpolation << 4) |
                                        static_cast<int>(g.stops.size())));
        for (const GradientStop& s : g.stops) {
            w.u8(s.ratio);
            color(w, s.color, rgbaVersion(version));
        }
        if (type == 0x13) {
            // The focal point is a signed 8.8 number. Going through int16_t keeps the two's
            // complement pattern of a negative one: -0.5 becomes -128, stored as 0xFF80.
            w.u16(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(std::lround(g.focalPoint * 256))));
        }
    } else {
        w.u16(f.bitmapId);
        w.matrix(f.matrix);
    }
}

// Round caps are the zero case. The same two-bit value serves the start cap in the first flag byte
// and the end cap in the second, so the callers do the shifting.
std::uint8_t capBits(CapStyle c) {
    return c == CapStyle::None ? 1 : c == CapStyle::Square ? 2 : 0;
}

std::uint8_t joinBits(JoinStyle j) {
    return j == JoinStyle::Bevel ? 1 : j == JoinStyle::Miter ? 2 : 0;
}

// Writes the two flag bytes that only the newer line styles have. A square start cap (2), a miter
// join (2) and pixel hinting give a first byte of 0x80 | 0x20 | 0x01 = 0xA1.
void writeLineFlags(BitWriter& w, const LineStyle& l) {
    w.u8(static_cast<std::uint32_t>((capBits(l.startCap) << 6) | (joinBits(l.join) << 4) |
                                    (l.fill ? 0x08 : 0) | (l.noHorizontalScale ? 0x04 : 0) |
                                    (l.noVerticalScale ? 0x02 : 0) | (l.pixelHinting ? 0x01 : 0)));
    w.u8(static_cast<std::uint32_t>((l.noClose ? 0x04 : 0) | capBits(l.endCap)));
    // The miter limit is present only for a miter join, as 8.8 fixed point (3.0 is stored as 768).
    // Writing it for another join would shift everything after it.
    if (l.join == JoinStyle::Miter) {
        w.u16(static_cast<std::uint32_t>(std::lround(l.miterLimit * 256)));
    }
}

void writeLine(BitWriter& w, const LineStyle& l, int version) {
    w.u16(l.width);
    // Before version 4 a line is just a width and a colour, so caps, joins, scaling flags and a
    // line fill in the model are left out.
    if (version < 4) {
        color(w, l.color, rgbaVersion(version));
        return;
    }
    writeLineFlags(w, l);
    // Either a fill or a colour follows, not both. Flag 0x08 in writeLineFlags() is set from the
    // same test, so the two must stay in step.
    if (l.fill) {
        writeFill(w, *l.fill, version);
    } else {
        w.rgba(l.color);
    }
}

// Counts below 255 take one byte. In the extended form 255 is an escape followed by a 16-bit
// count, so 300 is written as 0xFF and then 300, and 255 itself has to use the escape too.
void styleCount(BitWriter& w, std::size_t n, bool extended) {
    if (n >= 0xFF && extended) {
        w.u8(0xFF);
        w.u16(static_cast<std::uint32_t>(n));
    } else if (n > 0xFF) {
        throw std::invalid_argument("too many styles for this shape version");
    } else {
        w.u8(static_cast<std::uint32_t>(n));
    }
}

// Fills come before lines, each list behind its own count. The order within a list matters, since
// edges refer to styles by their 1-based position in it.
void writeStyles(BitWriter& w, const ShapeStyleGroup& g, int version) {
    styleCount(w, g.fills.size(), version >= 2);
    for (const FillStyle& f : g.fills) {
        writeFill(w, f, version);
    }
    styleCount(w, g.lines.size(), true);
    for (const LineStyle& l : g.lines) {
        writeLine(w, l, version);
    }
}

/// Edge records in delta form: a style-change record wherever the pen jumps or the styles
/// change, then the edge; the mirror of the reader's absolute coordinates.
class EdgeWriter {
public:
    // `fillBits` and `lineBits` must equal the counts already written to the stream, because a
    // reader uses those to size each style index. With `styles` false no style index is written at
    // all.
    EdgeWriter(BitWriter& w, int fillBits, int lineBits, bool styles)
        : m_w(w), m_fillBits(fillBits), m_lineBits(lineBits), m_styles(styles) {}

    void edge(const ShapeEdge& e) {
        // The first edge gets an explicit move even when it starts at (0, 0). Later edges need one
        // only if they don't start where the last one ended.
        const bool move = e.fromX != m_x || e.fromY != m_y || m_first;
        const bool f0 = m_styles && e.fill0 != m_fill0;
        const bool f1 = m_styles && e.fill1 != m_fill1;
        const bool ln = m_styles && e.line != m_line;
        m_first = false;
        if (move || f0 || f1 || ln) {
            m_w.bits(0, 1);
            // The flags say which fields follow, and the fields must come in this order: move,
            // fill0, fill1, line. Only changed styles are written, so a reader keeps the previous
            // value of the rest.
            m_w.bits((ln ? 0x08 : 0) | (f1 ? 0x04 : 0) | (f0 ? 0x02 : 0) | (move ? 0x01 : 0), 5);
            if (move) {
                // A move stores the absolute position, not a delta from the pen. Both coordinates
                // share one width, so the larger need of the two decides it.
                const int n =
                    std::max(BitWriter::signedBits(e.fromX), BitWriter::signedBits(e.fromY));
                m_w.bits(static_cast<std::uint32_t>(n), 5);
                m_w.sbits(e.fromX, n);
                m_w.sbits(e.fromY, n);
            }
            if (f0) {
                m_w.bits(e.fill0, m_fillBits);
            }
            if (f1) {
                m_w.bits(e.fill1, m_fillBits);
            }
            if (ln) {
                m_w.bits(e.line, m_lineBits);
            }
            m_fill0 = e.fill0;
            m_fill1 = e.fill1;
            m_line = e.line;
        }
        if (e.curved) {
            // A curve is stored as two chained deltas: start to control point, then control point
            // to end. The subtraction is done in 64 bits so that far-apart 32-bit coordinates
            // can't overflow before deltaBits() checks them.
            const std::int64_t d[4] = {
                std::int64_t{e.controlX} - e.fromX, std::int64_t{e.controlY} - e.fromY,
                std::int64_t{e.toX} - e.controlX, std::int64_t{e.toY} - e.controlY};
            const int n = deltaBits({d[0], d[1], d[2], d[3]});
            // The first bit marks an edge record, the second a curve (0) or a straight line (1).
            // The width is stored less 2, which is why deltaBits() starts from 2.
            m_w.bits(1, 1);
            m_w.bits(0, 1);
            m_w.bits(static_cast<std::uint32_t>(n - 2), 4);
            for (std::int64_t v : d) {
                m_w.sbits(static_cast<std::int32_t>(v), n);
            }
        } else {
            const std::int64_t dx = std::int64_t{e.toX} - e.fromX;
            const std::int64_t dy = std::int64_t{e.toY} - e.fromY;
            const int n = deltaBits({dx, dy});
            m_w.bits(1, 1);
            m_w.bits(1, 1);
            m_w.bits(static_cast<std::uint32_t>(n - 2), 4);
            // A slanted line stores both deltas. A horizontal or vertical one stores a direction
            // bit and a single delta: (0, 200) gives direction 1 and 200. An edge of no length
            // falls in the horizontal case with a delta of 0.
            if (dx != 0 && dy != 0) {
                m_w.bits(1, 1);
                m_w.sbits(static_cast<std::int32_t>(dx), n);
                m_w.sbits(static_cast<std::int32_t>(dy), n);
            } else {
                m_w.bits(0, 1);
                m_w.bits(dx == 0 && dy != 0, 1);
                m_w.sbits(static_cast<std::int32_t>(dx != 0 ? dx : dy), n);
            }
        }
        m_x = e.toX;
        m_y = e.toY;
    }

    /// A new-styles record, then the group's styles and bit counts.
    void newStyles(const ShapeStyleGroup& g, int version) {
        // This is a style-change record with only the new-styles flag set. The pen stays where it
        // was, so the next edge adds a move only if it starts elsewhere.
        m_w.bits(0, 1);
        m_w.bits(0x10, 5);
        writeStyles(m_w, g, version);
        // The old widths applied up to this record; the indices that follow are sized by the new
        // group's lists, so the members and the stream change together here.
        m_fillBits = BitWriter::unsignedBits(g.fills.size());
        m_lineBits = BitWriter::unsignedBits(g.lines.size());
        m_w.bits(static_cast<std::uint32_t>(m_fillBits), 4);
        m_w.bits(static_cast<std::uint32_t>(m_lineBits), 4);
        // Indices now point into the new lists, so the remembered selection is cleared. The next
        // edge then selects its styles again even if its numbers equal those of the previous
        // group.
        m_fill0 = m_fill1 = m_line = 0;
    }

    void end() {
        // Six zero bits are a style-change record with no flags, which ends the shape. Aligning
        // afterwards lets the next structure begin on a whole byte.
        m_w.bits(0, 6);
        m_w.align();
    }

private:
    // Gives one width that fits each delta of an edge. The 4-bit field holds the width less 2, so
    // 15 + 2 = 17 bits is the most it can express; a longer edge throws, and the caller has to
    // split it.
    static int deltaBits(std::initializer_list<std::int64_t> values) {
        int n = 2;
        for (std::int64_t v : values) {
            n = std::max(n, BitWriter::signedBits(v));
        }
        if (n > 17) {
            throw std::invalid_argument("edge longer than an edge record holds");
        }
        return n;
    }

    BitWriter& m_w;
    int m_fillBits, m_lineBits;
    bool m_styles;
    std::int32_t m_x = 0, m_y = 0;
    std::uint16_t m_fill0 = 0, m_fill1 = 0, m_line = 0;
    // True until the first edge is written; it forces that edge's move.
    bool m_first = true;
};

/// A SHAPE: bit counts, then the edges under `fills` fill and `lines` line styles.
void writeShape(BitWriter& w, const std::vector<ShapeEdge>& edges, std::size_t fills,
                std::size_t lines, bool styles) {
    const int fillBits = styles ? BitWriter::unsignedBits(fills) : 0;
    const int lineBits = styles ? BitWriter::unsignedBits(lines) : 0;
    w.bits(static_cast<std::uint32_t>(fillBits), 4);
    w.bits(static_cast<std::uint32_t>(lineBits), 4);
    EdgeWriter ew(w, fillBits, lineBits, styles);
    for (const ShapeEdge& e : edges) {
        ew.edge(e);
    }
    ew.end();
}

// Writes the start and end values side by side under one type byte. That type, and the bitmap id,
// come from the start style alone, so both styles should be of the same kind.
void writeMorphFill(BitWriter& w, const FillStyle& s, const FillStyle& e) {
    const std::uint8_t type = fillType(s);
    w.u8(type);
    if (s.kind == FillKind::Solid) {
        w.rgba(s.color);
        w.rgba(e.color);
    } else if (isGradient(s)) {
        w.matrix(s.matrix);
        w.matrix(e.matrix);
        // Stops are written in pairs, so the lists must be equally long. The count has a whole
        // byte here, hence 255 rather than the 15 of a plain gradient.
        if (s.gradient.stops.size() != e.gradient.stops.size() || s.gradient.stops.size() > 255) {
            throw std::invalid_argument("morph gradients pair their stops");
        }
        w.u8(static_cast<std::uint32_t>(s.gradient.stops.size()));
        for (std::size_t i = 0; i < s.gradient.stops.size(); ++i) {
            w.u8(s.gradient.stops[i].ratio);
            w.rgba(s.gradient.stops[i].color);
            w.u8(e.gradient.stops[i].ratio);
            w.rgba(e.gradient.stops[i].color);
        }
        if (type == 0x13) {
            for (double f : {s.gradient.focalPoint, e.gradient.focalPoint}) {
                w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(f * 256))));
            }
        }
    } else {
        w.u16(s.bitmapId);
        w.matrix(s.matrix);
        w.matrix(e.matrix);
    }
}

void writeMorphLine(BitWriter& w, const LineStyle& s, const LineStyle& e, int version) {
    w.u16(s.width);
    w.u16(e.width);
    if (version >= 2) {
        writeLineFlags(w, s);
        if (s.fill) {
            // If only the start line has a fill, it is paired with itself and doesn't change
            // during the morph. The flags, too, come from the start style.
            writeMorphFill(w, *s.fill, e.fill ? *e.fill : *s.fill);
            return;
        }
    }
    w.rgba(s.color);
    w.rgba(e.color);
}

// Bytes in a stored row, rounded up to a multiple of 4. In format 3 a width of 5 gives 5 bytes and
// so 8; in format 4 a width of 3 gives 6 bytes and also 8.
std::size_t rowBytes(int format, int width) {
    const std::size_t raw = static_cast<std::size_t>(width) * (format == 3   ? 1
                                                               : format == 4 ? 2
                                                                             : 4);
    return (raw + 3) / 4 * 4;
}

} // namespace

// The size after the push is the new style's 1-based index; 0 is left free to mean no style. The
// index counts within the current group only, so it is of no use after newStyles().
std::uint16_t ShapeBuilder::fill(const FillStyle& f) {
    m_shape.groups.back().fills.push_back(f);
    return static_cast<std::uint16_t>(m_shape.groups.back().fills.size());
}

std::uint16_t ShapeBuilder::line(const LineStyle& l) {
    m_shape.groups.back().lines.push_back(l);
    return static_cast<std::uint16_t>(m_shape.groups.back().lines.size());
}

ShapeBuilder& ShapeBuilder::newStyles() {
    m_shape.groups.emplace_back();
    // Indices from the previous group would name other styles, or none, in the new one. The pen is
    // kept, so drawing can go on from the same point.
    m_fill0 = m_fill1 = m_line = 0;
    return *this;
}

ShapeBuilder& ShapeBuilder::use(std::uint16_t fill0, std::uint16_t fill1, std::uint16_t line) {
    m_fill0 = fill0;
    m_fill1 = fill1;
    m_line = line;
    return *this;
}

// Moves the pen only. The bounds grow in addEdge(), so a move that no edge follows leaves them
// unchanged.
ShapeBuilder& ShapeBuilder::moveTo(std::int32_t x, std::int32_t y) {
    m_x = x;
    m_y = y;
    return *this;
}

void ShapeBuilder::cover(std::int32_t x, std::int32_t y) {
    SwfRect& b = m_shape.bounds;
    // The first point replaces the default bounds instead of extending them; otherwise a shape far
    // from the origin would have bounds reaching back to it.
    if (m_empty) {
        b = SwfRect{x, x, y, y};
        m_empty = false;
    }
    b.xMin = std::min(b.xMin, x);
    b.xMax = std::max(b.xMax, x);
    b.yMin = std::min(b.yMin, y);
    b.yMax = std::max(b.yMax, y);
}

// Callers fill in the end point and, for a curve, the control point; the start and the styles come
// from the builder's state. Moving the pen to the end is what chains successive edges.
ShapeBuilder& ShapeBuilder::addEdge(ShapeEdge e) {
    e.fromX = m_x;
    e.fromY = m_y;
    e.fill0 = m_fill0;
    e.fill1 = m_fill1;
    e.line = m_line;
    cover(m_x, m_y);
    if (e.curved) {
        // A quadratic curve stays inside the triangle of its three points, so covering the control
        // point is enough, though the bounds may be wider than the curve itself.
        cover(e.controlX, e.controlY);
    }
    cover(e.toX, e.toY);
    m_shape.groups.back().edges.push_back(e);
    return moveTo(e.toX, e.toY);
}

ShapeBuilder& ShapeBuilder::lineTo(std::int32_t x, std::int32_t y) {
    ShapeEdge e;
    e.toX = x;
    e.toY = y;
    return addEdge(e);
}

ShapeBuilder& ShapeBuilder::curveTo(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                    std::int32_t y) {
    ShapeEdge e;
    e.controlX = cx;
    e.controlY = cy;
    e.toX = x;
    e.toY = y;
    e.curved = true;
    return addEdge(e);
}

ShapeBuilder& ShapeBuilder::rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // The last edge returns to the start, so the outline is closed and the pen is left at (x, y).
    return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).lineTo(x, y);
}

std::vector<ShapeEdge> ShapeBuilder::edges() const {
    std::vector<ShapeEdge> all;
    for (const ShapeStyleGroup& g : m_shape.groups) {
        all.insert(all.end(), g.edges.begin(), g.edges.end());
    }
    return all;
}

FillStyle ShapeBuilder::solid(Rgba c) {
    FillStyle f;
    f.color = c;
    return f;
}

LineStyle ShapeBuilder::stroke(std::uint16_t width, Rgba c) {
    LineStyle l;
    l.width = width;
    l.color = c;
    return l;
}

Shape ShapeBuilder::rectangle(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              Rgba c) {
    ShapeBuilder b;
    // The fill goes in as fill1, the style on the right of an edge. With y pointing down, the
    // interior of a clockwise rectangle lies to the right of each edge; as fill0 the colour would
    // belong to the outside.
    b.use(0, b.fill(solid(c))).rect(x, y, w, h);
    return b.shape();
}

SwfWriter& SwfWriter::defineShape(std::uint16_t id, const Shape& shape, int version) {
    static constexpr std::uint16_t kCodes[] = {2, 22, 32, 83};
    // At least one group is needed because the first one's styles are part of the tag's fixed
    // layout, even if its lists are empty.
    if (version < 1 || version > 4 || shape.groups.empty()) {
        throw std::invalid_argument("DefineShape 1 to 4 with a style group");
    }
    BitWriter w;
    w.u16(id);
    w.rect(shape.bounds);
    // Version 4 adds a second rectangle for the edges without their strokes, then a flags byte.
    // The builder's bounds ignore line width, so the same rectangle is written twice.
    if (version >= 4) {
        w.rect(shape.bounds);
        w.u8(0);
    }
    const ShapeStyleGroup& first = shape.groups.front();
    writeStyles(w, first, version);
    int fillBits = BitWriter::unsignedBits(first.fills.size());
    int lineBits = BitWriter::unsignedBits(first.lines.size());
    w.bits(static_cast<std::uint32_t>(fillBits), 4);
    w.bits(static_cast<std::uint32_t>(lineBits), 4);
    EdgeWriter ew(w, fillBits, lineBits, true);
    // The first group's styles were written above; each later group is introduced by a new-styles
    // record. One EdgeWriter runs through all the groups, so the pen position carries over between
    // them.
    for (std::size_t g = 0; g < shape.groups.size(); ++g) {
        if (g > 0) {
            ew.newStyles(shape.groups[g], version);
        }
        for (const ShapeEdge& e : shape.groups[g].edges) {
            ew.edge(e);
        }
    }
    ew.end();
    return tag(kCodes[version - 1], w.finish(), true);
}

// The layout is bounds, an offset, paired styles, start edges and end edges. Only the counts of
// edges and styles are checked here; gradient stops are checked in writeMorphFill().
SwfWriter& SwfWriter::defineMorphShape(std::uint16_t id, const MorphShape& m, int version) {
    if (m.startEdges.size() != m.endEdges.size() || m.startFills.size() != m.endFills.size() ||
        m.startLines.size() != m.endLines.size()) {
        throw std::invalid_argument("a morph shape's start and end pair one to one");
    }
    BitWriter w;
    w.u16(id);
    w.rect(m.startBounds);
    w.rect(m.endBounds);
    if (version >= 2) {
        w.rect(m.startBounds);
        w.rect(m.endBounds);
        w.u8(0);
    }
    // Holds the place of the offset to the end edges, which isn't known until the styles and start
    // edges have been written.
    const std::size_t offsetAt = w.size();
    w.u32(0);
    styleCount(w, m.startFills.size(), true);
    for (std::size_t i = 0; i < m.startFills.size(); ++i) {
        writeMorphFill(w, m.startFills[i], m.endFills[i]);
    }
    styleCount(w, m.startLines.size(), true);
    for (std::size_t i = 0; i < m.startLines.size(); ++i) {
        writeMorphLine(w, m.startLines[i], m.endLines[i], version);
    }
    w.align();
    writeShape(w, m.startEdges, m.startFills.size(), m.startLines.size(), true);
    // The offset counts from just after its own four bytes. It must be patched before the end
    // edges are added, while the current size is still their start.
    w.patch32(offsetAt, static_cast<std::uint32_t>(w.size() - (offsetAt + 4)));
    // The end edges carry no styles: each takes those of the start edge it is paired with.
    writeShape(w, m.endEdges, 0, 0, false);
    return tag(version >= 2 ? 84 : 46, w.finish(), true);
}

SwfWriter& SwfWriter::jpegTables(const Bytes& tables) {
    return tag(8, tables, true);
}

SwfWriter& SwfWriter::defineBitmap(std::uint16_t id, const Bitmap& b) {
    BitWriter w;
    w.u16(id);
    switch (b.format) {
    case BitmapFormat::Jpeg:
        w.bytes(b.data);
        // Non-empty tables only select the tag code here. They go into the movie through
        // jpegTables(), and the image data can't be decoded without them.
        return tag(b.jpegTables.empty() ? 21 : 6, w.finish(), true);
    case BitmapFormat::JpegAlpha:
        // The size of the colour data tells a reader where the alpha plane begins, as both are
        // stored back to back.
        w.u32(static_cast<std::uint32_t>(b.data.size()));
        // A non-zero deblocking value adds an 8.8 field (0.5 is stored as 128) and changes the tag
        // code below. Both tests must agree, or a reader would take the field for image data.
        if (b.deblocking != 0) {
            w.u16(static_cast<std::uint32_t>(std::lround(b.deblocking * 256)));
        }
        w.bytes(b.data);
        w.bytes(b.alphaData);
        return tag(b.deblocking != 0 ? 90 : 35, w.finish(), true);
    case BitmapFormat::Lossless:
    case BitmapFormat::LosslessAlpha:
        w.u8(static_cast<std::uint32_t>(b.losslessFormat));
        w.u16(static_cast<std::uint32_t>(b.width));
        w.u16(static_cast<std::uint32_t>(b.height));
        if (b.losslessFormat == 3) {
            // The colour count is stored less one so that a full table of 256 fits a byte.
            w.u8(static_cast<std::uint32_t>(b.colorTableSize - 1));
        }
        w.bytes(b.data);
        return tag(b.format == BitmapFormat::LosslessAlpha ? 36 : 20, w.finish(), true);
    }
    return *this;
}

SwfWriter& SwfWriter::defineBitsLossless(std::uint16_t id, int format, int width, int height,
                                         const Bytes& pixels, const Bytes& colorTable, bool alpha) {
    const std::size_t pixel = format == 3 ? 1 : format == 4 ? 2 : 4;
    if (pixels.size() !=
        pixel * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("pixels do not match the bitmap's size");
    }
    // The colour table goes in front of the rows and is compressed with them as one block. It
    // isn't padded itself; only the rows are.
    Bytes raw = colorTable;
    const std::size_t row = rowBytes(format, width);
    for (int y = 0; y < height; ++y) {
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y * width * pixel);
        raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(width * pixel));
        // Zero bytes fill the row up to a multiple of 4. Three one-byte pixels get one byte of
        // padding.
        raw.resize(raw.size() + row - width * pixel, 0);
    }
    Bitmap b;
    b.format = alpha ? BitmapFormat::LosslessAlpha : BitmapFormat::Lossless;
    b.losslessFormat = format;
    b.width = width;
    b.height = height;
    b.colorTableSize = static_cast<int>(colorTable.size() / (alpha ? 4 : 3));
    b.data = deflate(raw);
    return defineBitmap(id, b);
}

SwfWriter& SwfWriter::defineFont(std::uint16_t id, const Font& font, int version) {
    std::vector<Bytes> glyphs;
    for (const Glyph& g : font.glyphs) {
        BitWriter gw;
        // Glyphs are encoded with one fill and no lines, so an edge can select fill 0 or 1. A
        // glyph without edges still takes 2 bytes: the bit counts and the end record.
        writeShape(gw, g.edges, 1, 0, true);
        glyphs.push_back(gw.finish());
    }
    BitWriter w;
    w.u16(id);
    if (version == 1) {
        // Offsets count from the start of the offset table, so the first one equals the table's
        // size and gives a reader the glyph count. Three glyphs of 10 bytes give 6, 16 and 26.
        std::size_t at = glyphs.size() * 2;
        for (const Bytes& g : glyphs) {
            w.u16(static_cast<std::uint32_t>(at));
            at += g.size();
        }
        for (const Bytes& g : glyphs) {
            w.bytes(g);
        }
        return tag(10, w.finish(), true);
    }
    std::size_t total = 0;
    for (const Bytes& g : glyphs) {
        total += g.size();
    }
    // The largest offset is that of the code table, after all the glyphs. If it doesn't fit 16
    // bits, every offset is written in 32, and flag 0x08 says so.
    const bool wide = (glyphs.size() + 1) * 2 + total > 0xFFFF;
    const std::size_t width = wide ? 4 : 2;
    w.u8((font.hasLayout ? 0x80 : 0) | (wide ? 0x08 : 0) | 0x04 | (font.italic ? 0x02 : 0) |
         (font.bold ? 0x01 : 0));
    w.u8(0); // language
    w.u8(static_cast<std::uint32_t>(font.name.size()));
    w.bytes(Bytes(font.name.begin(), font.name.end()));
    w.u16(static_cast<std::uint32_t>(glyphs.size()));
    // The table has one entry more than there are glyphs, the last pointing at the codes. Two
    // glyphs of 10 and 12 bytes with narrow offsets give 6, 16 and 28.
    std::size_t at = (glyphs.size() + 1) * width;
    auto offset = [&](std::size_t v) {
        if (wide) {
            w.u32(static_cast<std::uint32_t>(v));
        } else {
            w.u16(static_cast<std::uint32_t>(v));
        }
    };
    for (const Bytes& g : glyphs) {
        offset(at);
        at += g.size();
    }
    offset(at); // the code table
    for (const Bytes& g : glyphs) {
        w.bytes(g);
    }
    // Codes are matched to glyphs by position, so this loop, the glyph data and the advances below
    // must all keep the font's order. Flag 0x04 above announces the 16-bit codes.
    for (const Glyph& g : font.glyphs) {
        w.u16(g.code);
    }
    if (font.hasLayout) {
        w.u16(static_cast<std::uint32_t>(font.ascent));
        w.u16(static_cast<std::uint32_t>(font.descent));
        w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(font.leading)));
        for (const Glyph& g : font.glyphs) {
            w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(g.advance))));
        }
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            // The layout needs one bounds rectangle per glyph; empty ones keep the structure
            // complete.
            w.rect({});
        }
        w.u16(0); // no kerning
    }
    return tag(version == 3 ? 75 : 48, w.finish(), true);
}

SwfWriter& SwfWriter::defineFontInfo(std::uint16_t id, const Font& font, int version) {
    BitWriter w;
    w.u16(id);
    w.u8(static_cast<std::uint32_t>(font.name.size()));
    w.bytes(Bytes(font.name.begin(), font.name.end()));
    // The italic, bold and wide-code bits sit elsewhere than in defineFont()'s flag byte, so the
    // two expressions can't be shared.
    w.u8((font.italic ? 0x04 : 0) | (font.bold ? 0x02 : 0) | 0x01);
    if (version == 2) {
        w.u8(0);
    }
    for (const Glyph& g : font.glyphs) {
        w.u16(g.code);
    }
    return tag(version == 2 ? 62 : 13, w.finish(), true);
}

SwfWriter& SwfWriter::defineText(std::uint16_t id, const StaticText& text, int version) {
    // One index width and one advance width apply to the whole tag and are written before the
    // first record, so all the glyphs have to be measured beforehand.
    int glyphBits = 0, advanceBits = 0;
    for (const TextRecord& r : text.records) {
        for (const TextGlyph& g : r.glyphs) {
            glyphBits = std::max(glyphBits, BitWriter::unsignedBits(g.index));
            advanceBits = std::max(advanceBits, BitWriter::signedBits(g.advance));
        }
    }
    BitWriter w;
    w.u16(id);
    w.rect(text.bounds);
    w.matrix(text.matrix);
    w.u8(static_cast<std::uint32_t>(glyphBits));
    w.u8(static_cast<std::uint32_t>(advanceBits));
    const TextRecord* last = nullptr;
    // Where a reader's pen stands after the glyphs so far. A record that starts there needs no x:
    // after advances of 100 and 120 from 0, a record at 220 omits it.
    std::int64_t x = 0;
    for (const TextRecord& r : text.records) {
        if (r.glyphs.size() > 255) {
            throw std::invalid_argument("a text record holds at most 255 glyphs");
        }
        // A record states only what differs from the one before. Font and height share a flag, so
        // a change in either writes both.
        const bool font = !last || r.fontId != last->fontId || r.height != last->height;
        const bool colour = !last || r.color != last->color;
        const bool hasX = r.x != x;
        const bool hasY = last ? r.y != last->y : r.y != 0;
        w.u8(0x80 | (font ? 0x08 : 0) | (colour ? 0x04 : 0) | (hasY ? 0x02 : 0) |
             (hasX ? 0x01 : 0));
        if (font) {
            w.u16(r.fontId);
        }
        if (colour) {
            color(w, r.color, version >= 2);
        }
        if (hasX) {
            w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(r.x)));
        }
        if (hasY) {
            w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(r.y)));
        }
        if (font) {
            // The height belongs to the font flag but comes after the colour and the offsets,
            // hence the second test.
            w.u16(r.height);
        }
        w.u8(static_cast<std::uint32_t>(r.glyphs.size()));
        x = r.x;
        for (const TextGlyph& g : r.glyphs) {
            w.bits(g.index, glyphBits);
            w.sbits(g.advance, advanceBits);
            x += g.advance;
        }
        w.align();
        last = &r;
    }
    // A zero byte where a record's flags would stand, with 0x80 clear, ends the list.
    w.u8(0);
    return tag(version >= 2 ? 33 : 11, w.finish(), true);
}

SwfWriter& SwfWriter::defineEditText(std::uint16_t id, const EditText& e) {
    // The layout block is all or nothing: one value away from its default brings in all five
    // fields.
    const bool layout =
        e.align != EditTextAlign::Left || e.leftMargin || e.rightMargin || e.indent || e.leading;
    BitWriter w;
    w.u16(id);
    w.rect(e.bounds);
    // Each optional field below is written under the same condition as its flag here, and in a
    // fixed order. The colour is unconditional, so 0x04 is set in every case.
    w.u8((!e.initialText.empty() ? 0x80 : 0) | (e.wordWrap ? 0x40 : 0) | (e.multiline ? 0x20 : 0) |
         (e.password ? 0x10 : 0) | (e.readOnly ? 0x08 : 0) | 0x04 | (e.maxLength ? 0x02 : 0) |
         (e.fontId ? 0x01 : 0));
    w.u8((!e.fontClass.empty() ? 0x80 : 0) | (e.autoSize ? 0x40 : 0) | (layout ? 0x20 : 0) |
         (e.noSelect ? 0x10 : 0) | (e.border ? 0x08 : 0) | (e.html ? 0x02 : 0) |
         (e.useOutlines ? 0x01 : 0));
    if (e.fontId) {
        w.u16(*e.fontId);
    }
    if (!e.fontClass.empty()) {
        w.string(e.fontClass);
    }
    // The height goes with either way of naming a font; without one it is left out.
    if (e.fontId || !e.fontClass.empty()) {
        w.u16(e.height);
    }
    w.rgba(e.color);
    if (e.maxLength) {
        w.u16(static_cast<std::uint32_t>(e.maxLength));
    }
    if (layout) {
        w.u8(static_cast<std::uint32_t>(e.align));
        w.u16(e.leftMargin);
        w.u16(e.rightMargin);
        w.u16(e.indent);
        w.u16(static_cast<std::uint16_t>(e.leading));
    }
    w.string(e.variableName);
    if (!e.initialText.empty()) {
        w.string(e.initialText);
    }
    return tag(37, w.finish(), true);
}

SwfWriter& SwfWriter::defineButton(std::uint16_t id, const ButtonCharacter& button, int version) {
    BitWriter w;
    w.u16(id);
    std::size_t offsetAt = 0;
    if (version >= 2) {
        w.u8(button.trackAsMenu ? 1 : 0);
        offsetAt = w.size();
        // Holds the place of the offset to the actions. It stays 0 when the button has none.
        w.u16(0);
    }
    for (const ButtonRecord& r : button.records) {
        // Normal blending is expressed by leaving the field out, and flag 0x20 tells a reader
        // whether the byte is there.
        const bool blend = version >= 2 && r.blendMode != BlendMode::Normal;
        w.u8((blend ? 0x20 : 0) | (r.hitTest ? 0x08 : 0) | (r.down ? 0x04 : 0) |
             (r.over ? 0x02 : 0) | (r.up ? 0x01 : 0));
        w.u16(r.characterId);
        w.u16(r.depth);
        w.matrix(r.matrix);
        if (version >= 2) {
            w.colorTransform(r.colorTransform, true);
            if (blend) {
                w.u8(static_cast<std::uint32_t>(r.blendMode));
            }
        }
    }
    w.u8(0);
    if (version < 2) {
        // The older form has a single action list without conditions, so those of the first action
        // are dropped. A button without actions still gets an empty list.
        w.bytes(
            actionBytes(button.actions.empty() ? ActionList{} : button.actions.front().actions));
        tag(7, w.finish(), true);
        // The colour transform needs a tag of its own in this form, written after the button it
        // refers to, and only if it differs from the default.
        if (!button.records.empty() && button.records.front().colorTransform != ColorTransform{}) {
            BitWriter cx;
            cx.u16(id);
            cx.colorTransform(button.records.front().colorTransform, false);
            tag(23, cx.finish());
        }
        return *this;
    }
    if (!button.actions.empty()) {
        // The offset counts from the field itself, not from after it as in a morph shape. A button
        // without records has the field at 3 and a size of 6, which gives 3.
        w.patch16(offsetAt, static_cast<std::uint32_t>(w.size() - offsetAt));
    }
    for (std::size_t i = 0; i < button.actions.size(); ++i) {
        const ButtonAction& a = button.actions[i];
        const Bytes actions = actionBytes(a.actions);
        const bool last = i + 1 == button.actions.size();
        // The distance to the next entry: the actions plus 4 bytes for this field and the
        // conditions, so 10 bytes of actions give 14. On the last entry 0 ends the list.
        w.u16(last ? 0 : static_cast<std::uint32_t>(actions.size() + 4));
        w.u8(a.conditions & 0xFF);
        w.u8((a.conditions >> 8) & 0x01);
        w.bytes(actions);
    }
    return tag(34, w.finish(), true);
}

} // namespace orvid::swf
