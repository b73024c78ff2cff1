/*
 * Runs the network against a small HTTP server on the loopback address and checks what downloads
 * and availability probes report. A test sets routes on the server, starts requests and then
 * pumps: polling the network moves the transfers, and popping the event queue runs the callbacks
 * on the test's own thread. The callbacks write into objects local to the test, so these must
 * outlive every event that still refers to them.
 */
#include "platform/services/CurlNetwork.h"

#include "tests/support/LoopbackHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace orvid {
namespace {

using test::LoopbackHttpServer;
using Mode = LoopbackHttpServer::Mode;

struct Net {
    Net() = default;
    // This initialiser takes the place of the default one on net, so just one network is made,
    // with the given options.
    explicit Net(const CurlNetwork::Options& options) : net(events, options) {}
    /// Runs the network and the posted events until `done` holds or 20 s pass.
    template <class Pred> bool pump(Pred done) {
        // The condition is tested before the first poll and again after the queue has been
        // emptied, not between two tasks. One round can therefore deliver several callbacks, and a
        // condition such as size() == 1 is missed if two reports arrive together. The deadline is
        // looked at between rounds and does not interrupt a task.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        EventQueue::Task task;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            net.poll(20);
            while (events.pop(task)) {
                task();
            }
        }
        return true;
    }
    // The server goes last: the network closes its kept-alive connections first.
    LoopbackHttpServer server;
    // Declared before the network, which is handed the queue when constructed, so the queue is
    // also destroyed after it.
    EventQueue events;
    CurlNetwork net{events};
};

struct Outcome {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::string received;
    // An empty download still sets this to an empty string: having a value, not having a length,
    // is what tells completion.
    std::optional<std::string> body; // once completed
    bool failed = false;
    [[nodiscard]] bool ended() const { return body || failed; }
};

// The callbacks keep a reference to the outcome, so it must stay in place until none of them can
// run any more.
HttpDownloader::Callbacks record(Outcome& o) {
    HttpDownloader::Callbacks cb;
    cb.progress = [&o](std::uint64_t l, std::uint64_t t) { o.progress.emplace_back(l, t); };
    cb.data = [&o](std::span<const std::uint8_t> piece) {
        o.received.append(piece.begin(), piece.end());
        return true;
    };
    // Copies what has come so far; a piece delivered after completion would show in received but
    // not in body.
    cb.complete = [&o] { o.body = o.received; };
    cb.failed = [&o] { o.failed = true; };
    return cb;
}

// The largest 64-bit value, used as a cap that no body here reaches.
constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();

