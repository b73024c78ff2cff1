// A 200 MB lesson from a loopback server: through the HttpDownloader (alone, and stored at its
// write path with the atomic, flushed write), against the curl tool doing the same
// (`curl -o FILE`, and with `sync FILE` for the same flush) in the same run. Reports the
// throughput of each and how much the process's peak memory grew during our downloads (the
// first run includes the server's own copy of the body).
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

void run(benchmark::State& state, bool store) {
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
            if (store) {
                files.writeAll(orvid::LessonLocations::writePath(files, "Big_S.swf"), body);
            }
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
void BM_HttpDownloaderAndStore(benchmark::State& state) {
    run(state, true);
}
void BM_HttpDownloaderOnly(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_HttpDownloaderOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_HttpDownloaderAndStore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void curlTool(benchmark::State& state, bool durable) {
    auto& s = server();
    orvid::test::TempDir dir;
    const std::string file = "'" + (dir.path() / "Big_S.swf").string() + "'";
    std::string cmd =
        "curl -s -o " + file + " '" + s.url("/swfs/Orvid_Public_Download/Big_S.swf") + "'";
    if (durable) {
        cmd += " && sync " + file; // the same flush to the device that our write makes
    }
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
void BM_CurlTool(benchmark::State& state) {
    curlTool(state, false);
}
void BM_CurlToolAndSync(benchmark::State& state) {
    curlTool(state, true);
}
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlToolAndSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
