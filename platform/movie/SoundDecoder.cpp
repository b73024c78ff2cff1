/*
 * Decodes a movie's sounds into interleaved 16-bit samples, all drawing on one budget counted in
 * samples. `decodeSounds` takes the sounds in order, so early ones can use up what later ones
 * would need. `decodeSound` picks a route by format: PCM is copied directly, while the compressed
 * formats go through an AudioDecoder. That hands each decoded frame to a Sink, which applies the
 * skip, the frame limit and the budget before appending the rest to the sound. A full Sink also
 * stops further decoding.
 */
#include "platform/movie/SoundDecoder.h"

#include "platform/movie/Libav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace orvid::movie {

namespace {

using swf::SoundFormat;
using swf::SwfSound;
using Bytes = std::span<const std::uint8_t>;

std::int16_t fromFloat(float v) {
    // The limits are tested before rounding, because 1.0 scales to 32768, one more than the type
    // holds, and must become 32767; 0.5 gives 16384.
    const float scaled = v * 32768.0f;
    return static_cast<std::int16_t>(scaled >= 32767.0f    ? 32767
                                     : scaled <= -32768.0f ? -32768
                                                           : std::lrint(scaled));
}

template <typename T> T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::int16_t convert(const std::uint8_t* p, AVSampleFormat packed) {
    switch (packed) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit is centred on 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
        return static_cast<std::int16_t>((*p - 128) * 256);
    case AV_SAMPLE_FMT_S16:
        return load<std::int16_t>(p);
    case AV_SAMPLE_FMT_S32:
        return static_cast<std::int16_t>(load<std::int32_t>(p) >> 16);
    case AV_SAMPLE_FMT_FLT:
        return fromFloat(load<float>(p));
    case AV_SAMPLE_FMT_DBL:
        return fromFloat(static_cast<float>(load<double>(p)));
    default:
        return 0;
    }
}

/// Appends frames [first, first + count) of a decoded frame as interleaved 16-bit samples.
void appendFrames(const AVFrame& frame, std::size_t first, std::size_t count,
                  std::vector<std::int16_t>& out) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    // The packed counterpart names the sample type alone, so `convert` serves planar and
    // interleaved frames with one switch.
    const auto packed = av_get_packed_sample_fmt(format);
    const auto size = static_cast<std::size_t>(av_get_bytes_per_sample(format));
    const auto ch = static_cast<std::size_t>(frame.ch_layout.nb_channels);
    if (count == 0) {
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + count * ch);
    std::int16_t* dst = out.data() + at;
    // Interleaved samples all lie in the first plane, and a planar frame with a single channel has
    // the same layout.
    if (!av_sample_fmt_is_planar(format) || ch == 1) {
        const std::uint8_t* src = frame.extended_data[0] + first * ch * size;
        if (packed == AV_SAMPLE_FMT_S16) {
            std::memcpy(dst, src, count * ch * sizeof(std::int16_t));
            return;
        }
        for (std::size_t i = 0; i < count * ch; ++i) {
            dst[i] = convert(src + i * size, packed);
        }
        return;
    }
    // Planar data has one plane per channel, woven together here: for stereo, frame i goes to
    // dst[2i] and dst[2i + 1].
    for (std::size_t c = 0; c < ch; ++c) {
        const std::uint8_t* src = frame.extended_data[c] + first * size;
        if (packed == AV_SAMPLE_FMT_FLT) {
            const auto* f = reinterpret_cast<const float*>(src);
            for (std::size_t i = 0; i < count; ++i) {
                dst[i * ch + c] = fromFloat(f[i]);
            }
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            dst[i * ch + c] = convert(src + i * size, packed);
        }
    }
}

/// Where decoded frames go: the sound's samples, after the samples to skip at the start, up
/// to a count of frames and within the budget.
class Sink {
public:
    Sink(SwfSound& sound, std::size_t& budget, std::size_t skip, std::optional<std::size_t> limit)
        : m_sound(sound), m_budget(budget), m_skip(skip), m_limit(limit) {}

    // The budget counts as spent when it cannot hold one more frame over all channels, so a stereo
    // sound is full with one sample left.
    [[nodiscard]] bool full() const {
        return (m_limit && *m_limit == 0) ||
               m_budget < static_cast<std::size_t>(std::max(1, m_sound.channels));
    }

