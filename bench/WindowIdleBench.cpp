// The cost of the application's window standing idle on `main`, beside a trivial SDL loop
// that only clears and presents its window at the same frame rate. Both run for 10 s after
// three seconds of settling (the drivers warm up), in the same process one after the other;
// the figure is the processor time the process used meanwhile. Needs a display
// (scripts/run-benchmarks starts Xvfb).
#include "app/Application.h"
#include "platform/sdl/SdlApp.h"
#include "platform/timeline/Stage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using namespace orvid;

constexpr std::int64_t kSettleMs = 3000;
constexpr std::int64_t kMeasureMs = 10000;

double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double g_trivialCpuMs = 0;

void report(benchmark::State& state, double usedMs, const char* renderer) {
    state.counters["cpu_ms"] = usedMs;
    state.counters["cpu_%"] = 100.0 * usedMs / kMeasureMs;
    state.SetLabel(renderer);
}

std::string rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
}

// The loop every SDL program has: poll, clear, present, wait for the next frame.
void BM_TrivialSdlLoop(benchmark::State& state) {
    for (auto _ : state) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_Window* window =
            SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        SDL_Renderer* renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (window && !renderer) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            state.SkipWithError("no window");
            SDL_Quit();
            return;
        }
        const std::string name = rendererName(renderer);
        const double frameMs = 1000.0 / Stage::defaultFrameRate;
        const Uint64 start = SDL_GetTicks64();
        double next = static_cast<double>(start);
        double from = 0;
        bool measuring = false;
        for (;;) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            const auto now = static_cast<double>(SDL_GetTicks64());
            if (!measuring && now - static_cast<double>(start) >= kSettleMs) {
                measuring = true;
                from = cpuMs();
            }
            if (now - static_cast<double>(start) >= kSettleMs + kMeasureMs) {
                break;
            }
            if (now >= next) {
                SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
                SDL_RenderClear(renderer);
                SDL_RenderPresent(renderer);
                next += frameMs;
                continue;
            }
            SDL_WaitEventTimeout(nullptr, static_cast<int>(next - now) + 1);
        }
        g_trivialCpuMs = cpuMs() - from;
        report(state, g_trivialCpuMs, name.c_str());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
}
BENCHMARK(BM_TrivialSdlLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The application as `orvid` runs it, left alone on its first screen.
void BM_WindowIdleOnMain(benchmark::State& state) {
    for (auto _ : state) {
        double from = 0, used = 0;
        const auto settings = AppSettings::buildDefaults();
        const int status = runSdlApp({}, [&](Stage& stage) -> DisplayObject::Ptr {
            stage.setTimeout(kSettleMs, [&] { from = cpuMs(); });
            stage.setTimeout(kSettleMs + kMeasureMs, [&stage, &from, &used] {
                used = cpuMs() - from;
                stage.services().lifecycle->quit(0);
            });
            return makeApplication(settings);
        });
        if (status != 0) {
            state.SkipWithError("the window did not run");
            return;
        }
        report(state, used, "");
        if (g_trivialCpuMs > 0) {
            state.counters["x_trivial"] = used / g_trivialCpuMs;
        }
    }
}
BENCHMARK(BM_WindowIdleOnMain)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
