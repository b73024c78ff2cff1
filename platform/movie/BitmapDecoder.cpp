#include "platform/movie/BitmapDecoder.h"

namespace orvid::movie {

std::optional<Image> decodeBitmap(const swf::Bitmap& /*bitmap*/, std::size_t /*maxBytes*/) {
    return std::nullopt;
}

} // namespace orvid::movie