    void take(const AVFrame& frame) {
        const int channels = frame.ch_layout.nb_channels;
        if (channels <= 0 || frame.sample_rate <= 0 || frame.nb_samples <= 0) {
            return;
        }
        // The first usable frame settles channels and rate, replacing what the layout declared, so
        // that they describe the samples the decoder really produced.
        if (!m_known) {
            m_sound.channels = channels;
            m_sound.sampleRate = frame.sample_rate;
            m_known = true;
        } else if (channels != m_sound.channels || frame.sample_rate != m_sound.sampleRate) {
            return; // a sound keeps the form it started in
        }
        const auto frames = static_cast<std::size_t>(frame.nb_samples);
        // The skip can span frames: with 1500 to skip and frames of 1152, the first is dropped
        // whole, 348 are left and the second yields 804.
        const std::size_t first = std::min(m_skip, frames);
        m_skip -= first;
        std::size_t count = frames - first;
        if (m_limit) {
            count = std::min(count, *m_limit);
            *m_limit -= count;
        }
        const auto ch = static_cast<std::size_t>(channels);
        // Dividing by the channel count admits whole frames only, so the channels cannot slip
        // against each other.
        count = std::min(count, m_budget / ch);
        m_budget -= count * ch;
        appendFrames(frame, first, count, m_sound.samples);
    }

private:
    SwfSound& m_sound;
    std::size_t& m_budget;
    std::size_t m_skip;
    std::optional<std::size_t> m_limit;
    bool m_known = false;
};

/// One libavcodec audio decoder, fed packet by packet.
class AudioDecoder {
public:
    AudioDecoder(AVCodecID id, int sampleRate, int channels) {
        quietLibav();
        const AVCodec* codec = avcodec_find_decoder(id);
        // libspeex decodes every frame of a packet; FFmpeg's own Speex decoder only the first,
        // and the movie format runs a sound's frames together.
        if (const AVCodec* speex = avcodec_find_decoder_by_name("libspeex");
            id == AV_CODEC_ID_SPEEX && speex) {
            codec = speex;
        }
        if (!codec) {
            return;
        }
        m_ctx = avcodec_alloc_context3(codec);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_ctx || !m_packet || !m_frame) {
            return;
        }
        // Set before opening, since raw packets of some formats carry neither rate nor channel
        // count.
        m_ctx->sample_rate = sampleRate;
        av_channel_layout_default(&m_ctx->ch_layout, channels);
        m_open = avcodec_open2(m_ctx, codec, nullptr) == 0;
        if (id == AV_CODEC_ID_MP3) {
            m_parser = av_parser_init(id);
            m_open = m_open && m_parser;
        }
    }
    ~AudioDecoder() {
        // These calls accept null, so a decoder whose constructor gave up halfway is released the
        // same way.
        av_parser_close(m_parser);
        avcodec_free_context(&m_ctx);
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
    }
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    [[nodiscard]] bool open() const { return m_open; }

    /// Decodes one packet; a packet the decoder refuses is skipped.
    void packet(Bytes data, Sink& sink) {
        if (data.empty() || sink.full()) {
            return;
        }
        // Decoders read a little past the end of what they are given.
        m_padded.assign(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(m_padded.data(), data.data(), data.size());
        send(m_padded.data(), data.size(), sink);
    }

    /// Splits a run of frames (MP3) into packets with the parser and decodes them.
    void frames(Bytes data, Sink& sink) {
        if (data.empty()) {
            return;
        }
        m_padded.assign(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(m_padded.data(), data.data(), data.size());
        const std::uint8_t* at = m_padded.data();
        std::size_t left = data.size();
        for (;;) {
            std::uint8_t* out = nullptr;
            int outSize = 0;
            // An empty input at the end flushes the parser's last frame.
            const int used =
                av_parser_parse2(m_parser, m_ctx, &out, &outSize, left ? at : nullptr,
                                 static_cast<int>(left), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0) {
                return;
            }
            at += used;
            left -= static_cast<std::size_t>(used);
            if (outSize > 0) {
                send(out, static_cast<std::size_t>(outSize), sink);
            }
            // Running out of input is not enough to stop: the loop goes on with empty input until
            // the parser gives nothing more.
            if (sink.full() || (left == 0 && outSize == 0)) {
                return;
            }
        }
    }

    /// Takes what the decoder still holds.
    void finish(Sink& sink) {
        // A null packet switches the decoder to draining, after which it takes no more input, so
        // this must come after the last packet.
        if (avcodec_send_packet(m_ctx, nullptr) == 0) {
            drain(sink);
        }
    }

private:
    void send(const std::uint8_t* data, std::size_t size, Sink& sink) {
        // The packet only borrows the bytes and is cleared after the call, so it keeps no pointer
        // into a buffer that is refilled later.
        m_packet->data = const_cast<std::uint8_t*>(data);
        m_packet->size = static_cast<int>(size);
        const int sent = avcodec_send_packet(m_ctx, m_packet);
        m_packet->data = nullptr;
        m_packet->size = 0;
        if (sent == 0) {
            drain(sink);
        }
    }

    void drain(Sink& sink) {
        // Emptying the decoder after each send lets it accept the next packet. Fullness is asked
        // first, so no frame is fetched just to be thrown away.
        while (!sink.full() && avcodec_receive_frame(m_ctx, m_frame) == 0) {
            sink.take(*m_frame);
            av_frame_unref(m_frame);
        }
    }

    AVCodecContext* m_ctx = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<std::uint8_t> m_padded;
    bool m_open = false;
};

/// The sound's packets: its blocks, or all of its data for an event sound.
std::vector<Bytes> packetsOf(const SwfSound& sound) {
    const Bytes data(sound.data);
    if (sound.blocks.empty()) {
        return {data};
    }
    std::vector<Bytes> out;
    for (std::size_t i = 0; i < sound.blocks.size(); ++i) {
        // Offsets are clamped, so those out of order or range give short or empty packets instead
        // of reads past the data: 0, 100 and 80 in 150 bytes give 0 to 100, an empty packet, and
        // 80 to 150. The spans point into sound.data, which must outlive them.
        const std::size_t from = std::min(sound.blocks[i], data.size());
        const std::size_t to = i + 1 < sound.blocks.size()
                                   ? std::clamp(sound.blocks[i + 1], from, data.size())
                                   : data.size();
        out.push_back(data.subspan(from, to - from));
    }
    return out;
}

// Uncompressed samples already in the mixer's form are copied as they stand.
void appendPcm(const swf::SoundLayout& layout, Bytes data, SwfSound& sound, std::size_t& budget) {
    const auto channels = static_cast<std::size_t>(layout.channels());
    const std::size_t width = layout.sixteenBit ? 2 : 1;
    // n counts samples of all channels together. Eleven bytes of 16-bit stereo hold 5 whole
    // samples, cut to 4 on the next line so that the last frame is complete.
    std::size_t n = std::min(data.size() / width, budget);
    n -= n % channels;
    if (n == 0) {
        return;
    }
    auto& out = sound.samples;
    const std::size_t at = out.size();
    out.resize(at + n);
    std::int16_t* dst = out.data() + at;
    if (!layout.sixteenBit) {
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] = static_cast<std::int16_t>((data[i] - 128) * 256); // 8-bit is unsigned
        }
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, data.data(), n * 2);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        }
    }
    budget -= n;
}

