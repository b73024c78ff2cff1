#pragma once

#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <cstddef>
#include <optional>

namespace orvid::movie {

/// Decodes a movie's bitmap (JPEG with or without shared tables or an alpha plane, PNG and GIF
/// inside the JPEG tags, the lossless forms) into premultiplied pixels. Nothing when the data
/// is broken or the decoded pixels would take more than `maxBytes`.
[[nodiscard]] std::optional<Image> decodeBitmap(const swf::Bitmap& bitmap, std::size_t maxBytes);

} // namespace orvid::movie
