/*
 * Draws rectangles, ellipses, lines, text and pictures through an SDL renderer, with plain SDL
 * fills where they do and triangle meshes for rounded or slanted shapes. A frame starts with
 * beginFrame, which resets the clip, paints the background and drops the textures that went
 * undrawn since the call before; the draw calls then mark what they use. Rendered texts are cached
 * by look and content, pictures by the address of their Image and checked against its generation,
 * while opened fonts stay until the painter ends. Clips form a stack in which a nested clip can
 * only narrow the one around it.
 */
#include "platform/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#ifndef ORVID_FONT_DIR
// Applies only when the build defines no directory of its own. font() looks for fixed DejaVu file
// names, so another directory must hold files with those names.
#define ORVID_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace orvid {

namespace {

SDL_Color sdlColor(Color c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// One segment for every two units of radius, within 4 to 16: a radius of 3 gives 4, 20 gives 10
// and 100 gives 16.
int cornerSegments(double radius) {
    return std::clamp(static_cast<int>(radius / 2), 4, 16);
}

// Mark and sweep over a texture cache: an entry drawn since the last sweep loses its mark and
// stays, one still unmarked is destroyed. A text last drawn in frame 1 thus survives the sweep
// that opens frame 2 and goes in the one that opens frame 3.
template <class Cache> void forgetUnused(Cache& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

} // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string fontDir)
    : m_renderer(renderer), m_fontDir(std::move(fontDir)) {
    m_ttfInit = TTF_Init() == 0;
}

// The textures belong to the renderer, so the painter has to end before SDL_DestroyRenderer, which
// frees them itself.
SdlPainter::~SdlPainter() {
    for (auto& [key, t] : m_texts) {
        SDL_DestroyTexture(t.texture);
    }
    for (auto& [key, i] : m_images) {
        SDL_DestroyTexture(i.texture);
    }
    for (auto& [key, f] : m_fonts) {
        if (f) {
            TTF_CloseFont(f);
        }
    }
    if (m_ttfInit) {
        TTF_Quit();
    }
}

std::string SdlPainter::defaultFontDir() {
    return ORVID_FONT_DIR;
}

// Probes by really opening the regular face at size 22. font() remembers the answer, so a font
// installed later is not noticed by this painter.
bool SdlPainter::hasFonts() {
    return font(22, false) != nullptr;
}

void SdlPainter::beginFrame(Color background, Color letterbox) {
    m_clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, letterbox.r, letterbox.g, letterbox.b, letterbox.a);
    // SDL clears the whole target whatever the viewport, so this colours the bars around the
    // logical area too; the background rectangle below then covers the logical area alone.
    SDL_RenderClear(m_renderer);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(m_renderer, &w, &h);
    // SDL reports 0 by 0 when no logical size is set; the background then fills the real output.
    if (w == 0 || h == 0) {
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
    }
    fillRect(Rect{0, 0, static_cast<double>(w), static_cast<double>(h)}, background);
    // Texts and pictures drawn in the last frame stay as textures; the others are let go.
    forgetUnused(m_texts);
    forgetUnused(m_images);
}

TTF_Font* SdlPainter::font(int size, bool bold) {
    if (!m_ttfInit) {
        return nullptr;
    }
    // Clamped before the key is made, so sizes 2 and 4 share one opened font.
    size = std::clamp(size, 4, 400);
    auto key = std::make_pair(size, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    std::string file = m_fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f && bold) {
        f = font(size, false);
    }
    // A missing font is remembered too, so it is not looked for again every frame.
    m_fonts[key] = f;
    return f;
}

std::vector<SdlPainter::Point> SdlPainter::roundedOutline(const Rect& r, double radius,
                                                          int segments) {
    // Beyond half the shorter side the corner arcs would overlap and the outline would no longer
    // be convex, which fillPolygon relies on.
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    std::vector<Point> pts;
    pts.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    // Corner centres clockwise from the top-left, each swept through a quarter turn.
    const double cx[4] = {r.x + radius, r.x + r.w - radius, r.x + r.w - radius, r.x + radius};
    const double cy[4] = {r.y + radius, r.y + radius, r.y + r.h - radius, r.y + r.h - radius};
    for (int corner = 0; corner < 4; ++corner) {
        // Angle pi points left and y grows downwards, so the first arc runs from the left edge up
        // to the top edge and the next corner carries on from there. Both ends of an arc are
        // included, giving segments + 1 points a corner; with radius 0 they coincide, but the
        // count stays the same.
        const double start = std::numbers::pi * (1.0 + 0.5 * corner);
        for (int i = 0; i <= segments; ++i) {
            const double a = start + (std::numbers::pi / 2) * i / segments;
            pts.push_back({static_cast<float>(cx[corner] + radius * std::cos(a)),
                           static_cast<float>(cy[corner] + radius * std::sin(a))});
        }
    }
    return pts;
}

void SdlPainter::setColor(Color c) {
    // Opaque colours skip the blending arithmetic, which the software renderer pays per pixel.
    SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
}

void SdlPainter::fillPolygon(const std::vector<Point>& points, Color c) {
    if (points.size() < 3) {
        return;
    }
    // SDL takes the colour of untextured geometry from its vertices but the blend mode from the
    // renderer, so without this call a translucent shape would be drawn in whatever mode the last
    // fill left.
    setColor(c);
    // A fan from the centroid: every outline drawn here is convex.
    float mx = 0, my = 0;
    for (const auto& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= static_cast<float>(points.size());
    my /= static_cast<float>(points.size());
    std::vector<SDL_Vertex> v;
    v.reserve(points.size() + 1);
    const SDL_Color col = sdlColor(c);
    v.push_back({{mx, my}, col, {0, 0}});
    for (const auto& p : points) {
        v.push_back({{p.x, p.y}, col, {0, 0}});
    }
    std::vector<int> idx;
    idx.reserve(points.size() * 3);
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        // Vertex 0 is the centroid and the outline starts at 1; the modulo closes the fan. Four
        // points give (0,1,2), (0,2,3), (0,3,4) and (0,4,1).
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    SDL_RenderGeometry(m_renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SdlPainter::fillRect(const Rect& r, Color c, double radius) {
    if (r.empty() || c.transparent()) {
        return;
    }
    if (radius <= 0) {
        setColor(c);
        SDL_FRect fr{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                     static_cast<float>(r.h)};
        SDL_RenderFillRectF(m_renderer, &fr);
        return;
    }
    // Clamped before the segments are counted, so they follow the radius really drawn: a 40 by 20
    // box asked for radius 999 gets radius 10 and 5 segments a corner, not 16.
    const double clamped = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    fillPolygon(roundedOutline(r, clamped, cornerSegments(clamped)), c);
}

void SdlPainter::strokeRect(const Rect& r, Color c, double width, double radius) {
    if (r.empty() || c.transparent() || width <= 0) {
        return;
    }
    // The stroke lies inside the box, so an outlined object never draws outside its bounds.
    const Rect inner{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    // A stroke that meets itself in the middle leaves no hole, as with width 5 on a box 10 high,
    // so the box is filled whole.
    if (inner.empty()) {
        fillRect(r, c, radius);
        return;
    }
    if (radius <= 0) {
        fillRect({r.x, r.y, r.w, width}, c);
        fillRect({r.x, r.y + r.h - width, r.w, width}, c);
        // The side strips leave out the corners that the top and bottom strips cover; a
        // translucent colour would otherwise blend there twice. At width 3 on a box 40 high they
        // are 34 high.
        fillRect({r.x, r.y + width, width, r.h - 2 * width}, c);
        fillRect({r.x + r.w - width, r.y + width, width, r.h - 2 * width}, c);
        return;
    }
    const double outerRadius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    const int segments = cornerSegments(outerRadius);
    auto outer = roundedOutline(r, outerRadius, segments);
    // The same number of points on both outlines, so they pair up into a ring of quads.
    auto innerPts = roundedOutline(inner, std::max(0.0, outerRadius - width), segments);
    const SDL_Color col = sdlColor(c);
    std::vector<SDL_Vertex> v;
    v.reserve(outer.size() * 2);
    for (std::size_t i = 0; i < outer.size(); ++i) {
        v.push_back({{outer[i].x, outer[i].y}, col, {0, 0}});
        v.push_back({{innerPts[i].x, innerPts[i].y}, col, {0, 0}});
    }
    std::vector<int> idx;
    const int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        // Outer points have even indices and inner ones odd. The first quad is (0,2,1) and
        // (1,2,3), and the last wraps round to vertices 0 and 1.
        const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
        idx.insert(idx.end(), {o0, o1, i0, i0, o1, i1});
    }
    setColor(c);
    SDL_RenderGeometry(m_renderer, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SdlPainter::fillEllipse(const Rect& r, Color c) {
    if (r.empty() || c.transparent()) {
        return;
    }
    const double rx = r.w / 2, ry = r.h / 2;
    // Half the mean radius, within 24 to 128 points: a 100 by 60 ellipse has radii 50 and 30 and
    // gets 40.
    const int n = std::clamp(static_cast<int>((rx + ry) / 2), 24, 128);
    std::vector<Point> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        pts.push_back({static_cast<float>(r.x + rx + rx * std::cos(a)),
                       static_cast<float>(r.y + ry + ry * std::sin(a))});
    }
    fillPolygon(pts, c);
}

void SdlPainter::line(double x1, double y1, double x2, double y2, Color c, double width) {
    if (c.transparent() || width <= 0) {
        return;
    }
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::hypot(dx, dy);
    // A line without length has no direction, and the normal below would divide by zero.
    if (width <= 1 || len == 0) {
        setColor(c);
        SDL_RenderDrawLineF(m_renderer, static_cast<float>(x1), static_cast<float>(y1),
                            static_cast<float>(x2), static_cast<float>(y2));
        return;
    }
    // The normal, scaled to half the width, moves both ends to either side. From (0,0) to (10,0)
    // at width 4 it is 2 long and vertical, so the quad spans y from -2 to 2.
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fillPolygon({{static_cast<float>(x1 + nx), static_cast<float>(y1 + ny)},
                 {static_cast<float>(x2 + nx), static_cast<float>(y2 + ny)},
                 {static_cast<float>(x2 - nx), static_cast<float>(y2 - ny)},
                 {static_cast<float>(x1 - nx), static_cast<float>(y1 - ny)}},
                c);
}

void SdlPainter::text(const Rect& r, std::string_view text, double size, Color c, TextAlign align,
                      bool bold) {
    if (text.empty() || c.transparent() || !std::isfinite(size)) {
        return;
    }
    TTF_Font* f = font(static_cast<int>(std::lround(size)), bold);
    if (!f) {
        return;
    }
    // A box with no usable width gives 0, which makes SDL_ttf break lines only at newlines.
    const int wrap = r.w > 1 && r.w < 100000 ? static_cast<int>(r.w) : 0;
    std::string key;
    key.reserve(text.size() + 32);
    // Everything that changes the rendered pixels belongs in the key. Alpha is left out because it
    // is applied when the texture is copied, so a fading text keeps one texture instead of making
    // a new one at each step.
    key += std::to_string(static_cast<int>(std::lround(size))) + (bold ? "b" : "r") + "|" +
           std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "|" +
           std::to_string(static_cast<int>(align)) + "|" + std::to_string(wrap) + "|";
    key += text;
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        // The alignment is state of the font, which texts of the same size and weight share, so it
        // is set before each rendering.
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        const std::string s(text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
            f, s.c_str(), SDL_Color{c.r, c.g, c.b, 255}, static_cast<Uint32>(wrap));
        if (!surface) {
            return;
        }
        CachedText t;
        t.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        t.w = surface->w;
        t.h = surface->h;
        SDL_FreeSurface(surface);
        if (!t.texture) {
            return;
        }
        it = m_texts.emplace(std::move(key), t).first;
    }
    CachedText& t = it->second;
    t.used = true;
    double x = r.x;
    if (align == TextAlign::Center) {
        // Text wider than its box sticks out equally on both sides: 140 in a box of 100 starts 20
        // to the left of it.
        x = r.x + (r.w - t.w) / 2;
    } else if (align == TextAlign::Right) {
        x = r.x + r.w - t.w;
    }
    SDL_FRect dst{static_cast<float>(x), static_cast<float>(r.y + (r.h - t.h) / 2),
                  static_cast<float>(t.w), static_cast<float>(t.h)};
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopyF(m_renderer, t.texture, nullptr, &dst);
}

// Brings the cached texture up to date with the picture, making a new one only when there is none
// or the size changed. The generation is recorded last, after the pixels have arrived, so a failed
// upload never passes for a current one.
bool SdlPainter::upload(CachedImage& cached, const Image& image) {
    if (!cached.texture || cached.w != image.width || cached.h != image.height) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!cached.texture) {
            return false;
        }
        cached.w = image.width;
        cached.h = image.height;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    }
    // Every renderer blends straight alpha; premultiplied blending is not available on all
    // of them (the software one has none), so the colours are divided back at upload.
    m_straight.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        const std::uint32_t a = p >> 24;
        // Opaque pixels are the same in both forms, and alpha 0 cannot be divided by.
        if (a == 255 || a == 0) {
            m_straight[i] = p;
            continue;
        }
        auto un = [a](std::uint32_t c) {
            // Adding a / 2 rounds to nearest: alpha 128 with a stored 64 gives (16320 + 64) / 128
            // = 128. The minimum catches a colour larger than its alpha, which would spill into
            // the neighbouring channel.
            return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        m_straight[i] = a << 24 | un(p >> 16 & 0xFF) << 16 | un(p >> 8 & 0xFF) << 8 | un(p & 0xFF);
    }
    if (SDL_UpdateTexture(cached.texture, nullptr, m_straight.data(), image.width * 4) != 0) {
        return false;
    }
    cached.generation = image.generation;
    return true;
}

// The smaller of the two axis scales, or 1 when SDL reports nothing above zero, so a caller can
// divide by it.
double SdlPainter::pixelScale() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    const double scale = std::min(sx, sy);
    return scale > 0 ? scale : 1.0;
}

void SdlPainter::image(const Rect& r, const Image& image) {
    // The upload reads width times height pixels from the buffer, so a picture whose buffer has
    // another size is not drawn.
    if (r.empty() || image.empty() ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return;
    }
    auto [it, added] = m_images.try_emplace(&image);
    CachedImage& cached = it->second;
    cached.used = true;
    // Pixels edited in place are sent again only if the generation or the size changes with them.
    if ((added || cached.generation != image.generation || cached.w != image.width ||
         cached.h != image.height) &&
        !upload(cached, image)) {
        SDL_DestroyTexture(cached.texture);
        // Without the entry, the next call for this picture counts as added and tries the upload
        // again.
        m_images.erase(it);
        return;
    }
    const SDL_FRect dst{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                        static_cast<float>(r.h)};
    SDL_RenderCopyF(m_renderer, cached.texture, nullptr, &dst);
}

void SdlPainter::pushClip(const Rect& r) {
    // Each entry is already cut to its parent, so the top alone is the effective clip and a pop
    // brings back the outer one.
    m_clips.push_back(m_clips.empty() ? r : m_clips.back().intersect(r));
    applyClip();
}

void SdlPainter::popClip() {
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    applyClip();
}

void SdlPainter::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Rect& c = m_clips.back();
    // Rounded outwards so that partly covered pixels at the edge stay visible: x 10.4 with width
    // 5.2 becomes 10 to 16.
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w)),
              y1 = static_cast<int>(std::ceil(c.y + c.h));
    // An empty clip must hide everything; SDL treats a zero-sized rectangle as "no clip" on
    // some renderers, so a one-pixel rectangle outside the stage stands in for it.
    SDL_Rect rect = c.empty() ? SDL_Rect{-10, -10, 1, 1} : SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

} // namespace orvid
