// The integrity check of 200 MB already in memory: the digest alone. The whole read and check
// of a stored file beside the openssl tool is in scripts/bench-lessons.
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
