// A 640x480 Sorenson H.263 stream: decoded and converted into the pictures the renderer draws,
// beside libavcodec decoding the same frames alone, in the same run.
#include "platform/movie/VideoDecoder.h"
#include "tests/support/VideoEncoding.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using namespace orvid;

constexpr int kWidth = 640, kHeight = 480, kFrames = 48;

// Moving stripes over a gradient: pictures with detail that changes from frame to frame, as
// video of a signing person does, rather than flat colours that decode for nothing.
const swf::VideoStream& stream(int bitRate) {
    static std::map<int, swf::VideoStream> streams;
    auto [it, fresh] = streams.try_emplace(bitRate);
    if (!fresh) {
        return it->second;
    }
    it->second = [bitRate] {
        std::vector<Image> pictures;
        for (int f = 0; f < kFrames; ++f) {
            Image image = test::flatPicture(kWidth, kHeight, 0);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const auto r = static_cast<std::uint32_t>((x + 4 * f) & 0xFF);
                    const auto g = static_cast<std::uint32_t>(((x + y + 6 * f) / 8 % 2) * 200);
                    const auto b = static_cast<std::uint32_t>((y * 255) / kHeight);
                    image.pixels[static_cast<std::size_t>(y * kWidth + x)] =
                        0xFF000000u | (r << 16) | (g << 8) | b;
                }
            }
            pictures.push_back(std::move(image));
        }
        return test::encodeVideo(swf::VideoCodec::SorensonH263, pictures, 24, 0, bitRate);
    }();
    return it->second;
}

// Each pass plays the stream from its first frame, as a looping movie does.
void BM_LibavcodecDecodeAlone(benchmark::State& state) {
    const auto& s = stream(static_cast<int>(state.range(0)));
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    std::vector<std::uint8_t> padded;
    std::size_t bytes = 0;
    for (auto _ : state) {
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        ctx->thread_count = 1;
        avcodec_open2(ctx, codec, nullptr);
        for (const auto& f : s.frames) {
            padded.assign(f.data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            std::memcpy(padded.data(), f.data.data(), f.data.size());
            packet->data = padded.data();
            packet->size = static_cast<int>(f.data.size());
            avcodec_send_packet(ctx, packet);
            av_frame_unref(picture);
            avcodec_receive_frame(ctx, picture);
            benchmark::DoNotOptimize(picture->data[0]);
            bytes += f.data.size();
        }
        avcodec_free_context(&ctx);
    }
    av_frame_free(&picture);
    packet->data = nullptr;
    av_packet_free(&packet);
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["kbit_per_s"] = static_cast<double>(bytes) * 8 * 24 / 1000 /
                                   static_cast<double>(state.iterations() * kFrames);
}
// Bit rates asked of the encoder: 500 kbit/s, 1 and 2 Mbit/s.
BENCHMARK(BM_LibavcodecDecodeAlone)
    ->Unit(benchmark::kMillisecond)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Arg(2'000'000);

void BM_VideoDecoderDecodeAndConvert(benchmark::State& state) {
    const auto& s = stream(static_cast<int>(state.range(0)));
    movie::VideoDecoder decoder(s);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            benchmark::DoNotOptimize(decoder.frame(i));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_VideoDecoderDecodeAndConvert)
    ->Unit(benchmark::kMillisecond)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Arg(2'000'000);

} // namespace

BENCHMARK_MAIN();
