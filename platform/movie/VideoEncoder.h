#pragma once

#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <vector>

namespace orvid::movie {

/// Encodes pictures of one size with libavcodec into a video stream of the movie format:
/// Sorenson H.263 or screen video (either version), a key frame every `keyEvery` pictures and
/// the others predicted from those before them, at about `bitRate` bits a second at 24 frames
/// a second. The frames are numbered from `firstNumber`. The encoder runs on one thread in
/// its bit-exact mode, so the same pictures give the same bytes every time. Nothing in
/// `frames` when the encoder is missing or refuses.
[[nodiscard]] swf::VideoStream encodeVideo(swf::VideoCodec codec,
                                           const std::vector<Image>& pictures, int keyEvery = 3,
                                           int firstNumber = 0, int bitRate = 2'000'000);

} // namespace orvid::movie
