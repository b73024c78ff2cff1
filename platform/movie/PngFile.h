#pragma once

#include "platform/timeline/Image.h"

#include <string>

namespace orvid::movie {

/// Writes `image` as a PNG file (alpha kept, colours no longer premultiplied). False, with
/// `error` set, when the image is empty or the file cannot be written.
[[nodiscard]] bool writePng(const Image& image, const std::string& path, std::string& error);

} // namespace orvid::movie