std::uint16_t u16(Bytes b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// MP3 data: each piece starts with its seek samples (a stream block first with its sample
// count); the frames follow. The first seek samples are the encoder's delay, skipped.
bool decodeMp3(SwfSound& sound, std::size_t& budget) {
    // The pieces are joined into one run before decoding, so a frame split across two blocks is
    // whole again when the parser sees it.
    std::vector<std::uint8_t> frames;
    std::size_t skip = 0;
    // Block counts are added to what the sound itself declares; a total of 0 means no limit for
    // the Sink.
    std::size_t count = sound.sampleCount;
    const bool stream = !sound.blocks.empty();
    bool first = true;
    for (Bytes p : packetsOf(sound)) {
        const std::size_t header = stream ? 4 : 2;
        if (p.size() < header) {
            continue;
        }
        if (stream) {
            count += u16(p);
        }
        if (first) {
            // The seek samples are the header's last two bytes, at offset 2 in a stream block and
            // 0 otherwise. They are signed, and a negative value skips nothing.
            skip = static_cast<std::size_t>(
                std::max<int>(0, static_cast<std::int16_t>(u16(p.subspan(header - 2)))));
            first = false;
        }
        frames.insert(frames.end(), p.begin() + static_cast<std::ptrdiff_t>(header), p.end());
    }
    AudioDecoder decoder(AV_CODEC_ID_MP3, sound.layout.sampleRate(), sound.layout.channels());
    if (!decoder.open()) {
        return false;
    }
    Sink sink(sound, budget, skip, count > 0 ? std::optional(count) : std::nullopt);
    decoder.frames(frames, sink);
    decoder.finish(sink);
    return true;
}

/// An ADPCM packet cut to what the budget can take: the decoder makes all of a packet's
/// samples at once, and a hostile sound could be far longer than the budget.
Bytes adpcmWithin(Bytes packet, int channels, std::size_t budget) {
    if (packet.empty()) {
        return packet;
    }
    // The top two bits of the first byte hold the code size less 2, so 0x80 means 4 bits. With
    // that, stereo and a budget of 8192, frames is 4096 + 4096 and the cut falls at 8192 * 4 * 2 /
    // 8 + 64 = 8256 bytes.
    const std::size_t bits = (packet[0] >> 6) + 2u;
    // Each sample of a channel takes `bits`, a packet of 4096 more its header.
    const std::size_t frames = budget / static_cast<std::size_t>(std::max(1, channels)) + 4096;
    const std::size_t bytes = frames * bits * static_cast<std::size_t>(channels) / 8 + 64;
    return packet.first(std::min(packet.size(), bytes));
}

bool decodeWith(AVCodecID id, int rate, int channels, std::size_t chunk, SwfSound& sound,
                std::size_t& budget) {
    AudioDecoder decoder(id, rate, channels);
    if (!decoder.open()) {
        return false;
    }
    Sink sink(sound, budget, 0, std::nullopt);
    for (Bytes p : packetsOf(sound)) {
        if (id == AV_CODEC_ID_ADPCM_SWF) {
            // The Sink lowers this same budget as it takes samples, so later packets are cut to
            // what is left.
            p = adpcmWithin(p, channels, budget);
        }
        // A codec of fixed-size blocks gets them one by one.
        for (std::size_t at = 0; at < p.size() && !sink.full(); at += chunk) {
            // A packet of 150 bytes in chunks of 64 goes as 64, 64 and 22. With SIZE_MAX as the
            // chunk it goes in one piece, and the step then takes `at` past its size, ending the
            // loop.
            decoder.packet(p.subspan(at, std::min(chunk, p.size() - at)), sink);
        }
    }
    decoder.finish(sink);
    return true;
}

} // namespace

