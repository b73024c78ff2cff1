#include "lessons/LessonNotice.h"
#include "platform/services/CurlNetwork.h"
#include "tests/lessons/PanelRig.h"
#include "tests/support/LoopbackHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::LoopbackHttpServer;
using test::PanelRig;
using State = LessonPanelState;
using Mode = LoopbackHttpServer::Mode;

/// The panel rig on the real libcurl network against a server on 127.0.0.1.
struct HttpRig : PanelRig {
    explicit HttpRig(std::string userDirectory = DeviceFileStore::defaultUserDirectory,
                     bool probeAnswers = true)
        : PanelRig(std::move(userDirectory)), net(ts.platform.events) {
        ts.stage.services().http = &net;
        ts.stage.services().monitors = &net;
        settings.lessonServerHost = server.host();
        settings.probeHost = probeAnswers
                                 ? server.host()
                                 : "127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort());
        enterScreen();
    }
    [[nodiscard]] std::string path() const { return "/swfs/Orvid_Public_Download/" + file; }
    /// Runs the loop (network, posted events, ticks) until `done` holds or 20 s pass.
    template <class Pred> bool pump(Pred done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            net.poll(20);
            ts.ticks(1);
        }
        return true;
    }
    /// Taps and runs until the panel has left `Probing` and no download of it runs.
    void tapAndFinish(LessonDownloadPanel& p) {
        tap(p);
        ASSERT_TRUE(
            pump([&] { return p.state() != State::Probing && p.state() != State::Downloading; }));
    }
    LoopbackHttpServer server;
    CurlNetwork net;
};

