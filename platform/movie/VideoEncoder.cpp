/*
 * Encodes a list of pictures into a stream of numbered frames with libavcodec. The first picture
 * fixes the size, the requested codec picks the pixel format, and each picture is converted into
 * one reused frame, sent to the encoder, and followed by a collection of whatever packets are
 * ready. A last, empty send drains the encoder before the stream is returned. The encoder, frame
 * and packet are held by owning pointers, so the early returns release them too.
 */
#include "platform/movie/VideoEncoder.h"

#include "platform/movie/Libav.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace orvid::movie {

namespace {

// The libav free functions take the address of a pointer and null it. Here that is the by-value
// parameter, which is enough because the owning pointer is discarding its own copy.
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
template <typename T> using Owned = std::unique_ptr<T, CodecDeleter>;

int red(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
int green(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
int blue(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

// The conversions are written out rather than left to libswscale, whose speed-ups differ
// from processor to processor: the same pictures make the same bytes on every machine.

/// Into Y'CbCr 4:2:0 of the studio range (ITU-R BT.601), chroma averaged over each 2x2 block.
void toYuv420(const Image& picture, AVFrame& frame) {
    // Rows are addressed through linesize, since libav may pad them beyond w bytes. Black gives
    // (128 >> 8) + 16 = 16 and white gives (56228 >> 8) + 16 = 235, the ends of the studio range.
    const int w = picture.width, h = picture.height;
    const std::uint32_t* pixels = picture.pixels.data();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = pixels + static_cast<std::ptrdiff_t>(y) * w;
        std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = in[x];
            row[x] = static_cast<std::uint8_t>(
                ((66 * red(p) + 129 * green(p) + 25 * blue(p) + 128) >> 8) + 16);
        }
    }
    // Odd sizes round up, and the missing column or row repeats the last one: with w = 5 there are
    // three chroma columns, the third reading column 4 twice.
    for (int y = 0; y < (h + 1) / 2; ++y) {
        const std::uint32_t* top = pixels + static_cast<std::ptrdiff_t>(2 * y) * w;
        const std::uint32_t* bottom = 2 * y + 1 < h ? top + w : top;
        std::uint8_t* cb = frame.data[1] + static_cast<std::ptrdiff_t>(y) * frame.linesize[1];
        std::uint8_t* cr = frame.data[2] + static_cast<std::ptrdiff_t>(y) * frame.linesize[2];
        for (int x = 0; x < (w + 1) / 2; ++x) {
            const int left = 2 * x, right = std::min(2 * x + 1, w - 1);
            const std::uint32_t p[4] = {top[left], top[right], bottom[left], bottom[right]};
            const int r = (red(p[0]) + red(p[1]) + red(p[2]) + red(p[3]) + 2) >> 2;
            const int g = (green(p[0]) + green(p[1]) + green(p[2]) + green(p[3]) + 2) >> 2;
            const int b = (blue(p[0]) + blue(p[1]) + blue(p[2]) + blue(p[3]) + 2) >> 2;
            // Each row of weights sums to zero, so any grey lands on 128. Pure blue gives Cb
            // (28688 >> 8) + 128 = 240.
            cb[x] = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            cr[x] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
}

// The screen codecs take packed pixels, blue byte first; alpha is dropped.
void toBgr24(const Image& picture, AVFrame& frame) {
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            row[3 * x] = static_cast<std::uint8_t>(blue(p));
            row[3 * x + 1] = static_cast<std::uint8_t>(green(p));
            row[3 * x + 2] = static_cast<std::uint8_t>(red(p));
        }
    }
}

} // namespace

// Without pictures or a usable encoder the result has no frames but keeps the fields set so far; a
// failure while feeding pictures returns a blank stream, never a partial one.
swf::VideoStream encodeVideo(swf::VideoCodec codec, const std::vector<Image>& pictures,
                             int keyEvery, int firstNumber, int bitRate) {
    quietLibav();
    swf::VideoStream stream;
    stream.codec = static_cast<std::uint8_t>(codec);
    if (pictures.empty()) {
        return stream;
    }
    const int w = pictures.front().width;
    const int h = pictures.front().height;
    stream.width = w;
    stream.height = h;
    stream.frameCount = static_cast<int>(pictures.size());

    AVCodecID id = AV_CODEC_ID_FLV1;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    if (codec == swf::VideoCodec::ScreenVideo || codec == swf::VideoCodec::ScreenVideo2) {
        id = codec == swf::VideoCodec::ScreenVideo ? AV_CODEC_ID_FLASHSV : AV_CODEC_ID_FLASHSV2;
        format = AV_PIX_FMT_BGR24;
    }
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder) {
        return stream;
    }
    Owned<AVCodecContext> ctx(avcodec_alloc_context3(encoder));
    ctx->width = w;
    ctx->height = h;
    ctx->pix_fmt = format;
    ctx->time_base = {1, 24};
    ctx->gop_size = keyEvery;
    // Without B-frames packets leave in picture order, which the numbering in collect relies on.
    ctx->max_b_frames = 0;
    ctx->bit_rate = bitRate;
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    // Key frames only where asked: a change of colour is no scene cut here.
    av_opt_set_int(ctx->priv_data, "sc_threshold", 1'000'000'000, 0);
    if (avcodec_open2(ctx.get(), encoder, nullptr) < 0) {
        return stream;
    }
    Owned<AVFrame> frame(av_frame_alloc());
    frame->width = w;
    frame->height = h;
    frame->format = format;
    Owned<AVPacket> packet(av_packet_alloc());
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return stream;
    }

    // Numbers follow the count of frames stored: with firstNumber 5, the third packet becomes
    // frame 7. The bytes are copied because the unref lets go of the packet's buffer.
    auto collect = [&] {
        while (avcodec_receive_packet(ctx.get(), packet.get()) == 0) {
            const int number = firstNumber + static_cast<int>(stream.frames.size());
            stream.frames.push_back(
                {number, std::vector<std::uint8_t>(packet->data, packet->data + packet->size)});
            av_packet_unref(packet.get());
        }
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this swaps in a new
        // one if so, before the pixels are overwritten.
        if (av_frame_make_writable(frame.get()) < 0) {
            return {};
        }
        const Image& picture = pictures[i];
        // The frame's planes were allocated for w by h, so a larger picture would write past them
        // and a short pixel array would be read past its end.
        if (picture.width != w || picture.height != h ||
            picture.pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
            return {};
        }
        if (format == AV_PIX_FMT_YUV420P) {
            toYuv420(picture, *frame);
        } else {
            toBgr24(picture, *frame);
        }
        frame->pts = static_cast<std::int64_t>(i);
        // With keyEvery 3, pictures 0, 3 and 6 are key frames. Testing for 1 or less first also
        // keeps zero out of the remainder.
        const bool key = keyEvery <= 1 || i % static_cast<std::size_t>(keyEvery) == 0;
        frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_P;
        if (avcodec_send_frame(ctx.get(), frame.get()) < 0) {
            return {};
        }
        collect();
    }
    // A null frame marks the end of input, so the encoder gives up any packets it still holds.
    avcodec_send_frame(ctx.get(), nullptr);
    collect();
    return stream;
}

} // namespace orvid::movie
