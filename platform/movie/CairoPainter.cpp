/*
 * Draws shapes, wrapped text and images through one Cairo context that writes straight into the
 * target image's own pixel array. The constructor fixes that array's size before Cairo takes its
 * address, and the destructor lets go of context and surface before it reports the change. Shape
 * methods skip empty or transparent input, start a fresh path, then set the colour and fill or
 * stroke. Text goes through font choice, wrapping, measuring and placing in that order, since the
 * measuring steps read the font currently set on the context. Clips are saved context states,
 * counted so that they can be undone one by one.
 */
#include "platform/movie/CairoPainter.h"

#include "platform/movie/FontFaces.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo.h>
#include <cmath>
#include <ft2build.h>
#include <numbers>
#include FT_FREETYPE_H

namespace orvid::movie {

namespace {

// Both values are in pixels; the baseline of line i lies at the block's top plus i times lineSkip
// plus ascent.
struct FontMetrics {
    double ascent = 0;
    double lineSkip = 0;
};

// The window's text library places lines by the font's ascent and its line height, each
// rounded up to whole pixels; the line height comes from the font's design units unhinted.
FontMetrics metricsOf(cairo_t* cr, double size) {
    cairo_font_extents_t e;
    cairo_font_extents(cr, &e);
    // The small subtraction keeps rounding noise from adding a pixel: 19.0000001 gives 19, not 20.
    // This line height stands only when the face below cannot be locked or has no design units.
    FontMetrics m{std::ceil(e.ascent - 1e-6), std::ceil(e.height - 1e-6)};
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    if (FT_Face face = cairo_ft_scaled_font_lock_face(scaled)) {
        if (face->units_per_EM > 0) {
            // With 2048 units per em and a height of 2384, size 20 gives 23.28, so lines are 24
            // pixels apart.
            m.lineSkip = std::ceil(size * face->height / face->units_per_EM - 1e-6);
        }
        cairo_ft_scaled_font_unlock_face(scaled);
    }
    return m;
}

// Steps over one UTF-8 character by skipping continuation bytes (10xxxxxx): for a two-byte
// character at 0 it returns 2. The result is always past i, which keeps the loops in wrap moving;
// i must lie inside s.
std::size_t nextCharEnd(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        ++i;
    }
    return i;
}

} // namespace

CairoPainter::CairoPainter(Image& target, std::string fontDir)
    : m_target(target), m_fontDir(std::move(fontDir)) {
    const int w = std::max(target.width, 0), h = std::max(target.height, 0);
    // Pixels of the right count are kept, so one can draw over an existing picture. The resize
    // must come before the surface is made, because a later reallocation would leave Cairo with a
    // stale pointer.
    if (target.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        target.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }
    m_surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.pixels.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    m_cr = cairo_create(m_surface);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(m_cr, options);
    cairo_font_options_destroy(options);
}

// The surface is flushed before the change is reported, so whoever reacts to it finds the finished
// pixels.
CairoPainter::~CairoPainter() {
    cairo_destroy(m_cr);
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
    m_target.changed();
}

std::string CairoPainter::defaultFontDir() {
    return fontDir();
}

bool CairoPainter::hasFonts() const {
    // The regular font decides, since useFont falls back to it when the bold one is missing. The
    // answer is cached per file for the whole process.
    return fontFace(m_fontDir + "/DejaVuSans.ttf") != nullptr;
}

