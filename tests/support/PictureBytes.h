#pragma once

#include <cstdint>
#include <vector>

namespace orvid::test {

using Bytes = std::vector<std::uint8_t>;

/// Pixels as bytes R, G, B, A (alpha not premultiplied), rows without padding.
struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgba;

    /// A picture of one colour.
    [[nodiscard]] static Picture filled(int width, int height, std::uint32_t color);
    /// Sets the pixels of the columns [x0, x1) to `color` (0xRRGGBBAA).
    Picture& columns(int x0, int x1, std::uint32_t color);
};

/// A whole JPEG file of the picture (alpha dropped), at high quality, baseline or progressive.
[[nodiscard]] Bytes jpegBytes(const Picture& picture, bool progressive = false);
/// The same picture as two abbreviated streams: the tables alone, and the image without them.
struct JpegParts {
    Bytes tables;
    Bytes image;
};
[[nodiscard]] JpegParts jpegParts(const Picture& picture);
/// A PNG file of the picture, with its alpha.
[[nodiscard]] Bytes pngBytes(const Picture& picture);
/// A GIF89a file of one picture of palette indices; `transparent` (or -1) is the index shown
/// as transparent.
[[nodiscard]] Bytes gifBytes(int width, int height, const std::vector<std::uint32_t>& paletteRgb,
                             const Bytes& indices, int transparent = -1, bool interlaced = false);
/// Bytes compressed with zlib.
[[nodiscard]] Bytes zlibBytes(const Bytes& bytes);

} // namespace orvid::test
