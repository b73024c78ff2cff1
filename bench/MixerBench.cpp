// Many sound starts on one frame: each costs the same however many sounds play, in the
// headless mixer and in the window's voice mixer, whose render stays bounded by its voices.
#include "platform/headless/HeadlessMixer.h"
#include "platform/sdl/VoiceMixer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace orvid;

std::vector<Sound> sounds() {
    std::vector<Sound> out;
    for (int i = 0; i < 64; ++i) {
        out.push_back(std::make_shared<SoundData>(SoundData{
            "sound", 44100, 1, std::vector<std::int16_t>(44100, static_cast<std::int16_t>(i))}));
    }
    return out;
}

void BM_HeadlessStartsOnOneFrame(benchmark::State& state) {
    const auto starts = state.range(0);
    const auto all = sounds();
    for (auto _ : state) {
        ManualClock clock;
        HeadlessMixer mixer(clock);
        for (std::int64_t i = 0; i < starts; ++i) {
            mixer.play(all[static_cast<std::size_t>(i % 64)]);
        }
        benchmark::DoNotOptimize(mixer.playingCount());
    }
    state.SetItemsProcessed(state.iterations() * starts);
}
BENCHMARK(BM_HeadlessStartsOnOneFrame)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

void BM_VoiceMixerStartsThenRender(benchmark::State& state) {
    const auto starts = state.range(0);
    const auto all = sounds();
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        VoiceMixer mixer(44100, 2);
        for (std::int64_t i = 0; i < starts; ++i) {
            mixer.play(all[static_cast<std::size_t>(i % 64)]);
        }
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * starts);
}
BENCHMARK(BM_VoiceMixerStartsThenRender)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

// One device buffer with every voice busy: the time the audio thread holds the lock.
void BM_VoiceMixerRenderFullVoices(benchmark::State& state) {
    const auto all = sounds();
    VoiceMixer mixer(44100, 2);
    SoundPlayOptions looped;
    looped.loops = 65535;
    looped.envelope = {{0, 0.0, 1.0}, {44100, 1.0, 0.0}};
    for (std::size_t i = 0; i < 32; ++i) {
        mixer.play(all[i], looped);
    }
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_VoiceMixerRenderFullVoices);

} // namespace

BENCHMARK_MAIN();
