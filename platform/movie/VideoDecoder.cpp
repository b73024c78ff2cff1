#include "platform/movie/VideoDecoder.h"

#include "platform/movie/Libav.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace orvid::movie {

namespace {

using swf::VideoCodec;

// A picture may be larger than its stream declares, within reason; beyond that the decoder
// refuses it before it allocates anything.
constexpr std::int64_t kMaxSide = 4096;
constexpr std::int64_t kMinPixels = 352 * 288;

AVCodecID codecId(std::uint8_t codec) {
    switch (static_cast<VideoCodec>(codec)) {
    case VideoCodec::SorensonH263:
        return AV_CODEC_ID_FLV1;
    case VideoCodec::ScreenVideo:
        return AV_CODEC_ID_FLASHSV;
    case VideoCodec::ScreenVideo2:
        return AV_CODEC_ID_FLASHSV2;
    case VideoCodec::Vp6:
        return AV_CODEC_ID_VP6F;
    case VideoCodec::Vp6Alpha:
        return AV_CODEC_ID_VP6A;
    }
    return AV_CODEC_ID_NONE;
}

/// Reads bits most significant first, as the picture headers store them; zeros past the end.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : m_data(data) {}
    std::uint32_t bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t byte = m_pos / 8;
            const int bit = byte < m_data.size() ? (m_data[byte] >> (7 - m_pos % 8)) & 1 : 0;
            v = (v << 1) | static_cast<std::uint32_t>(bit);
            ++m_pos;
        }
        return v;
    }
    [[nodiscard]] bool past() const { return m_pos > m_data.size() * 8; }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

bool h263Key(std::span<const std::uint8_t> data) {
    BitReader r(data);
    if (r.bits(17) != 1) {
        return false;
    }
    r.bits(5); // version
    r.bits(8); // temporal reference
    switch (r.bits(3)) {
    case 0:
        r.bits(16); // custom width and height, a byte each
        break;
    case 1:
        r.bits(32); // two bytes each
        break;
    default:
        break;
    }
    return r.bits(2) == 0 && !r.past(); // intra picture
}

// Screen video: a frame that carries every block of the grid needs nothing before it.
bool screenKey(std::span<const std::uint8_t> data, bool version2) {
    BitReader r(data);
    const std::uint32_t blockWidth = (r.bits(4) + 1) * 16;
    const std::uint32_t width = r.bits(12);
    const std::uint32_t blockHeight = (r.bits(4) + 1) * 16;
    const std::uint32_t height = r.bits(12);
    std::size_t at = 4;
    if (version2) {
        const std::uint32_t flags = r.bits(8);
        at = 5;
        if (flags & 0x01) { // a palette block comes first
            if (at + 2 > data.size()) {
                return false;
            }
            at += 2 + ((static_cast<std::size_t>(data[at]) << 8) | data[at + 1]);
        }
    }
    const std::size_t blocks = static_cast<std::size_t>((width + blockWidth - 1) / blockWidth) *
                               ((height + blockHeight - 1) / blockHeight);
    if (blocks == 0) {
        return false;
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        if (at + 2 > data.size()) {
            return false;
        }
        const std::size_t size = (static_cast<std::size_t>(data[at]) << 8) | data[at + 1];
        at += 2;
        // In the second version a block may also be a difference to the previous frame.
        constexpr std::uint8_t kDiffBlock = 0x04, kPrimedByPrevious = 0x01;
        if (size == 0 || at + size > data.size() ||
            (version2 && (data[at] & (kDiffBlock | kPrimedByPrevious)))) {
            return false;
        }
        at += size;
    }
    return true;
}

bool isKeyFrame(std::uint8_t codec, std::span<const std::uint8_t> data) {
    switch (static_cast<VideoCodec>(codec)) {
    case VideoCodec::SorensonH263:
        return h263Key(data);
    case VideoCodec::ScreenVideo:
        return screenKey(data, false);
    case VideoCodec::ScreenVideo2:
        return screenKey(data, true);
    case VideoCodec::Vp6:
        return !data.empty() && (data[0] & 0x80) == 0; // frame mode 0: intra
    case VideoCodec::Vp6Alpha:
        return data.size() > 3 && (data[3] & 0x80) == 0; // after the offset to the alpha data
    }
    return false;
}

} // namespace

struct VideoDecoder::Impl {
    struct Entry {
        int number;
        const std::vector<std::uint8_t>* data;
        bool key;
    };

    std::vector<Entry> frames; // by frame number, one per number
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* sws = nullptr;
    std::int64_t maxPixels = 0;
    bool deblockingOff = false;
    std::vector<std::uint8_t> padded;
    int decoded = -1; // position in `frames` of the decoder's last frame
    int shown = -1;   // position of the frame in `image`, when it holds one
    Image image;

    explicit Impl(const swf::VideoStream& stream);
    ~Impl();
    /// A fresh decoder, holding no earlier picture.
    [[nodiscard]] bool open();
    [[nodiscard]] bool decode(int at, bool keep);
    [[nodiscard]] bool convert();
    void reset();
};

