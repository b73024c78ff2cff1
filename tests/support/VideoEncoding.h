#pragma once

#include "platform/movie/VideoEncoder.h"
#include "platform/timeline/Image.h"

#include <cstdint>
#include <vector>

namespace orvid::test {

/// An opaque picture of one colour (0xRRGGBB).
[[nodiscard]] Image flatPicture(int width, int height, std::uint32_t rgb);
/// An opaque picture whose left half is `left` and right half `right`.
[[nodiscard]] Image halvesPicture(int width, int height, std::uint32_t left, std::uint32_t right);

/// Pictures encoded into a video stream of the movie format.
using movie::encodeVideo;

/// The picture's colour at a pixel as 0xRRGGBB, and whether two colours are within
/// `tolerance` on every channel (lossy codecs round).
[[nodiscard]] std::uint32_t rgbAt(const Image& image, int x, int y);
[[nodiscard]] bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance = 12);

} // namespace orvid::test
