/*
 * Runs lesson download panels over the real libcurl network against a loopback server and checks
 * panel state, visible parts and the file left on disk. A tap starts a probe of the probe host;
 * depending on its result and on what is stored, the panel shows the lesson, downloads it or
 * reports no connection. Nothing advances by itself: HttpRig::pump polls the network and ticks the
 * stage until a condition holds. Gated routes hold an answer back until openGate(), which lets a
 * test leave the screen, quit or store a file in the middle of a download. Leaving and entering
 * the screen yields a fresh panel, while the old one can go on with its transfer.
 */
#include "lessons/LessonNotice.h"
#include "platform/services/CurlNetwork.h"
#include "tests/lessons/PanelRig.h"
#include "tests/support/LoopbackHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

namespace orvid {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using test::PanelRig;
using State = LessonPanelState;
using Mode = LoopbackHttpServer::Mode;
using Route = LoopbackHttpServer::Route;

/// Short limits, so that stalls and trickles end quickly.
CurlNetwork::Options quickNetwork() {
    // A transfer must bring 4000 bytes per 300 ms, roughly 13 kB/s, or it is given up. The body
    // limit of 1u << 20 is 1,048,576 bytes, so the 200,000-byte junk bodies fit under it and have
    // to fail for another reason.
    CurlNetwork::Options o;
    o.speedWindow = std::chrono::milliseconds(300);
    o.minBytesPerWindow = 4000;
    o.probeTimeout = std::chrono::milliseconds(2000);
    o.maxBodyBytes = 1u << 20;
    return o;
}

/// The panel rig on the real libcurl network against a server on 127.0.0.1.
struct HttpRig : PanelRig {
    explicit HttpRig(std::string userDirectory = DeviceFileStore::defaultUserDirectory,
                     bool probeAnswers = true)
        : PanelRig(std::move(userDirectory)), net(ts.platform.events, quickNetwork()) {
        // One object serves both as HTTP client and as source of the probe's monitors, so the
        // probe and the download run over the same network. The services get its address and do
        // not own it.
        ts.stage.services().http = &net;
        ts.stage.services().monitors = &net;
        settings.lessonServerHost = server.host();
        // For a failing probe the host is a local port with no listener, which refuses at once
        // instead of running into the probe timeout. The lesson server stays up either way.
        settings.probeHost = probeAnswers
                                 ? server.host()
                                 : "127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort());
        // Comes last, so that the services and hosts are in place before the screen is entered.
        enterScreen();
    }
    [[nodiscard]] std::string path() const { return "/swfs/Orvid_Public_Download/" + file; }
    [[nodiscard]] std::string lessonText() const { return {lesson.begin(), lesson.end()}; }
    /// Runs the loop (network, posted events, ticks) until `done` holds or 20 s pass.
    template <class Pred> bool pump(Pred done) {
        // The condition is tested before the first poll, so one that already holds returns true
        // without any progress. The steady clock keeps the limit independent of changes to the
        // system time.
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
    /// Taps and runs until the probe has reported.
    void tapAndReport(LessonDownloadPanel& p) {
        tap(p);
        // The tap must itself have moved the panel to Probing, or the condition would hold at
        // once. A failed ASSERT leaves only this helper, not the test that called it, so callers
        // check the state again.
        ASSERT_TRUE(pump([&] { return p.state() != State::Probing; }));
    }
    /// Taps and runs until the panel has left `Probing` and no download of it runs.
    void tapAndFinish(LessonDownloadPanel& p) {
        tap(p);
        ASSERT_TRUE(
            pump([&] { return p.state() != State::Probing && p.state() != State::Downloading; }));
    }
    /// The names in the lesson folder at the write path.
    [[nodiscard]] std::vector<std::string> folder() const {
        // A missing folder sets the error code, which ends the loop before it starts and gives an
        // empty list rather than an exception. All entries are listed, so a leftover temporary
        // file is noticed as well.
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(host(writePath()).parent_path(), ec), end; !ec && it != end;
             it.increment(ec)) {
            names.push_back(it->path().filename().string());
        }
        return names;
    }
    // Declaration order matters: net is destroyed first, while the server and the event queue of
    // the base class, which it was built on, still exist.
    LoopbackHttpServer server;
    CurlNetwork net;
};

std::string gzipped(const std::string& text) {
    z_stream z{};
    // Adding 16 to the largest window size of 15 makes zlib write a gzip header and trailer
    // instead of its own format.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(text.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes produced, so the spare room at the end is cut off.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(LessonDownloadHttp, NoHostileAnswerCrashesStoresOrLosesTheLessonOrMisleadsTheNextProbe) {
    const std::string junk(200'000, 'j');
    HttpRig sample; // only for the lesson's bytes
    const std::string lesson = sample.lessonText();
    struct Case {
        const char* what;
        Route route;
        bool loop = false; // the path redirects to itself
    };
    const Case cases[] = {
        {"cut body", {200, junk, Mode::Cut, 100'000}},
        {"longer body", {200, lesson + "and more", Mode::Longer, lesson.size() - 1}},
        {"204", {204, "", Mode::Sized}},
        {"206",
         {206,
          lesson.substr(0, 20),
          Mode::Sized,
          0,
          std::nullopt,
          {{"Content-Range", "bytes 0-19/" + std::to_string(lesson.size())}}}},
        {"empty 200", {200, "", Mode::Sized}},
        {"gzip",
         {200, gzipped(lesson), Mode::Sized, 0, std::nullopt, {{"Content-Encoding", "gzip"}}}},
        {"endless body", {200, junk, Mode::Endless}},
        {"huge announced length", {200, junk, Mode::Sized, 0, 1ull << 40}},
        {"stall", {200, junk, Mode::Gated, 100}},
        {"trickle", {200, junk, Mode::Trickle, 10}},
        {"redirect loop", {}, true},
    };
    for (const auto& c : cases) {
        // Every case runs twice: without a file nothing may appear, and with one the stored bytes
        // must survive the failure.
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (earlier ? ", earlier good file" : ", no file"));
            HttpRig rig;
            if (c.loop) {
                // The address redirects to itself, so the client's own limit on redirects has to
                // end the request.
                rig.server.redirect(rig.path(), 302, rig.server.url(rig.path()));
            } else {
                rig.server.route(rig.path(), c.route);
            }
            auto p = rig.panel();
            rig.tapAndReport(*p);
            ASSERT_EQ(p->state(), State::Downloading);
            // Stored only once the download runs. A readable lesson present at the tap would be
            // shown straight away and the answer under test never requested.
            if (earlier) {
                // Stored meanwhile, as by the panel of a later visit to the screen.
                rig.store(rig.writePath(), lesson);
            }
            ASSERT_TRUE(rig.pump([&] { return p->state() != State::Downloading; }));
            // Opened only after the panel has given up, so in the stall case it is the speed limit
            // that ends the transfer, not the server.
            rig.server.openGate();

            // A failed download keeps its busy look: the loading sign stays, the button no longer
            // listens for clicks, and the success notice remains on its first frame.
            EXPECT_EQ(p->state(), State::Stalled);
            EXPECT_TRUE(PanelRig::shown(*p, "loading"));
            EXPECT_FALSE(PanelRig::armed(*p, "btn1", "clickM1"));
            EXPECT_EQ(PanelRig::frameOf(*p, "Success1"), 1);
            EXPECT_EQ(rig.written(), earlier ? lesson : "<missing>");
            EXPECT_EQ(rig.folder(),
                      earlier ? std::vector<std::string>{rig.file} : std::vector<std::string>{})
                << "no temporary file is left";

            // The next visit: the earlier lesson is shown; without one, the probe still finds
            // the network and the download starts again.
            rig.leaveScreen();
            rig.enterScreen();
            auto fresh = rig.panel();
            rig.tapAndReport(*fresh);
            EXPECT_EQ(fresh->state(), earlier ? State::Showing : State::Downloading);
            if (earlier) {
                EXPECT_EQ(fresh->swfBytes1(), rig.lesson);
            }
        }
    }
}

TEST(LessonDownloadHttp, ALeftPanelsCutDownloadEndingLastLeavesTheLessonAFreshPanelStored) {
    HttpRig rig;
    const std::string lesson = rig.lessonText();
    // The first request gets the gated answer, with 50,000 surplus bytes after the lesson; later
    // requests fall through to the plain route below.
    rig.server.routeOnce(rig.path(), {200, lesson + std::string(50'000, 'x'), Mode::Gated, 10});
    rig.server.route(rig.path(), {200, lesson, Mode::Sized});
    auto old = rig.panel();
    rig.tap(*old);
    // A status text appears only once data has come in, which proves that the old panel's request
    // has used up the one-time route before the fresh panel asks.
    ASSERT_TRUE(rig.pump([&] { return PanelRig::status(*old) != ""; }));
    rig.leaveScreen();
    rig.enterScreen();
    auto fresh = rig.panel();
    rig.tapAndFinish(*fresh);
    ASSERT_EQ(fresh->state(), State::Downloaded);
    // Confirms the overlap the test depends on: the fresh panel has finished and stored while the
    // old one is still waiting.
    EXPECT_EQ(old->state(), State::Downloading);
    EXPECT_EQ(rig.written(), lesson);

    // The first answer goes on and is cut: it fails, and the stored lesson stays.
    rig.server.openGate();
    ASSERT_TRUE(rig.pump([&] { return old->state() != State::Downloading; }));
    EXPECT_EQ(old->state(), State::Stalled);
    EXPECT_EQ(rig.written(), lesson);
    rig.ts.ticks(LessonNotice::frames);
    rig.tapAndReport(*fresh);
    EXPECT_EQ(fresh->state(), State::Showing);
    EXPECT_EQ(fresh->swfBytes1(), rig.lesson);
}

TEST(LessonDownloadHttp, AGoodLessonThatCannotBeStoredIsAFailedDownloadAndTheEarlierFileStays) {
    enum class Fault { ReadOnly, Full, FileForFolder, LinkOut, SizeLimit };
    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"read-only folder", Fault::ReadOnly},
        {"storage full", Fault::Full},
        {"a file in the folder's place", Fault::FileForFolder},
        {"the folder a link out of the root", Fault::LinkOut},
        {"a file-size limit", Fault::SizeLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Permission bits do not bind the superuser, so this case could not fail as intended
        // there.
        if (c.fault == Fault::ReadOnly && ::geteuid() == 0) {
            continue; // root writes whatever the permissions say
        }
        // A user directory outside the look-up roots, so that the earlier file is not shown.
        HttpRig rig("/home/user");
        test::TempDir outside;
        rig.server.serve(rig.path(), rig.lessonText());
        // The folder as it lies on the host, below the rig's temporary directory, since the faults
        // are set up with ordinary file operations.
        const fs::path folder = rig.host(rig.writePath()).parent_path();
        const std::string earlier = "the earlier version";
        switch (c.fault) {
        case Fault::ReadOnly:
            rig.store(rig.writePath(), earlier);
            // Read and execute without write: the earlier file can still be listed and read, but
            // no entry can be created or replaced in the folder.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            break;
        case Fault::Full:
        case Fault::SizeLimit:
            rig.store(rig.writePath(), earlier);
            // Both faults start from an earlier file, but only Full is simulated in the file
            // store. SizeLimit is left to the operating system further down.
            rig.files.failCommits = c.fault == Fault::Full;
            break;
        case Fault::FileForFolder:
            // A regular file takes the place of the folder's parent, so the lesson folder cannot
            // be created below it.
            test::writeFile(folder.parent_path(), "in the way");
            break;
        case Fault::LinkOut:
            fs::create_directories(folder.parent_path());
            // The lesson folder itself becomes a link to a directory outside the root; the parent
            // has to exist first for the link to be made.
            fs::create_symlink(outside.path(), folder);
            break;
        }
        // The limit applies to the whole process, so the old value is saved here and put back
        // right after the download, before the checks and the next case.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        if (c.fault == Fault::SizeLimit) {
            rlimit small = old;
            // Only the soft limit is lowered, to 10 bytes; lowering the hard limit as well could
            // keep an unprivileged process from restoring it.
            small.rlim_cur = 10;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        auto p = rig.panel();
        rig.tapAndFinish(*p);
        ::setrlimit(RLIMIT_FSIZE, &old);

        EXPECT_EQ(p->state(), State::Stalled);
        EXPECT_EQ(PanelRig::frameOf(*p, "Success1"), 1);
        if (c.fault == Fault::Full) {
            EXPECT_EQ(PanelRig::status(*p), "100%") << "all of it came, and still no notice";
        }
        // The first two faults leave no earlier lesson to compare, so they check that the obstacle
        // is intact or that nothing was written through the link. The others must still hold the
        // old text, with no second file beside it.
        switch (c.fault) {
        case Fault::FileForFolder:
            EXPECT_EQ(test::readFile(folder.parent_path()), "in the way");
            break;
        case Fault::LinkOut:
            EXPECT_TRUE(fs::is_empty(outside.path()));
            break;
        default:
            EXPECT_EQ(rig.written(), earlier);
            EXPECT_EQ(rig.folder(), std::vector<std::string>{rig.file});
        }
    }
}

TEST(LessonDownloadHttp, TheRequestIsAPlainGetWithNothingOfOurOwn) {
    HttpRig rig;
    // One byte is enough, because only the requests matter here and not what becomes of the body.
    rig.server.serve(rig.path(), "x");
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    const auto requests = rig.server.requests();
    // One request for the probe and one for the lesson; the indexing below depends on this count.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    const auto& get = requests[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.query, "");
    // The list is closed, so any further header fails the test, User-Agent, cookies and Range
    // included.
    for (const auto& [name, value] : get.headers) {
        EXPECT_TRUE(name == "Host" || name == "Accept" || name == "REMOTE_ADDR" ||
                    name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            << name << ": " << value;
    }
}

TEST(LessonDownloadHttp, ALessonReplacesALongerFailingFileAndMissingFoldersAreMade) {
    HttpRig rig;
    rig.server.serve(rig.path(), rig.lessonText());
    EXPECT_FALSE(fs::exists(rig.dir.path() / "storage"));
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    EXPECT_EQ(p->state(), State::Downloaded);
    EXPECT_EQ(rig.written(), rig.lessonText());
    rig.leaveScreen();
    // Not a valid lesson, so the tap downloads again instead of showing it. The comparison of the
    // full text afterwards would catch old bytes left behind the end of the new lesson.
    rig.store(rig.writePath(), std::string(10'000, 'L'));
    rig.enterScreen();
    rig.tapAndFinish(*rig.panel());
    EXPECT_EQ(rig.written(), rig.lessonText());
}

TEST(LessonDownloadHttp, NoStoredFileAndNoNetworkPlaysTheNoticeAndStaysBusy) {
    HttpRig rig(DeviceFileStore::defaultUserDirectory, false);
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    EXPECT_EQ(p->state(), State::NoConnection);
    EXPECT_GT(PanelRig::frameOf(*p, "ww"), 1);
    EXPECT_TRUE(PanelRig::shown(*p, "loading"));
    // The lesson server is running and would have recorded a request, so zero shows that no
    // download is tried after a failed probe.
    EXPECT_EQ(rig.server.requests().size(), 0u);
}

TEST(LessonDownloadHttp, DownloadedThenTappedAgainShowsTheStoredLessonEvenWithoutNetwork) {
    HttpRig rig;
    rig.server.serve(rig.path(), rig.lessonText());
    auto p = rig.panel();
    rig.tapAndFinish(*p);
    ASSERT_EQ(p->state(), State::Downloaded);
    rig.tapAndReport(*p);
    EXPECT_EQ(p->state(), State::Showing);
    EXPECT_EQ(p->swfBytes1(), rig.lesson);
    // Still one GET after two taps: the second showed the stored file without asking the server
    // for it.
    EXPECT_EQ(rig.server.count("GET", rig.path()), 1u);
}

TEST(LessonDownloadHttp, UserDirectoryOutsideTheRootsDownloadsAgainIntoTheHiddenText) {
    // Files are written below /home/user, but the two look-up paths stay under /storage. The
    // stored lesson is therefore not found, and each tap fetches it again, which the two GETs at
    // the end confirm.
    HttpRig rig("/home/user");
    rig.server.serve(rig.path(), rig.lessonText());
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
    const std::string body = rig.lessonText();
    rig.server.route(rig.path(), {200, body, Mode::Gated, 10});
    auto old = rig.panel();
    rig.tap(*old);
    // Waits for the first bytes, so the screen is left in the middle of a transfer and not before
    // it has begun.
    ASSERT_TRUE(rig.pump([&] { return PanelRig::status(*old) != ""; }));
    EXPECT_EQ(old->state(), State::Downloading);
    rig.leaveScreen();
    rig.enterScreen();
    auto fresh = rig.panel();
    // The fresh panel knows nothing of the download still running for the same file; it finds the
    // lesson through the disk when tapped.
    EXPECT_EQ(fresh->state(), State::Idle);
    rig.server.openGate();
    ASSERT_TRUE(rig.pump([&] { return old->state() != State::Downloading; }));
    EXPECT_EQ(old->state(), State::Downloaded);
    EXPECT_EQ(rig.written(), body);
    rig.tapAndReport(*fresh);
    EXPECT_EQ(fresh->state(), State::Showing);
}

TEST(LessonDownloadHttp, QuittingAbandonsARunningDownloadAndWritesNothing) {
    HttpRig rig;
    rig.server.route(rig.path(), {200, std::string(5000, 'q'), Mode::Gated, 10});
    auto p = rig.panel();
    rig.tap(*p);
    ASSERT_TRUE(rig.pump([&] { return PanelRig::status(*p) != ""; }));
    // The quit must come before the gate opens, otherwise the body could arrive complete first.
    rig.ts.platform.lifecycle.quit(0);
    rig.server.openGate();
    ASSERT_TRUE(rig.pump([&] { return !rig.net.active(); }));
    // Delivers whatever was still queued, so that a late write or change of state would show in
    // the checks below. The panel stays in Downloading because an abandoned transfer reports
    // neither success nor failure to it.
    rig.ts.settle();
    EXPECT_EQ(rig.written(), "<missing>");
    EXPECT_EQ(p->state(), State::Downloading);
}

} // namespace
} // namespace orvid