bool decodeSound(SwfSound& sound, std::size_t& budget) {
    sound.samples.clear();
    // Provisional values from the layout: PCM keeps them, while the other routes overwrite them
    // from the first decoded frame.
    sound.sampleRate = sound.layout.sampleRate();
    sound.channels = sound.layout.channels();
    constexpr std::size_t whole = static_cast<std::size_t>(-1);
    constexpr std::size_t nellyBlock = 64;
    switch (static_cast<SoundFormat>(sound.layout.format)) {
    case SoundFormat::PcmNative:
    case SoundFormat::PcmLittle:
        for (Bytes p : packetsOf(sound)) {
            appendPcm(sound.layout, p, sound, budget);
        }
        return true;
    case SoundFormat::Adpcm:
        return decodeWith(AV_CODEC_ID_ADPCM_SWF, sound.sampleRate, sound.channels, whole, sound,
                          budget);
    case SoundFormat::Mp3:
        return decodeMp3(sound, budget);
    // Nellymoser and Speex are mono whatever the layout says.
    case SoundFormat::Nellymoser16k:
        return decodeWith(AV_CODEC_ID_NELLYMOSER, 16000, 1, nellyBlock, sound, budget);
    case SoundFormat::Nellymoser8k:
        return decodeWith(AV_CODEC_ID_NELLYMOSER, 8000, 1, nellyBlock, sound, budget);
    case SoundFormat::Nellymoser:
        return decodeWith(AV_CODEC_ID_NELLYMOSER, sound.sampleRate, 1, nellyBlock, sound, budget);
    case SoundFormat::Speex:
        return decodeWith(AV_CODEC_ID_SPEEX, 16000, 1, whole, sound, budget);
    }
    return false;
}

void decodeSounds(swf::SwfMovie& movie, std::size_t maxBytes) {
    // From here on the budget counts samples, not bytes: a maxBytes of 1000 allows 500 for the
    // whole movie.
    std::size_t budget = maxBytes / sizeof(std::int16_t);
    for (SwfSound& sound : movie.sounds) {
        if (!decodeSound(sound, budget)) {
            sound.samples.clear();
        }
        // Swapping with an empty vector gives the memory back, which clear() would keep. After
        // this the sound cannot be decoded again.
        std::vector<std::uint8_t>().swap(sound.data);
        std::vector<std::size_t>().swap(sound.blocks);
    }
}

} // namespace orvid::movie
