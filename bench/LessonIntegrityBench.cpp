// The integrity check of a 200 MB lesson file. Compare with the tool on the same bytes:
//   head -c 200000000 /dev/urandom > /tmp/lesson.bin && openssl speed -bytes 16384 sha256
//   hyperfine 'openssl dgst -sha256 /tmp/lesson.bin'
#include "lessons/LessonIntegrityCheck.h"
#include "platform/services/FileStore.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

void BM_IntegrityCheck200MB(benchmark::State& state) {
    orvid::Bytes content(200'000'000);
    std::mt19937_64 rng(7);
    for (auto& b : content) {
        b = static_cast<std::uint8_t>(rng());
    }
    const auto reference = orvid::LessonIntegrityCheck::sha256Hex(content);
    for (auto _ : state) {
        benchmark::DoNotOptimize(orvid::LessonIntegrityCheck::passes(content, reference));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(content.size()));
}
BENCHMARK(BM_IntegrityCheck200MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