VideoDecoder::Impl::Impl(const swf::VideoStream& stream) {
    quietLibav();
    for (const auto& f : stream.frames) {
        frames.push_back({f.frame, &f.data, isKeyFrame(stream.codec, f.data)});
    }
    // Decode order is frame-number order; a number stored twice keeps its first frame.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
    frames.erase(std::unique(frames.begin(), frames.end(),
                             [](const Entry& a, const Entry& b) { return a.number == b.number; }),
                 frames.end());

    codec = avcodec_find_decoder(codecId(stream.codec));
    packet = av_packet_alloc();
    picture = av_frame_alloc();
    const std::int64_t declared =
        std::max<std::int64_t>(1, stream.width) * std::max<std::int64_t>(1, stream.height);
    maxPixels = std::min(kMaxSide * kMaxSide, std::max(kMinPixels, 4 * declared));
    deblockingOff = stream.deblocking == 1;
    if (!codec || frames.empty() || !packet || !picture || !open()) {
        codec = nullptr;
    }
}

bool VideoDecoder::Impl::open() {
    avcodec_free_context(&ctx);
    ctx = avcodec_alloc_context3(codec);
    if (!ctx) {
        return false;
    }
    ctx->max_pixels = maxPixels;
    ctx->thread_count = 1; // frame threads would hold pictures back
    // Deblocking 1 turns the filter off; the other values leave it to the decoder, which has
    // no separate deringing.
    if (deblockingOff) {
        ctx->skip_loop_filter = AVDISCARD_ALL;
    }
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return false;
    }
    decoded = -1;
    return true;
}

VideoDecoder::Impl::~Impl() {
    reset();
}

void VideoDecoder::Impl::reset() {
    avcodec_free_context(&ctx);
    av_packet_free(&packet);
    av_frame_free(&picture);
    sws_freeContext(sws);
    sws = nullptr;
}

bool VideoDecoder::Impl::decode(int at, bool keep) {
    const auto& data = *frames[static_cast<std::size_t>(at)].data;
    decoded = at;
    if (data.empty()) {
        return false;
    }
    // The decoders read a little past the end of what they are given.
    padded.assign(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), data.data(), data.size());
    packet->data = padded.data();
    packet->size = static_cast<int>(data.size());
    const int sent = avcodec_send_packet(ctx, packet);
    packet->data = nullptr;
    packet->size = 0;
    if (sent < 0) {
        return false;
    }
    av_frame_unref(picture);
    const bool got = avcodec_receive_frame(ctx, picture) == 0;
    return got && (!keep || convert());
}

bool VideoDecoder::Impl::convert() {
    const int w = picture->width;
    const int h = picture->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<std::int64_t>(w) * h > maxPixels) {
        return false;
    }
    const auto format = static_cast<AVPixelFormat>(picture->format);
    sws = sws_getCachedContext(sws, w, h, format, w, h, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr,
                               nullptr, nullptr);
    if (!sws) {
        return false;
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(image.pixels.data()), nullptr, nullptr,
                            nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    if (sws_scale(sws, picture->data, picture->linesize, 0, h, dst, dstStride) != h) {
        return false;
    }
    // The picture's alpha (only the alpha form of VP6 has one) comes straight; the image
    // holds it premultiplied.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA)) {
        for (std::uint32_t& p : image.pixels) {
            const std::uint32_t a = p >> 24;
            auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            p = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                scale(p & 0xFF);
        }
    }
    image.changed();
    return true;
}

VideoDecoder::VideoDecoder(const swf::VideoStream& stream)
    : m_impl(std::make_unique<Impl>(stream)) {}

VideoDecoder::~VideoDecoder() = default;

const Image* VideoDecoder::frame(int index) {
    Impl& d = *m_impl;
    if (!d.codec) {
        return nullptr;
    }
    // The frame shown is the latest one stored at or before the index.
    auto after = std::upper_bound(d.frames.begin(), d.frames.end(), index,
                                  [](int i, const Impl::Entry& e) { return i < e.number; });
    if (after == d.frames.begin()) {
        return nullptr;
    }
    const int target = static_cast<int>(after - d.frames.begin()) - 1;
    if (target == d.decoded) {
        return d.shown == target ? &d.image : nullptr;
    }
    // Forward from the frame decoded last, unless a key frame on the way (or, going back,
    // before the target) lets the decoder start afresh.
    int key = target;
    const int floor = target > d.decoded ? d.decoded + 1 : 0;
    while (key > floor && !d.frames[static_cast<std::size_t>(key)].key) {
        --key;
    }
    int start = key;
    if (target > d.decoded && !d.frames[static_cast<std::size_t>(key)].key) {
        start = d.decoded + 1;
    }
    d.shown = -1;
    // A decoder that starts again at a key frame starts afresh: a flushed one may still
    // predict from the pictures it held.
    if (start != d.decoded + 1 && !d.open()) {
        d.codec = nullptr;
        return nullptr;
    }
    for (int at = start; at < target; ++at) {
        (void)d.decode(at, false);
    }
    if (!d.decode(target, true)) {
        return nullptr;
    }
    d.shown = target;
    return &d.image;
}

} // namespace orvid::movie
