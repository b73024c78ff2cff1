// Ten seconds of a movie's sound in each format, decoded into the mixer's samples; the
// uncompressed form beside a plain copy of the same bytes.
#include "platform/movie/SoundDecoder.h"
#include "tests/support/SoundEncoding.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <limits>

namespace {

using namespace orvid;
using swf::SoundFormat;

constexpr int kRate = 44100;
const std::vector<std::int16_t> kTone = test::sine(10 * kRate, 440, kRate);

swf::SwfSound stored(SoundFormat format, int rate, int rateCode) {
    swf::SwfSound s;
    s.layout = {static_cast<int>(format), rateCode, true, false};
    if (format == SoundFormat::PcmLittle) {
        s.data.resize(kTone.size() * 2);
        std::memcpy(s.data.data(), kTone.data(), s.data.size());
        return s;
    }
    const auto e = test::encodeSound(
        format, test::sine(10 * static_cast<std::size_t>(rate), 440, rate), rate, 1);
    if (format == SoundFormat::Mp3) {
        s.data = {static_cast<std::uint8_t>(e.delay & 0xFF),
                  static_cast<std::uint8_t>(e.delay >> 8)};
    }
    // Each packet a block, as a streamed sound stores them.
    for (const auto& p : e.packets) {
        if (format != SoundFormat::Mp3) {
            s.blocks.push_back(s.data.size());
        }
        s.data.insert(s.data.end(), p.begin(), p.end());
    }
    return s;
}

void decode(benchmark::State& state, SoundFormat format, int rate, int rateCode) {
    swf::SwfSound s = stored(format, rate, rateCode);
    for (auto _ : state) {
        std::size_t budget = std::numeric_limits<std::size_t>::max();
        movie::decodeSound(s, budget);
        benchmark::DoNotOptimize(s.samples.data());
    }
    state.SetItemsProcessed(state.iterations() * 10 * rate); // samples
}
BENCHMARK_CAPTURE(decode, pcm, SoundFormat::PcmLittle, kRate, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, adpcm, SoundFormat::Adpcm, kRate, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, mp3, SoundFormat::Mp3, kRate, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, nellymoser, SoundFormat::Nellymoser, 22050, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, speex, SoundFormat::Speex, 16000, 0)->Unit(benchmark::kMillisecond);

// The stored bytes copied into a buffer of samples, as much as decoding them must do.
void BM_CopyReference(benchmark::State& state) {
    const swf::SwfSound s = stored(SoundFormat::PcmLittle, kRate, 3);
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        samples.clear();
        samples.resize(s.data.size() / 2);
        std::memcpy(samples.data(), s.data.data(), s.data.size());
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * 10 * kRate);
}
BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