void CairoPainter::clear(Color c) {
    // Clips go first, or the paint below would reach only the clipped area; popClip keeps the
    // count and Cairo's stack in step.
    while (m_clips > 0) {
        popClip();
    }
    cairo_save(m_cr);
    // With the source operator a transparent colour erases instead of leaving the old pixels; the
    // restore brings back normal blending.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    setColor(c);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void CairoPainter::setColor(Color c) {
    cairo_set_source_rgba(m_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Adds to the current path without clearing it, which lets strokeRect combine two outlines. The
// radius is cut to half the shorter side: 50 on a 40 by 20 box becomes 10. Callers must rule out
// empty boxes, as the clamp needs an upper bound of at least 0.
void CairoPainter::roundedRect(const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    cairo_new_sub_path(m_cr);
    if (radius <= 0) {
        cairo_rectangle(m_cr, r.x, r.y, r.w, r.h);
        return;
    }
    constexpr double q = std::numbers::pi / 2;
    // The y axis points down, so growing angles run clockwise on screen, from the top right corner
    // round to the top left. Cairo joins the arcs with the straight edges.
    cairo_arc(m_cr, r.x + r.w - radius, r.y + radius, radius, -q, 0);
    cairo_arc(m_cr, r.x + r.w - radius, r.y + r.h - radius, radius, 0, q);
    cairo_arc(m_cr, r.x + radius, r.y + r.h - radius, radius, q, 2 * q);
    cairo_arc(m_cr, r.x + radius, r.y + radius, radius, 2 * q, 3 * q);
    cairo_close_path(m_cr);
}

void CairoPainter::fillRect(const Rect& r, Color c, double radius) {
    if (r.empty() || c.transparent()) {
        return;
    }
    cairo_new_path(m_cr);
    roundedRect(r, radius);
    setColor(c);
    cairo_fill(m_cr);
}

void CairoPainter::strokeRect(const Rect& r, Color c, double width, double radius) {
    if (r.empty() || c.transparent() || width <= 0) {
        return;
    }
    // The stroke lies inside the box, as in the window: the ring between the box and the box
    // shrunk by the width.
    const Rect inner{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    // A stroke of 6 on a 10 by 10 box would leave an inner side of -2, so the box is simply
    // filled.
    if (inner.empty()) {
        fillRect(r, c, radius);
        return;
    }
    const double outer = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    cairo_new_path(m_cr);
    roundedRect(r, outer);
    // Taking the width off the radius keeps the ring equally thick round the corners: an outer
    // radius of 8 and a width of 2 give 6.
    roundedRect(inner, std::max(0.0, outer - width));
    // Both outlines run the same way, so the winding rule would fill the middle too. It is set
    // back afterwards because the other fills expect it.
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(c);
    cairo_fill(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

void CairoPainter::fillEllipse(const Rect& r, Color c) {
    if (r.empty() || c.transparent()) {
        return;
    }
    cairo_new_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, r.x + r.w / 2, r.y + r.h / 2);
    cairo_scale(m_cr, r.w / 2, r.h / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // The path already holds transformed points and survives the restore. The colour is set after
    // it, as the restore would undo it.
    cairo_restore(m_cr);
    setColor(c);
    cairo_fill(m_cr);
}

void CairoPainter::line(double x1, double y1, double x2, double y2, Color c, double width) {
    if (c.transparent() || width <= 0) {
        return;
    }
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, x1, y1);
    cairo_line_to(m_cr, x2, y2);
    cairo_set_line_width(m_cr, std::max(width, 1.0));
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    setColor(c);
    cairo_stroke(m_cr);
}

bool CairoPainter::useFont(int size, bool bold) {
    cairo_font_face_t* face =
        fontFace(m_fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"));
    if (!face && bold) {
        face = fontFace(m_fontDir + "/DejaVuSans.ttf");
    }
    if (!face) {
        return false;
    }
    cairo_set_font_face(m_cr, face);
    cairo_set_font_size(m_cr, size);
    return true;
}

// Measures with the font set by the last useFont. The advance counts trailing spaces, which the
// ink width would not.
double CairoPainter::advance(const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(m_cr, s.c_str(), &e);
    return e.x_advance;
}

// Lines as the window's text library breaks them: at line breaks, and before a word that,
// with the spaces after it, would pass the width; a word wider than the line alone is cut
// between characters. A width of 0 breaks at line breaks only.
std::vector<std::string> CairoPainter::wrap(std::string_view text, double width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so empty text still yields one empty line. "a\n\nb"
    // gives three lines and "a\n" gives one.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view paragraph = text.substr(start, end - start);
        start = end + 1;
        if (end == text.size() && paragraph.empty() && !lines.empty()) {
            break; // a closing line break starts no line of its own
        }
        if (width <= 0) {
            lines.emplace_back(paragraph);
            continue;
        }
        std::string current;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t wordEnd = paragraph.find(' ', i);
            if (wordEnd == std::string_view::npos) {
                wordEnd = paragraph.size();
            }
            std::size_t spaceEnd = paragraph.find_first_not_of(' ', wordEnd);
            if (spaceEnd == std::string_view::npos) {
                spaceEnd = paragraph.size();
            }
            const std::string_view word = paragraph.substr(i, wordEnd - i);
            const std::string_view spaces = paragraph.substr(wordEnd, spaceEnd - wordEnd);
            i = spaceEnd;
            // The joined string is measured as a whole. At width 100, a line of 60 does not take a
            // word of 35 with a space of 10, since 105 is too wide.
            if (advance(current + std::string(word) + std::string(spaces)) <= width) {
                current += word;
                current += spaces;
                continue;
            }
            if (!current.empty()) {
                // When the line holds only spaces the search returns npos, and adding 1 wraps to
                // 0, which gives an empty line.
                lines.push_back(current.substr(0, current.find_last_not_of(' ') + 1));
                current.clear();
            }
            // The word alone: whole if it fits, else cut where the line is full.
            std::size_t w = 0;
            while (w < word.size()) {
                // Each piece takes at least one character, so a width narrower than any glyph
                // still ends the loop.
                std::size_t cut = nextCharEnd(word, w);
                while (cut < word.size() &&
                       advance(std::string(word.substr(w, nextCharEnd(word, cut) - w))) <= width) {
                    cut = nextCharEnd(word, cut);
                }
                if (cut < word.size()) {
                    lines.emplace_back(word.substr(w, cut - w));
                } else {
                    // The last piece stays open for the words that follow: 25 characters of 10
                    // pixels at width 100 give two full lines and 5 characters here. Its spaces
                    // may pass the width, but they are trimmed when the line is stored.
                    current = std::string(word.substr(w)) + std::string(spaces);
                }
                w = cut;
            }
        }
        lines.push_back(current.substr(0, current.find_last_not_of(' ') + 1));
    }
    return lines;
}

void CairoPainter::text(const Rect& r, std::string_view text, double size, Color c, TextAlign align,
                        bool bold) {
    if (text.empty() || c.transparent() || !std::isfinite(size)) {
        return;
    }
    const int pixels = static_cast<int>(std::lround(std::clamp(size, 4.0, 400.0)));
    if (!useFont(pixels, bold)) {
        return;
    }
    // A width of 0 turns wrapping off, here for boxes at most 1 or at least 100000 wide. Otherwise
    // the fraction is dropped, so 99.7 wraps at 99.
    const int wrapWidth = r.w > 1 && r.w < 100000 ? static_cast<int>(r.w) : 0;
    const auto lines = wrap(text, wrapWidth);
    const FontMetrics m = metricsOf(m_cr, pixels);
    // The block of lines is as wide as the wrapping width once it wraps, else as its widest
    // line; it is aligned in the box and each line in the block.
    std::vector<double> widths;
    double blockWidth = 0;
    for (const auto& l : lines) {
        widths.push_back(std::round(advance(l)));
        blockWidth = std::max(blockWidth, widths.back());
    }
    // In a 200 wide box, centred lines of 150 and 80 then start 25 and 60 pixels from its left
    // edge.
    if (lines.size() > 1 && wrapWidth > 0) {
        blockWidth = wrapWidth;
    }
    const double blockHeight = m.lineSkip * static_cast<double>(lines.size());
    double x = r.x;
    if (align == TextAlign::Center) {
        x = r.x + (r.w - blockWidth) / 2;
    } else if (align == TextAlign::Right) {
        x = r.x + r.w - blockWidth;
    }
    // Text taller than the box sticks out equally above and below: three lines of 24 in a height
    // of 60 start 6 above it.
    const double y = r.y + (r.h - blockHeight) / 2;
    setColor(c);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double lx = x;
        if (align == TextAlign::Center) {
            lx += std::floor((blockWidth - widths[i]) / 2);
        } else if (align == TextAlign::Right) {
            lx += blockWidth - widths[i];
        }
        cairo_move_to(m_cr, lx, y + m.lineSkip * static_cast<double>(i) + m.ascent);
        cairo_show_text(m_cr, lines[i].c_str());
    }
    cairo_new_path(m_cr);
}

void CairoPainter::pushClip(const Rect& r) {
    // Rounded out to whole pixels, as the window's clip rectangles are; an empty clip hides
    // everything.
    const double x0 = std::floor(r.x), y0 = std::floor(r.y);
    const double x1 = std::ceil(r.x + r.w), y1 = std::ceil(r.y + r.h);
    // A Cairo clip can only shrink, so the state is saved first and restoring it is the way back.
    // Nested clips intersect.
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x0, y0, r.empty() ? 0 : x1 - x0, r.empty() ? 0 : y1 - y0);
    cairo_clip(m_cr);
    ++m_clips;
}

void CairoPainter::popClip() {
    // A pop without a matching push is ignored, so the context's base state is never restored
    // away.
    if (m_clips > 0) {
        cairo_restore(m_cr);
        --m_clips;
    }
}

void CairoPainter::image(const Rect& r, const Image& image) {
    if (r.empty() || image.empty() ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return;
    }
    // Cairo only reads a source surface; the cast does not let it write.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())),
        CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    // The pattern matrix maps target points to image points, hence the inverse scale. For a 64
    // pixel wide image in a box at x 10 and 32 wide, x 26 reads column (26 - 10) * 2 = 32.
    cairo_matrix_init_scale(&m, image.width / r.w, image.height / r.h);
    cairo_matrix_translate(&m, -r.x, -r.y);
    cairo_pattern_set_matrix(pattern, &m);
    // Linear filtering, edges held: what the window's scaled texture shows.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // Without padding, the filter would blend the border pixels with the transparent area outside
    // the image.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.x, r.y, r.w, r.h);
    cairo_set_source(m_cr, pattern);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
}

} // namespace orvid::movie
