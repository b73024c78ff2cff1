/*
 * Produces coded sound by running 16-bit samples through libavcodec. encodeSound() picks the
 * encoder, cuts the input into frames of the size that the encoder asks for, converts each sample
 * with put() and gathers the packets as they come out. The packets stay separate in the result,
 * with the delay and frame size needed to line decoded sound up with the input; joined() strings
 * them together where one block of data is wanted. sine() supplies a test signal.
 */
#include "tests/support/SoundEncoding.h"

#include <cmath>
#include <memory>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace orvid::test {

namespace {

// The Nellymoser variants share one encoder, the rate coming from the caller. Other formats give
// no codec, which ends in a result without packets.
AVCodecID encoderOf(swf::SoundFormat format) {
    switch (format) {
    case swf::SoundFormat::Adpcm:
        return AV_CODEC_ID_ADPCM_SWF;
    case swf::SoundFormat::Mp3:
        return AV_CODEC_ID_MP3;
    case swf::SoundFormat::Nellymoser:
    case swf::SoundFormat::Nellymoser16k:
    case swf::SoundFormat::Nellymoser8k:
        return AV_CODEC_ID_NELLYMOSER;
    case swf::SoundFormat::Speex:
        return AV_CODEC_ID_SPEEX;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// Writes one input sample in the encoder's own sample format.
void put(AVFrame& frame, AVSampleFormat format, int index, int channel, int channels,
         std::int16_t v) {
    const int size = av_get_bytes_per_sample(format);
    // Planar formats have a plane for each channel, packed ones interleave them. For sample 3 of
    // channel 1 in 16-bit stereo, the offset is 6 bytes in the second plane, or (3 * 2 + 1) * 2 =
    // 14 in the only one.
    std::uint8_t* p = av_sample_fmt_is_planar(format)
                          ? frame.extended_data[channel] + index * size
                          : frame.extended_data[0] + (index * channels + channel) * size;
    // Asking for the packed twin of the format lets one case serve both layouts.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
        *reinterpret_cast<std::int16_t*>(p) = v;
        break;
    case AV_SAMPLE_FMT_S32:
        *reinterpret_cast<std::int32_t*>(p) = static_cast<std::int32_t>(v) * 65536;
        break;
    case AV_SAMPLE_FMT_FLT:
        *reinterpret_cast<float*>(p) = static_cast<float>(v) / 32768.0f;
        break;
    default:
        break;
    }
}

} // namespace

EncodedSound encodeSound(swf::SoundFormat format, const std::vector<std::int16_t>& samples,
                         int sampleRate, int channels) {
    EncodedSound out;
    const AVCodec* codec = avcodec_find_encoder(encoderOf(format));
    if (!codec || !codec->sample_fmts) {
        return out;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // The first format the encoder lists is used, and put() converts to it.
    const AVSampleFormat sampleFormat = codec->sample_fmts[0];
    ctx->sample_fmt = sampleFormat;
    ctx->sample_rate = sampleRate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->bit_rate = format == swf::SoundFormat::Mp3 ? 128000 : 0;
    // With one tick per sample, a frame's pts is simply the position of its first sample.
    ctx->time_base = {1, sampleRate};
    // Several Speex frames to a packet, run together as the movie format stores them.
    av_opt_set_int(ctx->priv_data, "frames_per_packet", 8, 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(ctx, codec, nullptr) == 0) {
        // The encoder sets its padding and frame size on opening, so they can't be read earlier. A
        // frame size of 0 means that it sets none, and 1024 is used.
        out.delay = ctx->initial_padding;
        out.frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1024;
        // One frame may yield no packet or several, so this reads until the encoder has nothing
        // more to give for now.
        auto collect = [&] {
            while (avcodec_receive_packet(ctx, packet) == 0) {
                out.packets.emplace_back(packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        };
        const std::size_t total = samples.size() / static_cast<std::size_t>(channels);
        // With 2500 mono samples and frames of 1024, frames start at 0, 1024 and 2048; the last
        // has 452 real samples and 572 zeros.
        for (std::size_t at = 0; at < total; at += static_cast<std::size_t>(out.frameSize)) {
            // The encoder may still hold the previous buffer, so each frame gets a new one. This
            // also resets the fields, which is why they are set again every time.
            av_frame_unref(frame);
            frame->format = sampleFormat;
            frame->nb_samples = out.frameSize;
            frame->sample_rate = sampleRate;
            av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0) {
                break;
            }
            // The last frame is filled up with silence.
            for (int i = 0; i < out.frameSize; ++i) {
                for (int c = 0; c < channels; ++c) {
                    const std::size_t src =
                        (at + static_cast<std::size_t>(i)) * static_cast<std::size_t>(channels) +
                        static_cast<std::size_t>(c);
                    put(*frame, sampleFormat, i, c, channels,
                        src < samples.size() ? samples[src] : 0);
                }
            }
            frame->pts = static_cast<std::int64_t>(at);
            if (avcodec_send_frame(ctx, frame) < 0) {
                break;
            }
            collect();
        }
        // A null frame tells the encoder that the input has ended; without it, the sound it still
        // holds back would be missing from the packets.
        if (avcodec_send_frame(ctx, nullptr) == 0) {
            collect();
        }
    }
    // Reached as well when the encoder didn't open, so nothing is left allocated then.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

std::vector<std::uint8_t> joined(const EncodedSound& sound) {
    std::vector<std::uint8_t> out;
    for (const auto& p : sound.packets) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

std::vector<std::int16_t> sine(std::size_t n, double hz, int sampleRate) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // At 1000 Hz and a rate of 8000, a period takes 8 samples and the peak of 24000 falls on
        // sample 2.
        out[i] = static_cast<std::int16_t>(
            24000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
    }
    return out;
}

} // namespace orvid::test
