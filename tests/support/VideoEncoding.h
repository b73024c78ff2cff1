#pragma once

#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <cstdint>
#include <vector>

namespace orvid::test {

/// An opaque picture of one colour (0xRRGGBB).
[[nodiscard]] Image flatPicture(int width, int height, std::uint32_t rgb);
/// An opaque picture whose left half is `left` and right half `right`.
[[nodiscard]] Image halvesPicture(int width, int height, std::uint32_t left, std::uint32_t right);

/// Encodes pictures of one size with libavcodec into a video stream of the movie format:
/// Sorenson H.263 or screen video (either version), a key frame every `keyEvery` pictures and
/// the others predicted from those before them, at about `bitRate` bits a second at 24 frames
/// a second. The frames are numbered from `firstNumber`. Nothing in `frames` when the encoder
/// is missing or refuses.
[[nodiscard]] swf::VideoStream encodeVideo(swf::VideoCodec codec,
                                           const std::vector<Image>& pictures, int keyEvery = 3,
                                           int firstNumber = 0, int bitRate = 2'000'000);

/// The picture's colour at a pixel as 0xRRGGBB, and whether two colours are within
/// `tolerance` on every channel (lossy codecs round).
[[nodiscard]] std::uint32_t rgbAt(const Image& image, int x, int y);
[[nodiscard]] bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance = 12);

} // namespace orvid::test
