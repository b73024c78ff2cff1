/*
 * Builds small test pictures, encodes them with libavcodec into a movie video stream, and compares
 * colours afterwards. encodeVideo converts each picture to the encoder's pixel format, sends it,
 * and collects the finished packets as numbered frames; a last flush brings out what the encoder
 * still holds. Encoding loses detail, so decoded colours are meant to be compared with nearColour
 * and a tolerance.
 */
#include "tests/support/VideoEncoding.h"

#include <cstdlib>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace orvid::test {

namespace {

// The libav free functions for contexts, frames and packets take the pointer's address and set it
// to null; here that clears just the local parameter. The overloads let one deleter serve the four
// types.
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
template <typename T> using Owned = std::unique_ptr<T, CodecDeleter>;

} // namespace

Image flatPicture(int width, int height, std::uint32_t rgb) {
    return halvesPicture(width, height, rgb, rgb);
}

Image halvesPicture(int width, int height, std::uint32_t left, std::uint32_t right) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The alpha byte is forced to 0xFF. With an odd width the right half is the wider one:
            // at width 5, columns 0 and 1 are left and 2 to 4 right.
            image.pixels[static_cast<std::size_t>(y * width + x)] =
                0xFF000000u | (x < width / 2 ? left : right);
        }
    }
    return image;
}

swf::VideoStream encodeVideo(swf::VideoCodec codec, const std::vector<Image>& pictures,
                             int keyEvery, int firstNumber, int bitRate) {
    swf::VideoStream stream;
    stream.codec = static_cast<std::uint8_t>(codec);
    // The first picture supplies the size below, so an empty list has to leave here, with just the
    // codec set.
    if (pictures.empty()) {
        return stream;
    }
    const int w = pictures.front().width;
    const int h = pictures.front().height;
    stream.width = w;
    stream.height = h;
    stream.frameCount = static_cast<int>(pictures.size());

    // Any codec other than the two screen video versions is encoded as Sorenson H.263, from YUV
    // 4:2:0 input.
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
    // Without B-frames packets come out in the order the pictures went in, which the numbering in
    // collect relies on.
    ctx->max_b_frames = 0;
    ctx->bit_rate = bitRate;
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
    Owned<SwsContext> sws(
        sws_getContext(w, h, AV_PIX_FMT_RGB32, w, h, format, SWS_POINT, nullptr, nullptr, nullptr));
    if (!sws || av_frame_get_buffer(frame.get(), 0) < 0) {
        return stream;
    }

    // Takes every packet that is ready. The number follows from the frames stored so far: with
    // firstNumber 10, the third packet becomes 12. The bytes are copied because the packet is
    // released and reused.
    auto collect = [&] {
        while (avcodec_receive_packet(ctx.get(), packet.get()) == 0) {
            const int number = firstNumber + static_cast<int>(stream.frames.size());
            stream.frames.push_back(
                {number, std::vector<std::uint8_t>(packet->data, packet->data + packet->size)});
            av_packet_unref(packet.get());
        }
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The encoder may still hold a reference to the buffer of the previous picture; this makes
        // a fresh one in that case, so the scaler doesn't overwrite it.
        if (av_frame_make_writable(frame.get()) < 0) {
            return {};
        }
        const std::uint8_t* src[4] = {
            reinterpret_cast<const std::uint8_t*>(pictures[i].pixels.data()), nullptr, nullptr,
            nullptr};
        // Pixels are packed 32-bit values without row padding, so a row takes w * 4 bytes.
        const int srcStride[4] = {w * 4, 0, 0, 0};
        sws_scale(sws.get(), src, srcStride, 0, h, frame->data, frame->linesize);
        frame->pts = static_cast<std::int64_t>(i);
        // With keyEvery 3, pictures 0, 3 and 6 are key frames. The first test also keeps zero away
        // from the remainder.
        const bool key = keyEvery <= 1 || i % static_cast<std::size_t>(keyEvery) == 0;
        frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_P;
        if (avcodec_send_frame(ctx.get(), frame.get()) < 0) {
            // A failure in mid-stream gives up the packets collected so far and returns an empty
            // stream, not a partial one.
            return {};
        }
        collect();
    }
    // A null frame tells the encoder that the input has ended, so it hands over delayed packets.
    avcodec_send_frame(ctx.get(), nullptr);
    collect();
    return stream;
}

std::uint32_t rgbAt(const Image& image, int x, int y) {
    return image.at(x, y) & 0xFFFFFFu;
}

bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Each channel is compared by itself and the alpha byte is ignored: with tolerance 12,
    // 0x804020 and 0x8C4020 match, but 0x8D4020 is 13 off in red and fails.
    for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) {
            return false;
        }
    }
    return true;
}

} // namespace orvid::test
