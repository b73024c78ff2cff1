// A 200 MB lesson from a loopback server: through the HttpDownloader and stored at its write
// path, against the curl tool doing the same (`curl -o FILE`) in the same run. Reports the
// throughput of each and how much the process's peak memory grew during our download.
#include "lessons/LessonLocations.h"
#include "platform/services/CurlNetwork.h"
#include "platform/services/DeviceFileStore.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/resource.h>

namespace {

constexpr std::size_t kSize = 200'000'000;

orvid::test::LoopbackHttpServer& server() {
    static orvid::test::LoopbackHttpServer s;
    static const bool served = [] {
        s.serve("/swfs/Orvid_Public_Download/Big_S.swf", std::string(kSize, 'x'));
        return true;
    }();
    (void)served;
    return s;
}

long peakRssKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_HttpDownloaderAndStore(benchmark::State& state) {
    auto& s = server();
    orvid::test::TempDir dir;
    orvid::DeviceFileStore files(dir.path());
    orvid::EventQueue events;
    orvid::CurlNetwork net(events);
    const long before = peakRssKb();
    for (auto _ : state) {
        bool done = false;
        orvid::HttpDownloader::Callbacks cb;
        cb.complete = [&](orvid::Bytes body) {
            files.writeAll(orvid::LessonLocations::writePath(files, "Big_S.swf"), body);
            done = true;
        };
        cb.failed = [&] { done = true; };
        net.get(s.url("/swfs/Orvid_Public_Download/Big_S.swf"), std::move(cb));
        orvid::EventQueue::Task task;
        while (!done) {
            net.poll(40);
            while (events.pop(task)) {
                task();
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    state.counters["peak_growth_MB"] = static_cast<double>(peakRssKb() - before) / 1024.0;
}
BENCHMARK(BM_HttpDownloaderAndStore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CurlTool(benchmark::State& state) {
    auto& s = server();
    orvid::test::TempDir dir;
    const std::string cmd = "curl -s -o '" + (dir.path() / "Big_S.swf").string() + "' '" +
                            s.url("/swfs/Orvid_Public_Download/Big_S.swf") + "'";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
