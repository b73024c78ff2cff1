#pragma once

#include "platform/movie/BitmapDecoder.h"
#include "platform/movie/ShapePaths.h"
#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace orvid::movie {

/// Turns a stored bitmap into pixels within a byte budget (decodeBitmap unless a test gives its
/// own).
using BitmapSource = std::function<std::optional<Image>(const swf::Bitmap&, std::size_t maxBytes)>;

/// A movie's characters with what is derived from them on first use and kept: the paths of
/// shapes and glyphs, and decoded bitmaps (counted against a byte budget).
class MovieLibrary {
public:
    MovieLibrary(std::shared_ptr<const swf::SwfContent> content, std::size_t bitmapBytes,
                 BitmapSource source = decodeBitmap);

    [[nodiscard]] const swf::SwfContent& content() const { return *m_content; }
    /// The character of that id if it is a T, else null.
    template <class T> [[nodiscard]] const T* get(std::uint16_t id) const {
        auto it = m_content->characters.find(id);
        return it == m_content->characters.end() ? nullptr : std::get_if<T>(&it->second);
    }
    /// The paths of a shape's style groups; null when `id` is no shape.
    [[nodiscard]] const std::vector<GroupPaths>* shapePaths(std::uint16_t id);
    /// The outline of a font's glyph (its inside by the even-odd rule); null when there is none.
    [[nodiscard]] const Path* glyphPath(std::uint16_t fontId, std::uint32_t index);
    /// The glyph of a font that draws a character code.
    [[nodiscard]] std::optional<std::uint32_t> glyphFor(std::uint16_t fontId, std::uint32_t code);
    /// The pixels of a bitmap, decoded once; null when it does not decode or would overrun what
    /// is left of the budget.
    [[nodiscard]] const Image* bitmap(std::uint16_t id);

private:
    struct FontCache {
        std::vector<std::optional<Path>> glyphs;
        std::optional<std::unordered_map<std::uint32_t, std::uint32_t>> codes;
    };

    std::shared_ptr<const swf::SwfContent> m_content;
    std::size_t m_bitmapBytesLeft;
    BitmapSource m_source;
    std::unordered_map<std::uint16_t, std::vector<GroupPaths>> m_shapes;
    std::unordered_map<std::uint16_t, FontCache> m_fonts;
    std::map<std::uint16_t, std::optional<Image>> m_bitmaps;
};

} // namespace orvid::movie
