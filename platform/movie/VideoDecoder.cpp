#include "platform/movie/VideoDecoder.h"

namespace orvid::movie {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder(const swf::VideoStream& /*stream*/) : m_impl(std::make_unique<Impl>()) {}

VideoDecoder::~VideoDecoder() = default;

const Image* VideoDecoder::frame(int /*index*/) {
    return nullptr;
}

} // namespace orvid::movie
