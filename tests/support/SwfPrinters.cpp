/*
 * Writes movie values as one line of text, in the form that GoogleTest looks for when it prints a
 * value in a failed check. The functions stand in the namespace of the types because they are
 * found by argument-dependent lookup. Larger values call the printers of their parts, so a line
 * style can contain a fill, and a fill its colour, matrix and gradient stops. Enums appear as
 * their numbers.
 */
#include "tests/support/SwfPrinters.h"

namespace orvid::swf {

// The conversion to int matters: an 8-bit channel streamed as it is would come out as a character.
void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a} << ")";
}

void PrintTo(const Matrix& m, std::ostream* os) {
    *os << "[" << m.a << " " << m.b << " " << m.c << " " << m.d << " | " << m.tx << " " << m.ty
        << "]";
}

void PrintTo(const ColorTransform& cx, std::ostream* os) {
    *os << "cx(*" << cx.mulR << "," << cx.mulG << "," << cx.mulB << "," << cx.mulA << " +"
        << cx.addR << "," << cx.addG << "," << cx.addB << "," << cx.addA << ")";
}

void PrintTo(const ShapeEdge& e, std::ostream* os) {
    *os << "(" << e.fromX << "," << e.fromY << ")";
    // Only curves show a control point, marked with "~". A straight edge might read (0,0)->(10,0)
    // f1/0 l2, with the two fills and then the line.
    if (e.curved) {
        *os << "~(" << e.controlX << "," << e.controlY << ")";
    }
    *os << "->(" << e.toX << "," << e.toY << ") f" << e.fill0 << "/" << e.fill1 << " l" << e.line;
}

void PrintTo(const GradientStop& s, std::ostream* os) {
    *os << int{s.ratio} << ":";
    PrintTo(s.color, os);
}

// Gradient and bitmap fields are printed whatever the kind, so two fills that differ only in a
// field their kind doesn't use still look different.
void PrintTo(const FillStyle& f, std::ostream* os) {
    *os << "fill{kind " << static_cast<int>(f.kind) << " ";
    PrintTo(f.color, os);
    *os << " ";
    PrintTo(f.matrix, os);
    *os << " spread " << static_cast<int>(f.gradient.spread) << " interp "
        << static_cast<int>(f.gradient.interpolation) << " focal " << f.gradient.focalPoint
        << " stops";
    for (const GradientStop& s : f.gradient.stops) {
        *os << " ";
        PrintTo(s, os);
    }
    *os << " bitmap " << f.bitmapId << (f.smoothed ? " smoothed" : " hard") << "}";
}

// The four flags run together as digits, in the order no horizontal scale, no vertical scale,
// pixel hinting, no close: 0010 means pixel hinting alone.
void PrintTo(const LineStyle& l, std::ostream* os) {
    *os << "line{" << l.width << " ";
    PrintTo(l.color, os);
    *os << " caps " << static_cast<int>(l.startCap) << "/" << static_cast<int>(l.endCap) << " join "
        << static_cast<int>(l.join) << " miter " << l.miterLimit << " flags " << l.noHorizontalScale
        << l.noVerticalScale << l.pixelHinting << l.noClose;
    if (l.fill) {
        *os << " ";
        PrintTo(*l.fill, os);
    }
    *os << "}";
}

// Optional fields are left out when unset, which tells an absent value from a zero: a ratio of 0
// prints " ratio 0", no ratio prints nothing.
void PrintTo(const DisplayOp& op, std::ostream* os) {
    *os << "op{kind " << static_cast<int>(op.kind) << " depth " << op.depth << " id "
        << op.characterId;
    if (op.matrix) {
        *os << " ";
        PrintTo(*op.matrix, os);
    }
    if (op.colorTransform) {
        *os << " ";
        PrintTo(*op.colorTransform, os);
    }
    if (op.ratio) {
        *os << " ratio " << *op.ratio;
    }
    if (op.name) {
        *os << " name " << *op.name;
    }
    if (op.clipDepth) {
        *os << " clip " << *op.clipDepth;
    }
    if (op.blendMode) {
        *os << " blend " << static_cast<int>(*op.blendMode);
    }
    *os << "}";
}

// The quotes make an empty label or target visible as ''.
void PrintTo(const Action& a, std::ostream* os) {
    *os << "action{" << static_cast<int>(a.op) << " frame " << a.frame << " label '" << a.label
        << "' target '" << a.target << "'" << (a.play ? " play" : "") << "}";
}

// Of the envelope only the number of points is shown, so infos that differ just in the points'
// values print alike.
void PrintTo(const SoundInfo& info, std::ostream* os) {
    *os << "info{" << (info.stop ? "stop " : "") << (info.noMultiple ? "no-multiple " : "")
        << "loops " << info.loops;
    if (info.inPoint) {
        *os << " in " << *info.inPoint;
    }
    if (info.outPoint) {
        *os << " out " << *info.outPoint;
    }
    *os << " envelope " << info.envelope.size() << "}";
}

void PrintTo(const TextRecord& r, std::ostream* os) {
    *os << "text{font " << r.fontId << " ";
    PrintTo(r.color, os);
    *os << " at " << r.x << "," << r.y << " height " << r.height << " glyphs";
    // Each glyph is its index and advance: "3+120" is glyph 3 with an advance of 120.
    for (const TextGlyph& g : r.glyphs) {
        *os << " " << g.index << "+" << g.advance;
    }
    *os << "}";
}

} // namespace orvid::swf
