#pragma once

#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <memory>

namespace orvid::movie {

/// Decodes the frames of one embedded video stream on demand, in order, seeking back to the
/// last key frame when asked for an earlier frame. A stream the decoder refuses shows nothing.
class VideoDecoder {
public:
    /// A decoder of `stream`'s frames; it reads them where they are, so the stream must
    /// outlive it.
    explicit VideoDecoder(const swf::VideoStream& stream);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// The picture of frame `index` (0-based, in the stream's own numbering), or null when
    /// there is none; valid until the next call.
    [[nodiscard]] const Image* frame(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvid::movie