TEST(CurlNetwork, DownloadsEndInOneCompletionOrOneFailureOnLaterTurns) {
    const std::string body(500'000, 'b');
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
        bool completes;
        // Compared only where a body that is not empty completes. A chunked answer announces no
        // size, so its reports carry 0.
        std::uint64_t total; // announced in the progress reports
    };
    const Case cases[] = {
        {"sized", {200, body, Mode::Sized, 0}, true, body.size()},
        {"chunked", {200, body, Mode::Chunked, 0}, true, 0},
        {"empty", {200, "", Mode::Sized, 0}, true, 0},
        {"no content", {204, "", Mode::Sized, 0}, true, 0},
        {"cut mid-body, status 200", {200, body, Mode::Cut, 1000}, false, body.size()},
        {"not found", {404, "missing", Mode::Sized, 0}, false, 0},
        {"server error", {503, "busy", Mode::Sized, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Net n;
        n.server.route("/f", c.route);
        Outcome o;
        n.net.get(n.server.url("/f"), record(o), kAny);
        EXPECT_EQ(n.net.running(), 1u);
        // This poll may queue events, but nothing pops them before the next check, so a callback
        // seen there would have been called directly from get() or poll().
        n.net.poll(0);
        EXPECT_TRUE(o.progress.empty() && !o.ended()) << "nothing arrives inside the call";
        ASSERT_TRUE(n.pump([&] { return o.ended(); }));
        // Goes on until nothing is queued or active, so that a second, contradictory ending would
        // be recorded too and fail the checks on failed and body.
        n.pump([&] { return n.events.empty() && !n.net.active(); });
        EXPECT_EQ(n.net.running(), 0u);
        EXPECT_EQ(o.failed, !c.completes);
        EXPECT_EQ(o.body.has_value(), c.completes);
        if (c.completes) {
            EXPECT_EQ(*o.body, c.route.body);
            if (!c.route.body.empty()) {
                ASSERT_FALSE(o.progress.empty());
                // The last report has to cover the whole body: (500000, 500000) for the sized
                // route and (500000, 0) for the chunked one.
                EXPECT_EQ(o.progress.back(),
                          std::make_pair(std::uint64_t{c.route.body.size()}, c.total));
            }
        }
        // Equal neighbours are allowed; the loaded count may just not go back.
        for (std::size_t i = 1; i < o.progress.size(); ++i) {
            EXPECT_LE(o.progress[i - 1].first, o.progress[i].first);
        }
    }
}

TEST(CurlNetwork, ABodyPastTheCapFailsAsSoonAsItsAnnouncedOrReceivedSizeShowsIt) {
    const std::string body(100'000, 'c');
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
        std::uint64_t cap;
        bool completes;
        // Upper bound for the bytes handed to the data callback, 0 where the announced size alone
        // must end the download.
        std::size_t maxReceived;
    };
    // The cap is inclusive: 100,000 bytes pass a cap of 100,000 and fail one of 99,999. In the
    // third case the body itself would fit under 1,048,576, so failing with nothing received can
    // only come from the announced 2^40 bytes. Without an announced size, pieces may arrive up to
    // the cap but not beyond it.
    const Case cases[] = {
        {"announced, at the cap", {200, body, Mode::Sized, 0}, body.size(), true, body.size()},
        {"announced, past it", {200, body, Mode::Sized, 0}, body.size() - 1, false, 0},
        {"announced hugely, little sent",
         {200, body, Mode::Sized, 0, 1ull << 40},
         1u << 20,
         false,
         0},
        {"no size, past it", {200, body, Mode::Chunked, 0}, 50'000, false, 50'000},
        {"endless", {200, body, Mode::Endless, 0}, 1u << 20, false, 1u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Net n;
        n.server.route("/f", c.route);
        Outcome o;
        n.net.get(n.server.url("/f"), record(o), c.cap);
        ASSERT_TRUE(n.pump([&] { return o.ended(); }));
        EXPECT_EQ(o.failed, !c.completes);
        EXPECT_LE(o.received.size(), c.maxReceived);
    }
}

TEST(CurlNetwork, WhatALongerBodyLeavesOnItsConnectionReachesNoLaterRequest) {
    Net n;
    // The first ten bytes are the body the client should see; what follows them looks like the
    // head of another answer.
    n.server.route("/long",
                   {200, "0123456789" + std::string("HTTP/1.1 200 OK\r\n\r\n"), Mode::Longer, 10});
    n.server.serve("/next", "next");
    Outcome first, second;
    n.net.get(n.server.url("/long"), record(first), kAny);
    ASSERT_TRUE(n.pump([&] { return first.ended(); }));
    EXPECT_EQ(first.body, "0123456789");
    // Opened only once the first download has ended, so what it lets through can't count towards
    // that body.
    n.server.openGate();
    auto probe = n.net.make(n.server.url("/"));
    std::vector<bool> reports;
    probe->onStatus([&](bool available) { reports.push_back(available); });
    probe->start();
    ASSERT_TRUE(n.pump([&] { return !reports.empty(); }));
    // If the leftover head were taken for the answer to the probe or to this request, the answers
    // could fall out of step and this body would not be "next".
    n.net.get(n.server.url("/next"), record(second), kAny);
    ASSERT_TRUE(n.pump([&] { return second.ended(); }));
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(second.body, "next");
}

TEST(CurlNetwork, ATransferSlowerThanTheLeastSpeedFailsWhateverItsStatus) {
    CurlNetwork::Options options;
    // Together with the next line this asks for 2000 bytes in each 300 ms, about 6.7 kB/s. The
    // windows are short so that the slow cases end well within the 20 s of pump().
    options.speedWindow = std::chrono::milliseconds(300);
    options.minBytesPerWindow = 2000;
    const std::string body(20'000, 's');
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
        bool completes;
    };
    // Each route answers with status 200, so a failure here comes from the speed and not from the
    // status.
    const Case cases[] = {
        {"at full speed", {200, body, Mode::Sized, 0}, true},
        {"stalled after a little", {200, body, Mode::Gated, 100}, false},
        {"a trickle", {200, body, Mode::Trickle, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Net n(options);
        n.server.route("/f", c.route);
        Outcome o;
        n.net.get(n.server.url("/f"), record(o), kAny);
        ASSERT_TRUE(n.pump([&] { return o.ended(); }));
        EXPECT_EQ(o.failed, !c.completes);
    }
}

TEST(CurlNetwork, AProbesListenerIsHeldByTheProbeOnItsWaySoAnOwnerOfTheMonitorIsFreed) {
    // An owner that holds its monitor and is held by its listener, as a panel is.
    struct Owner {
        std::shared_ptr<NetworkMonitor> monitor;
    };
    std::weak_ptr<Owner> watched;
    LoopbackHttpServer server;
    server.route("/", {200, "home", Mode::Gated, 0}); // the probe's answer never comes
    EventQueue events;
    {
        CurlNetwork net(events);
        auto owner = std::make_shared<Owner>();
        owner->monitor = net.make(server.url("/"));
        // Closes the circle: the owner holds the monitor, and the listener holds the owner by
        // value.
        owner->monitor->onStatus([owner](bool) {});
        owner->monitor->start();
        net.poll(20);
        // A weak pointer watches the owner without keeping it alive, so after the reset only the
        // circle and the probe can hold it.
        watched = owner;
        owner.reset();
        EXPECT_FALSE(watched.expired()) << "the running probe holds it";
    }
    // A task still queued could hold the listener, so the queue is emptied before the owner is
    // expected to be gone.
    events.clear();
    EXPECT_TRUE(watched.expired());
}

TEST(CurlNetwork, ARefusedConnectionFailsAndSeveralDownloadsRunAtOnce) {
    Net n;
    n.server.serve("/a", "first");
    n.server.serve("/b", "second");
    Outcome a, b, refused;
    // All three are started before the first poll, so they are under way together and the refused
    // one must not disturb the others.
    n.net.get(n.server.url("/a"), record(a), kAny);
    n.net.get(n.server.url("/b"), record(b), kAny);
    n.net.get("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/x",
              record(refused), kAny);
    ASSERT_TRUE(n.pump([&] { return a.ended() && b.ended() && refused.ended(); }));
    EXPECT_EQ(a.body, "first");
    EXPECT_EQ(b.body, "second");
    EXPECT_TRUE(refused.failed);
}

TEST(CurlNetwork, ProbeReportsOncePerStartAndNothingWhenStopped) {
    Net n;
    n.server.serve("/", "home", 404); // any answer means the network is there
    auto probe = n.net.make(n.server.url("/"));
    auto dead = n.net.make("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()));
    std::vector<bool> reports, deadReports;
    probe->onStatus([&](bool available) { reports.push_back(available); });
    dead->onStatus([&](bool available) { deadReports.push_back(available); });
    EXPECT_FALSE(probe->running());

    probe->start();
    dead->start();
    // start() does not call the listener itself; a report needs a turn of pump().
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(n.pump([&] { return reports.size() == 1 && deadReports.size() == 1; }));
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(deadReports, std::vector<bool>{false});
    // The probe asks with HEAD, so no body is fetched, and it asks once.
    EXPECT_EQ(n.server.count("HEAD", "/"), 1u);
    probe->stop();

    // Started again, it reports again; stopped before its answer, it reports nothing.
    probe->start();
    ASSERT_TRUE(n.pump([&] { return reports.size() == 2; }));
    probe->stop();
    probe->start();
    probe->stop();
    n.pump([&] { return !n.net.active() && n.events.empty(); });
    EXPECT_EQ(reports.size(), 2u);
}

TEST(CurlNetwork, AProbeAnsweredByARedirectReportsTheNetworkWithoutFollowingIt) {
    Net n;
    // Following the redirect would end at a port where nothing listens and report false, so true
    // shows that the first answer was enough.
    const std::string dead =
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/";
    n.server.redirect("/", 301, dead);
    auto probe = n.net.make(n.server.url("/"));
    std::vector<bool> reports;
    probe->onStatus([&](bool available) { reports.push_back(available); });
    probe->start();
    ASSERT_TRUE(n.pump([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST(CurlNetwork, DestroyingItAbandonsWhatRunsAndPostsNothing) {
    LoopbackHttpServer server;
    EventQueue events;
    server.route("/slow", {200, std::string(1000, 's'), Mode::Gated, 10});
    Outcome o;
    {
        CurlNetwork net(events);
        net.get(server.url("/slow"), record(o), kAny);
        net.poll(50);
        // Emptied before the network is destroyed, so anything found in the queue afterwards was
        // posted by the destruction.
        events.clear();
    }
    server.openGate();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(o.ended());
}

} // namespace
} // namespace orvid
