/*
 * Derives outline paths, character-code lookups and decoded images from a movie's characters when
 * they are first asked for, and keeps the results. Lookups go through the typed `get`, so an id of
 * another kind gives null or nullopt. Returned pointers lead into the caches, which are only added
 * to, so they hold as long as the library does.
 */
#include "platform/movie/MovieLibrary.h"

namespace orvid::movie {

MovieLibrary::MovieLibrary(std::shared_ptr<const swf::SwfContent> content, std::size_t bitmapBytes,
                           BitmapSource source)
    : m_content(content ? std::move(content) : std::make_shared<const swf::SwfContent>()),
      m_bitmapBytesLeft(bitmapBytes), m_source(std::move(source)) {}

const std::vector<GroupPaths>* MovieLibrary::shapePaths(std::uint16_t id) {
    if (auto it = m_shapes.find(id); it != m_shapes.end()) {
        return &it->second;
    }
    const auto* shape = get<swf::Shape>(id);
    if (!shape) {
        return nullptr;
    }
    std::vector<GroupPaths> groups;
    groups.reserve(shape->groups.size());
    for (const auto& g : shape->groups) {
        groups.push_back(groupPaths(g));
    }
    return &m_shapes.emplace(id, std::move(groups)).first->second;
}

const Path* MovieLibrary::glyphPath(std::uint16_t fontId, std::uint32_t index) {
    const auto* font = get<swf::Font>(fontId);
    if (!font || index >= font->glyphs.size()) {
        return nullptr;
    }
    FontCache& cache = m_fonts[fontId];
    // The font's glyph count does not change, so this sizes the slots once, and pointers already
    // handed out are not moved by a later resize.
    if (cache.glyphs.size() != font->glyphs.size()) {
        cache.glyphs.resize(font->glyphs.size());
    }
    auto& slot = cache.glyphs[index];
    if (!slot) {
        const auto& edges = font->glyphs[index].edges;
        Path path = fillPaths(edges, 1).front();
        if (path.empty() && !edges.empty()) {
            // A glyph drawn without fill indices: its edges as drawn still outline it.
            auto asDrawn = edges;
            for (auto& e : asDrawn) {
                e.fill0 = 0;
                e.fill1 = 1;
            }
            path = fillPaths(asDrawn, 1).front();
        }
        slot = std::move(path);
    }
    return &*slot;
}

std::optional<std::uint32_t> MovieLibrary::glyphFor(std::uint16_t fontId, std::uint32_t code) {
    const auto* font = get<swf::Font>(fontId);
    if (!font) {
        return std::nullopt;
    }
    FontCache& cache = m_fonts[fontId];
    if (!cache.codes) {
        cache.codes.emplace();
        for (std::uint32_t i = 0; i < font->glyphs.size(); ++i) {
            // `emplace` keeps the first entry for a repeated code: with code 65 at glyphs 3 and 7,
            // the lookup gives 3.
            cache.codes->emplace(font->glyphs[i].code, i);
        }
    }
    auto it = cache.codes->find(code);
    if (it == cache.codes->end()) {
        return std::nullopt;
    }
    return it->second;
}

const Image* MovieLibrary::bitmap(std::uint16_t id) {
    auto it = m_bitmaps.find(id);
    if (it == m_bitmaps.end()) {
        std::optional<Image> decoded;
        if (const auto* b = get<swf::Bitmap>(id); b && m_source) {
            decoded = m_source(*b, m_bitmapBytesLeft);
            const std::size_t bytes = decoded ? decoded->pixels.size() * sizeof(std::uint32_t) : 0;
            const bool sound =
                decoded && !decoded->empty() &&
                decoded->pixels.size() == static_cast<std::size_t>(decoded->width) *
                                              static_cast<std::size_t>(decoded->height);
            // With 30000 bytes left, a 100 by 50 image takes 5000 * 4 = 20000 and leaves 10000; a
            // second of that size is refused.
            if (!sound || bytes > m_bitmapBytesLeft) {
                decoded.reset();
            } else {
                m_bitmapBytesLeft -= bytes;
            }
        }
        // A failure is stored too, as an empty optional, so a bitmap that was refused is not
        // decoded again on each draw.
        it = m_bitmaps.emplace(id, std::move(decoded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

} // namespace orvid::movie