TEST(LessonDownloadHttp, AnswersOfTheServerEndTheDownloadAsTheyShould) {
    const std::string body = std::string("FWS") + std::string(300'000, 'x');
    struct Case {
        const char* what;
        LoopbackHttpServer::Route route;
        State state;
        const char* written; // nullptr: the earlier file stays
    };
    const Case cases[] = {
        {"full download", {200, body, Mode::Sized, 0}, State::Downloaded, "body"},
        {"chunked, no size", {200, body, Mode::Chunked, 0}, State::Stalled, "body"},
        {"closed mid-body", {200, body, Mode::Cut, 100'000}, State::Stalled, nullptr},
        {"not found", {404, "<html>missing</html>", Mode::Sized, 0}, State::Stalled, nullptr},
        {"server error", {500, "oops", Mode::Sized, 0}, State::Stalled, nullptr},
        {"empty body", {200, "", Mode::Sized, 0}, State::Stalled, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRig rig;
        rig.store(rig.writePath(), "an earlier, longer file that fails its check");
        rig.server.route(rig.path(), c.route);
        auto p = rig.panel();
        rig.tapAndFinish(*p);
        EXPECT_EQ(p->state(), c.state);
        const std::string expected = !c.written ? "an earlier, longer file that fails its check"
                                     : std::string(c.written) == "body" ? body
                                                                        : std::string(c.written);
        EXPECT_EQ(rig.written(), expected);
        EXPECT_EQ(PanelRig::frameOf(*p, "Success1") > 1, c.state == State::Downloaded);
        EXPECT_EQ(rig.server.count("GET", rig.path()), 1u);
        EXPECT_EQ(rig.server.count("HEAD", "/"), 1u);
        // Nothing but the temporary-free lesson file is left in the folder.
        int entries = 0;
        for ([[maybe_unused]] const auto& e :
             std::filesystem::directory_iterator(rig.host(rig.writePath()).parent_path())) {
            ++entries;
        }
        EXPECT_EQ(entries, 1);
    }
}

TEST(LessonDownloadHttp, TheRequestIsAPlainGetWithNothingOfOurOwn) {
    HttpRig rig;
    rig.server.serve(rig.path(), "x");
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    const auto requests = rig.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    const auto& get = requests[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.query, "");
    for (const auto& [name, value] : get.headers) {
        EXPECT_TRUE(name == "Host" || name == "Accept" || name == "REMOTE_ADDR" ||
                    name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            << name << ": " << value;
    }
}

TEST(LessonDownloadHttp, ShorterDownloadReplacesALongerFileAndMissingFoldersAreMade) {
    HttpRig rig;
    rig.server.serve(rig.path(), "short");
    EXPECT_FALSE(std::filesystem::exists(rig.dir.path() / "storage"));
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    EXPECT_EQ(rig.written(), "short");
    rig.leaveScreen();
    rig.store(rig.writePath(), std::string(10'000, 'L'));
    rig.enterScreen();
    rig.tapAndFinish(*rig.panel());
    EXPECT_EQ(rig.written(), "short");
}

TEST(LessonDownloadHttp, AWritePathBlockedByAFileLeavesThePanelInItsState) {
    HttpRig rig;
    rig.server.serve(rig.path(), "lesson");
    // A file stands where the folder "Orvid_Public" should be.
    test::writeFile(rig.host("/storage/emulated/0/VelmoraGroup/Orvid_Public"), "in the way");
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    EXPECT_EQ(p->state(), State::Downloaded);
    EXPECT_EQ(test::readFile(rig.host("/storage/emulated/0/VelmoraGroup/Orvid_Public")),
              "in the way");
}

TEST(LessonDownloadHttp, NoStoredFileAndNoNetworkPlaysTheNoticeAndStaysBusy) {
    HttpRig rig(DeviceFileStore::defaultUserDirectory, false);
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    EXPECT_EQ(p->state(), State::NoConnection);
    EXPECT_GT(PanelRig::frameOf(*p, "ww"), 1);
    EXPECT_TRUE(PanelRig::shown(*p, "loading"));
    EXPECT_EQ(rig.server.requests().size(), 0u);
}

TEST(LessonDownloadHttp, DownloadedThenTappedAgainShowsTheStoredLessonEvenWithoutNetwork) {
    HttpRig rig;
    rig.server.serve(rig.path(), std::string(rig.lesson.begin(), rig.lesson.end()));
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    ASSERT_EQ(p->state(), State::Downloaded);
    rig.tap(*p);
    ASSERT_TRUE(rig.pump([&] { return p->state() != State::Probing; }));
    EXPECT_EQ(p->state(), State::Showing);
    EXPECT_EQ(p->swfBytes1(), rig.lesson);
    EXPECT_EQ(rig.server.count("GET", rig.path()), 1u);
}

TEST(LessonDownloadHttp, UserDirectoryOutsideTheRootsDownloadsAgainIntoTheHiddenText) {
    HttpRig rig("/home/user");
    rig.server.serve(rig.path(), std::string(rig.lesson.begin(), rig.lesson.end()));
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    ASSERT_EQ(p->state(), State::Downloaded);
    rig.ts.ticks(LessonNotice::frames);
    rig.tapAndFinish(*p);
    EXPECT_EQ(p->state(), State::Downloaded);
    EXPECT_FALSE(PanelRig::shown(*p, "status1"));
    EXPECT_EQ(PanelRig::status(*p), "100%");
    EXPECT_EQ(rig.server.count("GET", rig.path()), 2u);
}

TEST(LessonDownloadHttp, LeavingMidDownloadTheOldPanelStillWritesAndATapThenShowsIt) {
    HttpRig rig;
    const std::string body(rig.lesson.begin(), rig.lesson.end());
    rig.server.route(rig.path(), {200, body, Mode::Gated, 10});
    auto old = rig.panel();
    rig.tap(*old);
    ASSERT_TRUE(rig.pump([&] { return PanelRig::status(*old) != ""; }));
    EXPECT_EQ(old->state(), State::Downloading);
    rig.leaveScreen();
    rig.enterScreen();
    auto fresh = rig.panel();
    EXPECT_EQ(fresh->state(), State::Idle);
    rig.server.openGate();
    ASSERT_TRUE(rig.pump([&] { return old->state() != State::Downloading; }));
    EXPECT_EQ(old->state(), State::Downloaded);
    EXPECT_EQ(rig.written(), body);
    rig.tap(*fresh);
    ASSERT_TRUE(rig.pump([&] { return fresh->state() != State::Probing; }));
    EXPECT_EQ(fresh->state(), State::Showing);
}

TEST(LessonDownloadHttp, QuittingAbandonsARunningDownloadAndWritesNothing) {
    HttpRig rig;
    rig.server.route(rig.path(), {200, std::string(5000, 'q'), Mode::Gated, 10});
    auto p = rig.panel();
    rig.tap(*p);
    ASSERT_TRUE(rig.pump([&] { return PanelRig::status(*p) != ""; }));
    rig.ts.platform.lifecycle.quit(0);
    rig.server.openGate();
    ASSERT_TRUE(rig.pump([&] { return !rig.net.active(); }));
    rig.ts.settle();
    EXPECT_EQ(rig.written(), "<missing>");
    EXPECT_EQ(p->state(), State::Downloading);
}

} // namespace
} // namespace orvid
