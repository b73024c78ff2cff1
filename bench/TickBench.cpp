// The cost of one tick over a tree of playing clips with scripts.
#include "platform/headless/HeadlessPlatform.h"
#include "platform/timeline/Stage.h"
#include "platform/timeline/TimelineClip.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvid;

void BM_TickOverPlayingClips(benchmark::State& state) {
    const int clips = static_cast<int>(state.range(0));
    HeadlessPlatform platform;
    Stage stage(platform.services(), platform.clock);
    auto root = make<TimelineClip>(1);
    stage.setRoot(root);
    long counter = 0;
    // 40 groups of clips, each a clip holding others, so the walk has some depth.
    const int groups = 40;
    for (int g = 0; g < groups; ++g) {
        auto group = make<TimelineClip>(60);
        group->setScript(30, [&counter] { ++counter; });
        root->addChild(group);
        for (int i = 0; i < clips / groups - 1; ++i) {
            auto c = make<TimelineClip>(24 + i % 13);
            c->setScript(1, [&counter] { ++counter; });
            c->setScript(12, [&counter] { counter += 2; });
            group->addChild(c);
        }
    }
    for (auto _ : state) {
        stage.tick();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * clips);
}
BENCHMARK(BM_TickOverPlayingClips)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
