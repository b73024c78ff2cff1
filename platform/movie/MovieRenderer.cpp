/*
 * Draws the player's current display list with Cairo, straight into the pixel buffer of the image
 * it is given. The public class hands over to Impl, whose render paints the background and then
 * walks the timeline through drawList and drawObject, passing down a matrix, a chain of colour
 * transforms and a nesting level. Each object goes to the drawing method for its kind of
 * character, which sets the matrix and the source and appends paths against one budget shared by
 * the frame. Masks become Cairo clips. Bitmap surfaces are cached between frames and point into
 * pixels they do not copy.
 */
#include "platform/movie/MovieRenderer.h"

#include "platform/movie/FontFaces.h"
#include "platform/movie/MatrixMath.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvid::movie {

namespace {

// Deeper trees than this are not drawn; the player already stops sprites nesting further.
constexpr int kMaxLevel = 64;
// Cairo's image surfaces end at this size on either side.
constexpr int kMaxSurfaceSide = 32767;
// Stops added between two stops of a gradient that mixes in linear light.
constexpr int kLinearSteps = 8;
// What one frame may draw, in path segments (a stroked one counts as ten, for Cairo strokes
// cost that much more than fills): a hostile movie of millions of edges is drawn as far as
// this reaches, and the frame stays a fraction of a second.
constexpr std::size_t kFrameBudget = 400000;
constexpr std::size_t kStrokeWeight = 10;
// Text boxes keep two pixels free on each side.
constexpr double kGutter = 40;

/// The colour transforms in force, innermost first.
struct Tint {
    const swf::ColorTransform* transform;
    const Tint* outer;
};

// An exact comparison with a default-made transform. drawObject leaves such transforms out of the
// chain, so an untinted bitmap keeps a null chain and uses the shared surface instead of getting a
// copy of its own.
bool identity(const swf::ColorTransform& c) {
    return c == swf::ColorTransform{};
}

// Scales, rounds down, then adds: 200 with mul 0.5 and add 20 gives 120. The tiny 1e-9 keeps a
// product such as 100 * 0.29, which doubles hold as just under 29, from falling to 28. Clamping
// comes before the cast because a double outside the range of the byte has no defined conversion.
std::uint8_t channel(double value, double mul, int add) {
    const double v = std::floor(value * mul + 1e-9) + add;
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Works on straight colours, not premultiplied ones. Each link clamps before the next acts, so the
// order matters: red 200 with an inner add of 100 stops at 255, and an outer mul of 0.5 makes it
// 127, where the other order would give 200.
swf::Rgba tinted(swf::Rgba c, const Tint* tint) {
    for (const Tint* t = tint; t; t = t->outer) {
        const swf::ColorTransform& x = *t->transform;
        c = {channel(c.r, x.mulR, x.addR), channel(c.g, x.mulG, x.addG),
             channel(c.b, x.mulB, x.addB), channel(c.a, x.mulA, x.addA)};
    }
    return c;
}

// The raw bytes of every transform, innermost first, make the key. Each link adds the same number
// of bytes, so chains of different length cannot share a key, and the copy stays good after the
// chain itself is gone.
std::string tintKey(const Tint* tint) {
    std::string key;
    for (const Tint* t = tint; t; t = t->outer) {
        key.append(reinterpret_cast<const char*>(t->transform), sizeof(swf::ColorTransform));
    }
    return key;
}

cairo_matrix_t toCairo(const swf::Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Scales by s about the origin, then moves by tx and ty. Text uses it to bring a glyph from font
// units to its pen position, so the move is in the units of the text and is not scaled.
swf::Matrix translateScale(double tx, double ty, double s) {
    return {s, 0, 0, s, tx, ty};
}

void setSource(cairo_t* cr, swf::Rgba c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Appends to Cairo's current path without clearing it, so several paths can be gathered before one
// fill. The points are turned into device space by the matrix in force at this moment; changing
// the matrix later does not move them.
void emitPath(cairo_t* cr, const Path& path) {
    double lx = 0, ly = 0;
    for (const auto& s : path) {
        switch (s.kind) {
        case PathSegment::Move:
            cairo_move_to(cr, s.x, s.y);
            break;
        case PathSegment::Line:
            cairo_line_to(cr, s.x, s.y);
            break;
        case PathSegment::Curve:
            // The quadratic curve as the cubic Cairo draws: control points two thirds of the
            // way from each end towards the quadratic's control point.
            cairo_curve_to(cr, lx + 2.0 / 3.0 * (s.cx - lx), ly + 2.0 / 3.0 * (s.cy - ly),
                           s.x + 2.0 / 3.0 * (s.cx - s.x), s.y + 2.0 / 3.0 * (s.cy - s.y), s.x,
                           s.y);
            break;
        case PathSegment::Close:
            cairo_close_path(cr);
            break;
        }
        if (s.kind != PathSegment::Close) {
            lx = s.x;
            ly = s.y;
        } else {
            // Closing takes the pen back to the start of the contour, which the segment itself
            // does not tell, so Cairo is asked for it. Without this a curve right after a close
            // would bend from the wrong point.
            double x = 0, y = 0;
            cairo_get_current_point(cr, &x, &y);
            lx = x;
            ly = y;
        }
    }
}

// Takes and returns values from 0 to 1, as does its inverse below. The short straight piece near
// black belongs to the sRGB curve.
double srgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

void addStop(cairo_pattern_t* p, double offset, swf::Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      c.a / 255.0);
}

// Pad leaves the switch and shares the last return with any value outside the enumeration, so an
// odd value still gives a gradient that ends in its outer colours.
cairo_extend_t extendOf(swf::SpreadMode m) {
    switch (m) {
    case swf::SpreadMode::Reflect:
        return CAIRO_EXTEND_REFLECT;
    case swf::SpreadMode::Repeat:
        return CAIRO_EXTEND_REPEAT;
    case swf::SpreadMode::Pad:
        break;
    }
    return CAIRO_EXTEND_PAD;
}

cairo_line_cap_t capOf(swf::CapStyle c) {
    switch (c) {
    case swf::CapStyle::None:
        return CAIRO_LINE_CAP_BUTT;
    case swf::CapStyle::Square:
        return CAIRO_LINE_CAP_SQUARE;
    case swf::CapStyle::Round:
        break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(swf::JoinStyle j) {
    switch (j) {
    case swf::JoinStyle::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case swf::JoinStyle::Miter:
        return CAIRO_LINE_JOIN_MITER;
    case swf::JoinStyle::Round:
        break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

/// The operator of a blend mode, when Cairo has one (Subtract and Invert it has not).
std::optional<cairo_operator_t> operatorOf(swf::BlendMode m, bool inLayer) {
    switch (m) {
    case swf::BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case swf::BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case swf::BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case swf::BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case swf::BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case swf::BlendMode::Add:
        return CAIRO_OPERATOR_ADD;
    case swf::BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case swf::BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case swf::BlendMode::Layer:
        return CAIRO_OPERATOR_OVER;
    // These two cut into the layer they are drawn in; outside one there is nothing to cut.
    case swf::BlendMode::Alpha:
        // Multiplies what the layer holds by the alpha of the object's picture. Cairo applies this
        // operator over the whole clip, so the layer is also emptied where the object has drawn
        // nothing.
        return inLayer ? std::optional(CAIRO_OPERATOR_DEST_IN) : std::nullopt;
    case swf::BlendMode::Erase:
        return inLayer ? std::optional(CAIRO_OPERATOR_DEST_OUT) : std::nullopt;
    default:
        return std::nullopt;
    }
}

/// The code points of UTF-8 text; a broken sequence counts as one replacement character.
std::vector<std::uint32_t> codePoints(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte asks for, or -1 when it cannot start
        // a sequence. For the bytes C3 A9, n is 1, cp starts as 3, and adding the six low bits of
        // A9 gives E9.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        std::uint32_t cp = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
        // The length is checked before the loop reads ahead, so a sequence cut off by the end of
        // the text is broken rather than read past it.
        bool ok = n >= 0 && i + static_cast<std::size_t>(std::max(n, 0)) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on by one byte only, so the byte that broke the sequence is looked at afresh:
            // C3 41 gives the replacement character and then the letter A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

// The reverse of codePoints for one code point, since Cairo's text calls take UTF-8. U+20AC, for
// example, becomes E2 82 AC. Values from codePoints have at most 21 bits, which is what the
// four-byte form holds.
std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

/// The text of an HTML edit text without its markup: breaks for paragraphs and line breaks,
/// the common entities decoded.
std::string plainText(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const auto end = html.find('>', i);
            // A tag with no closing bracket gives an empty name here, and the rest of the text is
            // dropped with it below.
            std::string tag(html.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1));
            for (auto& ch : tag) {
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            // The prefix test catches "br", "br/" and "br /" alike. Only the closing tags of
            // paragraphs and list items break the line, so "<p>a</p><p>b</p>" becomes a, a break
            // and b.
            if (tag.rfind("br", 0) == 0 || tag == "/p" || tag == "/li") {
                out += '\n';
            }
            i = end == std::string_view::npos ? html.size() : end + 1;
            continue;
        }
        if (html[i] == '&') {
            static constexpr std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},
                {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
            bool matched = false;
            for (const auto& [name, ch] : entities) {
                // The scan goes on behind the whole entity and never reads its own output, so
                // "&amp;lt;" becomes "&lt;" and is not decoded a second time. An ampersand that
                // starts none of these names is kept as it stands.
                if (html.substr(i, name.size()) == name) {
                    out += ch;
                    i += name.size();
                    matched = true;
                    break;
                }
            }
            if (matched) {
                continue;
            }
        }
        out += html[i++];
    }
    // The last closing tag leaves a break with nothing after it, which would otherwise add an
    // empty line to the box.
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

} // namespace

// Holds references to the player and its library, so both must outlive it. Everything that draws
// shares cr, the budget and pixelsPerTwip, which render sets for each frame; the drawing methods
// may be called only from within render.
struct MovieRenderer::Impl {
    MoviePlayer& player;
    MovieLibrary& library;
    swf::SwfRect stage;
    swf::Rgba background;
    // Set only while render runs and null between frames.
    cairo_t* cr = nullptr;
    // Device pixels per stage unit. A twip is a twentieth of a pixel, hence 0.05 at natural size;
    // render replaces it with the scale of the frame being drawn. stroke uses it for lines that do
    // not scale.
    double pixelsPerTwip = 0.05;
    std::size_t budget = kFrameBudget;

    // The surface does not own the memory it draws from. In plain it points at the library's
    // pixels, which must not move or go while the entry lives; in tintedBitmaps it points at the
    // vector beside it, which must not be resized once the surface exists.
    struct CachedSurface {
        cairo_surface_t* surface = nullptr;
        std::vector<std::uint32_t> pixels; // for tinted copies
        // Set when a tinted copy is asked for during a frame. render clears it before drawing and
        // drops the copies still unmarked afterwards; entries of plain do not use it.
        bool used = false;
    };
    std::map<std::uint16_t, CachedSurface> plain;
    std::map<std::pair<std::uint16_t, std::string>, CachedSurface> tintedBitmaps;

    // What is needed to apply a mask again after Cairo's state has been restored. The matrix is
    // that of the list holding the mask, not of the mask itself, and clipDepth is the last depth
    // the mask covers.
    struct Clip {
        const PlacedObject* mask;
        swf::Matrix matrix;
        std::uint16_t clipDepth;
        int level;
    };

    Impl(MoviePlayer& p, swf::SwfRect s, swf::Rgba bg)
        : player(p), library(p.library()), stage(s), background(bg) {}

    // Runs before the members are destroyed, so the surfaces go while the pixel vectors they point
    // into still exist.
    ~Impl() {
        for (auto& [id, c] : plain) {
            cairo_surface_destroy(c.surface);
        }
        for (auto& [key, c] : tintedBitmaps) {
            cairo_surface_destroy(c.surface);
        }
    }

    /// Adds a path to the one being built, while the frame's drawing budget lasts.
    bool append(const Path& path, std::size_t weight = 1) {
        const std::size_t cost = path.size() * weight;
        if (cost > budget) {
            return false;
        }
        budget -= cost;
        emitPath(cr, path);
        return true;
    }

    // Replaces Cairo's matrix rather than adding to it, so callers pass the full product from
    // shape to device. The check comes first because a matrix Cairo cannot invert puts the context
    // into a lasting error state; on false the caller must skip its drawing.
    bool setMatrix(const swf::Matrix& m) {
        if (!usable(m)) {
            return false;
        }
        const cairo_matrix_t c = toCairo(m);
        cairo_set_matrix(cr, &c);
        return true;
    }

    // --- sources ------------------------------------------------------------------------------

    static void tintGroup(cairo_pattern_t* group, const Tint* tint) {
        cairo_surface_t* s = nullptr;
        if (cairo_pattern_get_surface(group, &s) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
            return;
        }
        // Cairo must finish its pending drawing before the pixels are touched directly, and be
        // told afterwards that they changed; otherwise it may work from what it held before.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; data && y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
            for (int x = 0; x < w; ++x) {
                // Where the picture is empty it stays empty: a transform tints what is drawn.
                if (row[x] >> 24) {
                    row[x] = tintPixel(row[x], tint);
                }
            }
        }
        cairo_surface_mark_dirty(s);
    }

    // Returns a surface that stays owned by the cache, so callers must not destroy it, or null
    // when the bitmap is missing or too large. Without a tint all users share one surface over the
    // library's pixels; with one, each chain of transforms gets its own copy.
    cairo_surface_t* bitmapSurface(std::uint16_t id, const Tint* tint) {
        const Image* image = library.bitmap(id);
        if (!image || image->width > kMaxSurfaceSide || image->height > kMaxSurfaceSide) {
            return nullptr;
        }
        auto wrap = [&](std::uint32_t* pixels) {
            return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                       CAIRO_FORMAT_ARGB32, image->width,
                                                       image->height, image->width * 4);
        };
        if (!tint) {
            CachedSurface& c = plain[id];
            if (!c.surface) {
                // Cairo's call wants a writable pointer. The cast holds only because these
                // surfaces serve as sources and are never drawn on.
                c.surface = wrap(const_cast<std::uint32_t*>(image->pixels.data()));
            }
            return c.surface;
        }
        CachedSurface& c = tintedBitmaps[{id, tintKey(tint)}];
        c.used = true;
        if (!c.surface) {
            c.pixels = image->pixels;
            for (auto& px : c.pixels) {
                px = tintPixel(px, tint);
            }
            c.surface = wrap(c.pixels.data());
        }
        return c.surface;
    }

    // Cairo's pixels are premultiplied but transforms act on straight colours, so the pixel is
    // divided by its alpha, tinted and multiplied again. Alpha 128 with red 64 is a straight red
    // of 128; if mulA of 0.5 then brings alpha to 64, the stored red becomes 32.
    static std::uint32_t tintPixel(std::uint32_t px, const Tint* tint) {
        const std::uint32_t a = px >> 24;
        auto straight = [a](std::uint32_t v) {
            // Zero alpha would divide by zero, so such a pixel counts as black. The limit of 255
            // catches pixels whose colour is larger than their alpha.
            return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a);
        };
        swf::Rgba c{static_cast<std::uint8_t>(straight((px >> 16) & 0xFF)),
                    static_cast<std::uint8_t>(straight((px >> 8) & 0xFF)),
                    static_cast<std::uint8_t>(straight(px & 0xFF)), static_cast<std::uint8_t>(a)};
        c = tinted(c, tint);
        auto pre = [&c](std::uint8_t v) {
            return (static_cast<std::uint32_t>(v) * c.a + 127) / 255;
        };
        return (static_cast<std::uint32_t>(c.a) << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) |
               pre(c.b);
    }

    // Builds a pattern the caller must destroy, or returns null when there are no stops. Colours
    // are tinted stop by stop, before any mixing.
    cairo_pattern_t* gradient(const swf::FillStyle& f, const Tint* tint) {
        const auto& stops = f.gradient.stops;
        // Drawn on a unit square: Cairo's image back end loses gradients whose own
        // coordinates run into the thousands once they repeat.
        auto inverse = inverted(multiply(f.matrix, swf::Matrix{16384, 0, 0, 16384, 0, 0}));
        if (stops.empty()) {
            return nullptr;
        }
        if (!inverse) {
            // A gradient squeezed to nothing: what is left of it is its last colour.
            const swf::Rgba c = tinted(stops.back().color, tint);
            return cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        }
        cairo_pattern_t* p = nullptr;
        if (f.kind == swf::FillKind::LinearGradient) {
            p = cairo_pattern_create_linear(-1, 0, 1, 0);
        } else {
            // The focus is kept just inside the unit circle, since a radial pattern no longer
            // covers the plane when it starts on the edge or beyond. A value that is not finite is
            // replaced first because clamp would let NaN through.
            const double focal =
                f.kind == swf::FillKind::FocalRadialGradient
                    ? std::clamp(std::isfinite(f.gradient.focalPoint) ? f.gradient.focalPoint : 0.0,
                                 -0.99, 0.99)
                    : 0.0;
            p = cairo_pattern_create_radial(focal, 0, 0, 0, 0, 1);
        }
        const bool linearLight = f.gradient.interpolation == swf::InterpolationMode::Linear;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            const swf::Rgba c = tinted(stops[i].color, tint);
            const double at = stops[i].ratio / 255.0;
            // Two stops at the same ratio form a hard edge, with nothing to mix between them.
            // Cairo keeps stops of equal offset in the order they were added.
            if (linearLight && i > 0 && stops[i].ratio > stops[i - 1].ratio) {
                // Cairo mixes in sRGB; stops between the two, mixed in linear light, bring it
                // close to the linear-light gradient.
                const swf::Rgba p0 = tinted(stops[i - 1].color, tint);
                const double from = stops[i - 1].ratio / 255.0;
                // k runs from 1 to 7, as the two ends are stops of their own. Halfway from black
                // to white, at k = 4, the mix gives 188 where plain sRGB mixing would give about
                // 128. Alpha is mixed evenly, for it is not a light value.
                for (int k = 1; k < kLinearSteps; ++k) {
                    const double t = double(k) / kLinearSteps;
                    auto mix = [t](std::uint8_t a, std::uint8_t b) {
                        const double l =
                            srgbToLinear(a / 255.0) * (1 - t) + srgbToLinear(b / 255.0) * t;
                        return static_cast<std::uint8_t>(std::lround(linearToSrgb(l) * 255));
                    };
                    addStop(p, from + (at - from) * t,
                            {mix(p0.r, c.r), mix(p0.g, c.g), mix(p0.b, c.b),
                             static_cast<std::uint8_t>(std::lround(p0.a + (c.a - p0.a) * t))});
                }
            }
            addStop(p, at, c);
        }
        cairo_pattern_set_extend(p, extendOf(f.gradient.spread));
        const cairo_matrix_t m = toCairo(*inverse);
        cairo_pattern_set_matrix(p, &m);
        return p;
    }

    /// Makes the fill the source; false when there is nothing to paint with.
    bool setFill(const swf::FillStyle& f, const Tint* tint) {
        switch (f.kind) {
        case swf::FillKind::Solid:
            setSource(cr, tinted(f.color, tint));
            return true;
        case swf::FillKind::LinearGradient:
        case swf::FillKind::RadialGradient:
        case swf::FillKind::FocalRadialGradient: {
            cairo_pattern_t* p = gradient(f, tint);
            if (!p) {
                return false;
            }
            cairo_set_source(cr, p);
            // The context holds its own reference by now, so this gives up only the one made here.
            cairo_pattern_destroy(p);
            return true;
        }
        case swf::FillKind::RepeatingBitmap:
        case swf::FillKind::ClippedBitmap: {
            cairo_surface_t* s = bitmapSurface(f.bitmapId, tint);
            // Takes shape units back to bitmap pixels, as a pattern matrix must. A fill matrix
            // without an inverse leaves nothing to paint.
            auto inverse = inverted(f.matrix);
            if (!s || !inverse) {
                return false;
            }
            cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
            cairo_pattern_set_extend(p, f.kind == swf::FillKind::RepeatingBitmap
                                            ? CAIRO_EXTEND_REPEAT
                                            : CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(p, f.smoothed ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            const cairo_matrix_t m = toCairo(*inverse);
            cairo_pattern_set_matrix(p, &m);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            return true;
        }
        }
        return false;
    }

    // --- shapes -------------------------------------------------------------------------------

    void fill(const Path& path, const swf::FillStyle& style, const Tint* tint) {
        if (path.empty() || !setFill(style, tint)) {
            return;
        }
        cairo_new_path(cr);
        if (!append(path)) {
            return;
        }
        // Under this rule an inner contour cuts a hole whichever way it is wound. Glyphs and masks
        // use the non-zero rule instead, so each method sets the rule before it fills.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    }

    // Expects m to be the matrix already set and accepted by setMatrix, because it divides by the
    // scale taken from it. A line may carry a fill of its own, which then replaces its colour.
    void stroke(const Path& path, const swf::LineStyle& style, const swf::Matrix& m,
                const Tint* tint) {
        if (path.empty()) {
            return;
        }
        if (style.fill) {
            if (!setFill(*style.fill, tint)) {
                return;
            }
        } else {
            setSource(cr, tinted(style.color, tint));
        }
        // Widths are in shape units; strokes that must not scale keep their width in stage
        // pixels, and no stroke is thinner than one device pixel.
        const double unitsToPixels = std::sqrt(std::abs(determinant(m)));
        double width = style.width;
        if (style.noHorizontalScale || style.noVerticalScale) {
            // At 0.05 pixels per twip and an object enlarged three times, unitsToPixels is 0.15. A
            // width of 40 becomes 13.3 units, which is again 2 pixels on the screen.
            width = style.width * pixelsPerTwip / unitsToPixels;
        }
        width = std::max(width, 1.0 / unitsToPixels);
        cairo_set_line_width(cr, width);
        // Cairo has one cap for both ends of a line, so the start cap serves for both.
        cairo_set_line_cap(cr, capOf(style.startCap));
        cairo_set_line_join(cr, joinOf(style.join));
        cairo_set_miter_limit(
            cr, std::max(1.0, std::isfinite(style.miterLimit) ? style.miterLimit : 3.0));
        cairo_new_path(cr);
        if (!append(path, kStrokeWeight)) {
            return;
        }
        cairo_stroke(cr);
    }

    // Path i of a group is painted with style i of the same group; a path without a matching style
    // is skipped. Within a group lines come after fills and so lie on top, and later groups cover
    // earlier ones.
    void drawGroups(const std::vector<GroupPaths>& groups,
                    const std::vector<swf::ShapeStyleGroup>& styles, const swf::Matrix& m,
                    const Tint* tint) {
        for (std::size_t g = 0; g < groups.size() && g < styles.size(); ++g) {
            const auto& fills = styles[g].fills;
            const auto& lines = styles[g].lines;
            for (std::size_t i = 0; i < groups[g].fills.size() && i < fills.size(); ++i) {
                fill(groups[g].fills[i], fills[i], tint);
            }
            for (std::size_t i = 0; i < groups[g].lines.size() && i < lines.size(); ++i) {
                stroke(groups[g].lines[i], lines[i], m, tint);
            }
        }
    }

    void drawShape(std::uint16_t id, const swf::Matrix& m, const Tint* tint) {
        const auto* shape = library.get<swf::Shape>(id);
        const auto* groups = library.shapePaths(id);
        if (shape && groups && setMatrix(m)) {
            drawGroups(*groups, shape->groups, m, tint);
        }
    }

    // Mixes the start and end styles at t, from 0 for the start to 1 for the end. Whatever is not
    // mixed, such as the kind of fill, the bitmap or the caps, comes from the start, and a style
    // with no partner at the end stays as it started.
    static swf::ShapeStyleGroup morphStyles(const swf::MorphShape& morph, double t) {
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        auto mixColor = [t](swf::Rgba a, swf::Rgba b) {
            auto ch = [t](std::uint8_t x, std::uint8_t y) {
                // The difference is taken as a double, so it may be negative: from 200 to 100 at t
                // = 0.25 gives 175.
                return static_cast<std::uint8_t>(std::lround(x + (double(y) - x) * t));
            };
            return swf::Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
        };
        auto mixMatrix = [&](const swf::Matrix& a, const swf::Matrix& b) {
            return swf::Matrix{mix(a.a, b.a), mix(a.b, b.b),   mix(a.c, b.c),
                               mix(a.d, b.d), mix(a.tx, b.tx), mix(a.ty, b.ty)};
        };
        auto mixFill = [&](const swf::FillStyle& a, const swf::FillStyle& b) {
            swf::FillStyle f = a;
            f.color = mixColor(a.color, b.color);
            f.matrix = mixMatrix(a.matrix, b.matrix);
            f.gradient.focalPoint = mix(a.gradient.focalPoint, b.gradient.focalPoint);
            // Stops are paired by position, so only as many as both gradients have can be mixed;
            // the longer list loses its tail.
            const std::size_t n = std::min(a.gradient.stops.size(), b.gradient.stops.size());
            f.gradient.stops.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                f.gradient.stops[i].ratio = static_cast<std::uint8_t>(
                    std::lround(mix(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio)));
                f.gradient.stops[i].color =
                    mixColor(a.gradient.stops[i].color, b.gradient.stops[i].color);
            }
            return f;
        };
        swf::ShapeStyleGroup g;
        for (std::size_t i = 0; i < morph.startFills.size(); ++i) {
            g.fills.push_back(i < morph.endFills.size()
                                  ? mixFill(morph.startFills[i], morph.endFills[i])
                                  : morph.startFills[i]);
        }
        for (std::size_t i = 0; i < morph.startLines.size(); ++i) {
            swf::LineStyle l = morph.startLines[i];
            if (i < morph.endLines.size()) {
                const auto& e = morph.endLines[i];
                l.width = static_cast<std::uint16_t>(std::lround(mix(l.width, e.width)));
                l.color = mixColor(l.color, e.color);
                if (l.fill && e.fill) {
                    l.fill = mixFill(*l.fill, *e.fill);
                }
            }
            g.lines.push_back(l);
        }
        g.edges = morphEdges(morph, t);
        return g;
    }

    void drawMorph(const swf::MorphShape& morph, std::uint16_t ratio, const swf::Matrix& m,
                   const Tint* tint) {
        if (!setMatrix(m)) {
            return;
        }
        // A ratio of 65535 is the end shape. Styles and paths are worked out anew for each drawing
        // and wrapped as a single group, so that drawGroups can treat them like those of a plain
        // shape.
        const std::vector<swf::ShapeStyleGroup> styles{morphStyles(morph, ratio / 65535.0)};
        const std::vector<GroupPaths> paths{groupPaths(styles.front())};
        drawGroups(paths, styles, m, tint);
    }

    // --- text ---------------------------------------------------------------------------------

    void drawStaticText(const swf::StaticText& text, const swf::Matrix& m, const Tint* tint) {
        const swf::Matrix tm = multiply(m, text.matrix);
        for (const auto& record : text.records) {
            const auto* font = library.get<swf::Font>(record.fontId);
            if (!font || record.glyphs.empty()) {
                continue;
            }
            const double em = font->emSquare > 0 ? font->emSquare : 1024;
            // Turns font units into text units: at height 240 and an em of 1024, a glyph 1024
            // units high becomes 240.
            const double scale = record.height / em;
            double x = record.x;
            cairo_new_path(cr);
            bool any = false;
            for (const auto& g : record.glyphs) {
                const Path* path = library.glyphPath(record.fontId, g.index);
                if (path && !path->empty() &&
                    setMatrix(multiply(tm, translateScale(x, record.y, scale)))) {
                    append(*path);
                    any = true;
                }
                // The record's advances are already in text units and are not scaled. The pen
                // moves on even when a glyph has no outline, as with a space, so the ones after it
                // keep their places.
                x += g.advance;
            }
            if (any) {
                setSource(cr, tinted(record.color, tint));
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
            }
        }
    }

    struct Line {
        std::vector<std::uint32_t> text;
        // Such a line takes the indent; a line that comes from wrapping does not.
        bool paragraphStart = true;
    };

    // Lays out and draws a text box in four steps: choose outlines or a device font, break the
    // text into lines, find the line height, then place each line. Widths are in the units of the
    // box, so the layout does not depend on the object's scale, apart from small rounding in
    // device fonts.
    void drawEditText(const swf::EditText& e, const swf::Matrix& m, const Tint* tint) {
        if (!setMatrix(m)) {
            return;
        }
        const swf::SwfRect& b = e.bounds;
        // Taken as doubles before subtracting, so that far-apart bounds cannot overflow.
        const double w = double(b.xMax) - b.xMin, h = double(b.yMax) - b.yMin;
        if (w <= 0 || h <= 0) {
            return;
        }
        const double unitsToPixels = std::sqrt(std::abs(determinant(m)));
        if (e.border) {
            cairo_rectangle(cr, b.xMin, b.yMin, w, h);
            setSource(cr, tinted({255, 255, 255, 255}, tint));
            // Keeps the rectangle, so the stroke below can use it again. The white ground belongs
            // to the border: a box without one shows what lies behind it.
            cairo_fill_preserve(cr);
            setSource(cr, tinted({0, 0, 0, 255}, tint));
            cairo_set_line_width(cr, 1.0 / unitsToPixels);
            cairo_stroke(cr);
        }
        // From here on each way out must restore, or the clip to the box would stay on for the
        // objects that follow. The font and the source set below are undone with it.
        cairo_save(cr);
        cairo_rectangle(cr, b.xMin, b.yMin, w, h);
        cairo_clip(cr);

        std::string source = e.html ? plainText(e.initialText) : e.initialText;
        std::vector<std::uint32_t> chars = codePoints(source);
        if (e.password) {
            // One star for each code point, which is why the text is decoded first. Line breaks
            // become stars too, so such a text has no paragraphs.
            std::fill(chars.begin(), chars.end(), std::uint32_t{'*'});
        }
        const double size = e.height;
        const swf::Font* font = e.fontId ? library.get<swf::Font>(*e.fontId) : nullptr;
        const bool outlines = e.useOutlines && font && !font->glyphs.empty();
        const double em = font && font->emSquare > 0 ? font->emSquare : 1024;

        if (!outlines) {
            // Device fonts are the application's own, as the window draws its texts.
            cairo_font_face_t* face = fontFace(
                fontDir() + (font && font->bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"));
            if (!face) {
                cairo_restore(cr);
                return;
            }
            cairo_set_font_face(cr, face);
            cairo_set_font_size(cr, size);
        }
        auto advance = [&](std::uint32_t cp) -> double {
            if (outlines) {
                auto g = library.glyphFor(*e.fontId, cp);
                // Font advances are in em units and need scaling, unlike those of a static text
                // record. A character the font lacks takes half the text size as a gap, and
                // nothing is drawn for it.
                return g ? font->glyphs[*g].advance * size / em : size / 2;
            }
            const std::string s = utf8(cp);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, s.c_str(), &ext);
            return ext.x_advance;
        };
        auto widthOf = [&](const std::vector<std::uint32_t>& text) {
            double sum = 0;
            for (auto cp : text) {
                sum += advance(cp);
            }
            return sum;
        };

        // Paragraphs at line breaks; lines wrapped at spaces when the box wraps its words.
        const double room = w - 2 * kGutter - e.leftMargin - e.rightMargin;
        std::vector<Line> lines;
        Line current;
        // The flag passed in describes the line that begins now, not the one just finished. The
        // line is made anew because a moved-from vector has no promised content.
        auto breakLine = [&](bool paragraph) {
            lines.push_back(std::move(current));
            current = Line{};
            current.paragraphStart = paragraph;
        };
        std::vector<std::uint32_t> word;
        // Words are collected with the space that ends them. With room for 1000, a line of 800 and
        // a word of 300, the word goes to the next line. A word longer than the whole box still
        // goes on an empty line unbroken, so breaking always comes to an end.
        auto placeWord = [&] {
            if (e.wordWrap && !current.text.empty() &&
                widthOf(current.text) + widthOf(word) >
                    room - (current.paragraphStart ? e.indent : 0)) {
                // Spaces at the wrap would count in the line's width and push right-aligned and
                // centred lines off their place.
                while (!current.text.empty() && current.text.back() == ' ') {
                    current.text.pop_back();
                }
                breakLine(false);
            }
            current.text.insert(current.text.end(), word.begin(), word.end());
            word.clear();
        };
        for (auto cp : chars) {
            if (cp == '\n' || cp == '\r') {
                placeWord();
                if (e.multiline || e.wordWrap) {
                    breakLine(true);
                } else {
                    // A box of one line shows a break as a space instead of losing what follows.
                    current.text.push_back(' ');
                }
                continue;
            }
            word.push_back(cp);
            if (cp == ' ') {
                placeWord();
            }
        }
        // The last word has no space or break behind it to place it. The last line is then added
        // even when empty, so there is always at least one.
        placeWord();
        lines.push_back(std::move(current));

        // These shares of the size serve outline fonts that bring no usable measures of their own.
        double ascent = size * 0.8, descent = size * 0.2;
        if (outlines && font->hasLayout && font->ascent + font->descent > 0) {
            ascent = font->ascent * size / em;
            descent = font->descent * size / em;
        } else if (!outlines) {
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            ascent = fe.ascent;
            descent = fe.descent;
        }
        const swf::Rgba color = tinted(e.color, tint);
        setSource(cr, color);
        // The first baseline lies one ascent below the gutter: with the box's top at 0, size 240
        // and the default shares it is at 232, and the next line at 472 plus the leading.
        double baseline = b.yMin + kGutter + ascent;
        for (const Line& line : lines) {
            const double lineWidth = widthOf(line.text);
            double x = b.xMin + kGutter + e.leftMargin + (line.paragraphStart ? e.indent : 0);
            // Right and centred lines leave the indent out. Any other alignment keeps the left
            // start.
            if (e.align == swf::EditTextAlign::Right) {
                x = b.xMax - kGutter - e.rightMargin - lineWidth;
            } else if (e.align == swf::EditTextAlign::Center) {
                x = b.xMin + kGutter + e.leftMargin + (room - lineWidth) / 2;
            }
            if (outlines) {
                cairo_new_path(cr);
                for (auto cp : line.text) {
                    if (auto g = library.glyphFor(*e.fontId, cp)) {
                        const Path* path = library.glyphPath(*e.fontId, *g);
                        if (path &&
                            setMatrix(multiply(m, translateScale(x, baseline, size / em)))) {
                            append(*path);
                        }
                    }
                    x += advance(cp);
                }
                // The glyph loop leaves the matrix of its last glyph behind. The gathered path is
                // already in device space, so going back to the box's matrix before the fill does
                // not move it.
                setMatrix(m);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
            } else {
                std::string s;
                for (auto cp : line.text) {
                    s += utf8(cp);
                }
                cairo_move_to(cr, x, baseline);
                cairo_show_text(cr, s.c_str());
            }
            baseline += ascent + descent + e.leading;
        }
        cairo_restore(cr);
    }

    // --- video --------------------------------------------------------------------------------

    void drawVideo(const PlacedObject& o, const swf::VideoStream& v, const swf::Matrix& m,
                   const Tint* tint) {
        const Image* frame = o.video ? o.video->frame(o.ratio) : nullptr;
        if (!frame || frame->empty() || frame->width > kMaxSurfaceSide ||
            frame->height > kMaxSurfaceSide ||
            frame->pixels.size() < std::size_t(frame->width) * std::size_t(frame->height)) {
            return;
        }
        // Stage units for each pixel of the frame, at 20 to a pixel. A stream declared 320 wide
        // with frames of 160 gets 40, so the picture still fills the declared width; with no
        // declared size the frame's own is used.
        const double sx = v.width > 0 ? v.width * 20.0 / frame->width : 20.0;
        const double sy = v.height > 0 ? v.height * 20.0 / frame->height : 20.0;
        if (!setMatrix(multiply(m, swf::Matrix{sx, 0, 0, sy, 0, 0}))) {
            return;
        }
        std::vector<std::uint32_t> copy;
        auto* data = const_cast<std::uint32_t*>(frame->pixels.data());
        if (tint) {
            copy = frame->pixels;
            for (auto& px : copy) {
                px = tintPixel(px, tint);
            }
            // The tinted copy must last until the surface over it is gone, which is why it is
            // declared outside this block.
            data = copy.data();
        }
        cairo_surface_t* s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32, frame->width,
            frame->height, frame->width * 4);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 v.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, frame->width, frame->height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0); // the surface goes before its pixels may
        cairo_surface_destroy(s);
    }

    // --- masks --------------------------------------------------------------------------------

    void appendFills(const std::vector<GroupPaths>& groups, const swf::Matrix& m) {
        if (!setMatrix(m)) {
            return;
        }
        // Every contour of every shape wound the same way in device space, so that the
        // non-zero rule makes their union.
        const bool flipped = determinant(m) < 0;
        for (const auto& g : groups) {
            for (const auto& p : g.fills) {
                append(flipped ? reversed(p) : p);
            }
        }
    }

    // Only adds outlines to the current path; pushClip clears the path before and clips after.
    // Colours and line strokes play no part, an edit text masks with its whole box, and a nested
    // timeline adds all its objects, to the same depth limit as drawing.
    void appendMask(const PlacedObject& o, const swf::Matrix& parent, int level) {
        if (level > kMaxLevel) {
            return;
        }
        const swf::Matrix m = multiply(parent, o.matrix);
        if (const auto* groups = library.shapePaths(o.characterId)) {
            appendFills(*groups, m);
        } else if (const auto* morph = library.get<swf::MorphShape>(o.characterId)) {
            appendFills({groupPaths(morphStyles(*morph, o.ratio / 65535.0))}, m);
        } else if (const auto* text = library.get<swf::StaticText>(o.characterId)) {
            const swf::Matrix tm = multiply(m, text->matrix);
            for (const auto& record : text->records) {
                const auto* font = library.get<swf::Font>(record.fontId);
                if (!font) {
                    continue;
                }
                const double scale = record.height / (font->emSquare > 0 ? font->emSquare : 1024);
                double x = record.x;
                for (const auto& g : record.glyphs) {
                    if (const Path* path = library.glyphPath(record.fontId, g.index)) {
                        const swf::Matrix gm = multiply(tm, translateScale(x, record.y, scale));
                        if (setMatrix(gm)) {
                            append(determinant(gm) < 0 ? reversed(*path) : *path);
                        }
                    }
                    x += g.advance;
                }
            }
        } else if (const auto* edit = library.get<swf::EditText>(o.characterId)) {
            if (setMatrix(m)) {
                const auto& b = edit->bounds;
                cairo_rectangle(cr, b.xMin, b.yMin, double(b.xMax) - b.xMin,
                                double(b.yMax) - b.yMin);
            }
        } else if (o.timeline) {
            for (const auto& [depth, child] : o.timeline->objects) {
                appendMask(child, m, level + 1);
            }
        }
    }

    // Each call saves Cairo's state once and must be matched by one restore, which drawList does.
    // The new clip cuts into the one already in force, so stacked masks show only what they share.
    // A mask with an empty path hides everything under it.
    void pushClip(const Clip& c) {
        cairo_save(cr);
        cairo_new_path(cr);
        appendMask(*c.mask, c.matrix, c.level);
        cairo_identity_matrix(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }

    // --- the display list ---------------------------------------------------------------------

    void drawList(const MovieTimeline& t, const swf::Matrix& m, const Tint* tint, int level,
                  bool inLayer) {
        if (level > kMaxLevel) {
            return;
        }
        std::vector<Clip> clips;
        for (const auto& [depth, o] : t.objects) {
            // Masks whose depths are behind us come off; those pushed after them go back on.
            auto expired = std::find_if(clips.begin(), clips.end(),
                                        [d = depth](const Clip& c) { return c.clipDepth < d; });
            if (expired != clips.end()) {
                // Cairo's states form a stack, so a mask below others comes off only together with
                // them. With masks ending at depths 5 and 10, an object at depth 6 takes both off,
                // then puts the second back on.
                for (auto it = expired; it != clips.end(); ++it) {
                    cairo_restore(cr);
                }
                std::vector<Clip> again(expired, clips.end());
                clips.erase(expired, clips.end());
                for (const Clip& c : again) {
                    if (c.clipDepth >= depth) {
                        pushClip(c);
                        clips.push_back(c);
                    }
                }
            }
            if (o.clipDepth > 0) {
                // A mask that ends at or before its own depth covers nothing and is passed over.
                // In either case the mask object itself is never painted.
                if (o.clipDepth > depth) {
                    Clip c{&o, m, o.clipDepth, level};
                    pushClip(c);
                    clips.push_back(c);
                }
                continue;
            }
            drawObject(o, m, tint, level, inLayer);
        }
        for (std::size_t i = 0; i < clips.size(); ++i) {
            cairo_restore(cr);
        }
    }

    void drawObject(const PlacedObject& o, const swf::Matrix& parent, const Tint* tint, int level,
                    bool inLayer) {
        const swf::Matrix m = multiply(parent, o.matrix);
        if (!usable(m)) {
            return;
        }
        const Tint own{&o.colorTransform, tint};
        // Leaving out a transform that changes nothing keeps the chain short and the bitmap cache
        // shared.
        const Tint* chain = identity(o.colorTransform) ? tint : &own;
        const auto op =
            o.blendMode == swf::BlendMode::Normal ? std::nullopt : operatorOf(o.blendMode, inLayer);
        // A blended object is drawn as one picture, and its colour transforms act on that
        // picture's pixels; otherwise they act on each thing it draws.
        const Tint* t = op ? nullptr : chain;
        if (op) {
            // Drawing now goes to an empty picture of its own until the matching pop, which also
            // brings back the state saved here, clip included.
            cairo_push_group(cr);
        }
        const auto id = o.characterId;
        if (library.get<swf::Shape>(id)) {
            drawShape(id, m, t);
        } else if (const auto* morph = library.get<swf::MorphShape>(id)) {
            drawMorph(*morph, o.ratio, m, t);
        } else if (const auto* text = library.get<swf::StaticText>(id)) {
            drawStaticText(*text, m, t);
        } else if (const auto* edit = library.get<swf::EditText>(id)) {
            drawEditText(*edit, m, t);
        } else if (const auto* video = library.get<swf::VideoStream>(id)) {
            drawVideo(o, *video, m, t);
        } else if (o.timeline) {
            drawList(*o.timeline, m, t, level + 1, inLayer || o.blendMode == swf::BlendMode::Layer);
        }
        if (op) {
            cairo_identity_matrix(cr);
            cairo_pattern_t* group = cairo_pop_group(cr);
            if (chain) {
                tintGroup(group, chain);
            }
            cairo_set_source(cr, group);
            cairo_pattern_destroy(group);
            cairo_set_operator(cr, *op);
            cairo_paint(cr);
            // The rest of the drawing counts on this operator and does not set it again.
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    }

    // Draws straight into the image's pixels, resized here to the clamped size. The image must
    // keep its buffer until the surface is destroyed below.
    void render(Image& image, int width, int height) {
        width = std::clamp(width, 1, kMaxSurfaceSide);
        height = std::clamp(height, 1, kMaxSurfaceSide);
        const std::size_t count = std::size_t(width) * std::size_t(height);
        image.width = width;
        image.height = height;
        image.pixels.resize(count);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, width,
            height, width * 4);
        cr = cairo_create(surface);
        setSource(cr, {background.r, background.g, background.b, 255});
        // Replaces the pixels instead of blending over them, so nothing of the previous frame
        // shows through.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

        // An empty or inverted stage counts as one unit wide or high, which keeps the divisions
        // below defined.
        const double stageW = std::max(1.0, double(stage.xMax) - stage.xMin);
        const double stageH = std::max(1.0, double(stage.yMax) - stage.yMin);
        const double sx = width / stageW, sy = height / stageH;
        pixelsPerTwip = std::sqrt(sx * sy);
        // Puts the top left corner of the stage at pixel 0,0. With xMin = 200 and a scale of 0.05,
        // the shift is -10. The two directions scale on their own, so the stage fills the image
        // even when their proportions differ.
        const swf::Matrix base{sx, 0, 0, sy, -stage.xMin * sx, -stage.yMin * sy};
        for (auto& [key, c] : tintedBitmaps) {
            c.used = false;
        }
        budget = kFrameBudget;
        drawList(player.root(), base, nullptr, 0, false);
        // The context may still hold a tinted surface as its source. It has to go before the loop
        // below frees the pixels of unused copies.
        cairo_destroy(cr);
        cr = nullptr;
        cairo_surface_destroy(surface);
        // Drops the tinted copies this frame did not use, so an animated colour transform does not
        // leave one behind for each step.
        for (auto it = tintedBitmaps.begin(); it != tintedBitmaps.end();) {
            if (!it->second.used) {
                cairo_surface_destroy(it->second.surface);
                it = tintedBitmaps.erase(it);
            } else {
                ++it;
            }
        }
        // Comes last, when the surface is gone and the pixels are final.
        image.changed();
    }
};

MovieRenderer::MovieRenderer(MoviePlayer& player, swf::SwfRect stage, swf::Rgba background)
    : m_impl(std::make_unique<Impl>(player, stage, background)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
MovieRenderer::~MovieRenderer() = default;

void MovieRenderer::render(Image& image, int width, int height) {
    m_impl->render(image, width, height);
}

} // namespace orvid::movie
