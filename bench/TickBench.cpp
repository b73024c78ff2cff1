// The cost of one tick over a tree of playing clips with scripts.
#include "platform/headless/HeadlessPlatform.h"
#include "platform/timeline/Stage.h"
#include "platform/timeline/TimelineClip.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvid;

template <class Build> void runTicks(benchmark::State& state, const Build& build) {
    const int clips = static_cast<int>(state.range(0));
    HeadlessPlatform platform;
    Stage stage(platform.services(), platform.clock);
    auto root = make<TimelineClip>(1);
    stage.setRoot(root);
    long counter = 0;
    build(*root, clips, counter);
    for (auto _ : state) {
        stage.tick();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * clips);
}

void BM_TickOverPlayingClips(benchmark::State& state) {
    runTicks(state, [](DisplayObject& root, int clips, long& counter) {
        // 40 groups of clips, each a clip holding others, so the walk has some depth.
        const int groups = 40;
        for (int g = 0; g < groups; ++g) {
            auto group = make<TimelineClip>(60);
            group->setScript(30, [&counter] { ++counter; });
            root.addChild(group);
            for (int i = 0; i < clips / groups - 1; ++i) {
                auto c = make<TimelineClip>(24 + i % 13);
                c->setScript(1, [&counter] { ++counter; });
                c->setScript(12, [&counter] { counter += 2; });
                group->addChild(c);
            }
        }
    });
}
BENCHMARK(BM_TickOverPlayingClips)->Arg(2000);

// The same playing clips as one chain, each inside the one before, and side by side in one
// parent: a tick costs the same per clip at any depth.
void tickShape(benchmark::State& state, bool chain) {
    runTicks(state, [chain](DisplayObject& root, int clips, long& counter) {
        DisplayObject* parent = &root;
        for (int i = 0; i < clips; ++i) {
            auto c = make<TimelineClip>(24);
            c->setScript(12, [&counter] { ++counter; });
            parent->addChild(c);
            if (chain) {
                parent = c.get();
            }
        }
    });
}
void BM_TickChain(benchmark::State& state) {
    tickShape(state, true);
}
void BM_TickSideBySide(benchmark::State& state) {
    tickShape(state, false);
}
BENCHMARK(BM_TickChain)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickSideBySide)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
