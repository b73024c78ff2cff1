/*
 * Drives a lesson download panel through its states on a headless stage, with the network played
 * by a fake whose answers the tests give by hand. A tap starts a probe, the probe's report makes
 * the panel look for a stored lesson, and what it finds leads to the movie, a download or the
 * no-connection state. The tests call settle to let reports, progress and completions take effect
 * before they check the outcome, and ticks where a frame has to pass. The shared rig supplies the
 * screen, the device store and a log of the file calls the panel makes.
 */
#include "lessons/LessonNotice.h"
#include "platform/services/LoadedMovie.h"
#include "tests/lessons/PanelRig.h"
#include "tests/support/FakeNetwork.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::FakeNetwork;
using test::PanelRig;
using test::toBytes;
using State = LessonPanelState;

/// The panel rig on a network that does what the test says.
struct FakeRig : PanelRig {
    // The services must point at the fake network before enterScreen makes the panel, so the
    // screen is entered here and not in the base constructor. The screen's first tick has passed
    // on return, so a test starts with an idle panel whose button is armed.
    explicit FakeRig(std::string userDirectory = DeviceFileStore::defaultUserDirectory)
        : PanelRig(std::move(userDirectory)), net(ts.platform.events) {
        ts.stage.services().http = &net;
        ts.stage.services().monitors = &net;
        enterScreen();
    }
    // The cast holds because this rig sets the fake network as the monitor service, so the panel's
    // monitor comes from it. The panel must have a monitor, as the pointer is dereferenced
    // unchecked.
    FakeNetwork::Monitor& monitorOf(const LessonDownloadPanel& p) {
        return static_cast<FakeNetwork::Monitor&>(*p.monitor());
    }
    /// Tap, the probe's report, and the events it leads to.
    void tapAndReport(LessonDownloadPanel& p, bool available) {
        tap(p);
        monitorOf(p).report(available);
        ts.settle();
    }
    // Built on the events of the base's stage and destroyed before that stage, since members of
    // the derived struct go first.
    FakeNetwork net;
};

TEST(LessonDownloadPanel, NewPanelPassesFrameOneForOneTickThenRestsIdle) {
    FakeRig rig;
    // The rig has already ticked its first panel to frame 2, so the screen is left and entered
    // again without a tick to catch a new panel still on frame 1.
    rig.leaveScreen();
    const int stops = rig.ts.platform.mixer.stopAllCount();
    rig.screen->gotoAndStop(1);
    auto p = rig.panel();
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(rig.ts.platform.mixer.stopAllCount(), stops + 1);
    EXPECT_FALSE(PanelRig::armed(*p, "btn1", "clickM1"));
    rig.tap(*p); // not armed yet: nothing
    rig.ts.ticks(1);
    EXPECT_EQ(p->currentFrame(), 2);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->state(), State::Idle);
    EXPECT_TRUE(PanelRig::armed(*p, "btn1", "clickM1"));
    EXPECT_FALSE(PanelRig::shown(*p, "loading"));
    EXPECT_EQ(p->count(), 0);
    EXPECT_EQ(p->swfFilePath1(), rig.firstPath());
    EXPECT_EQ(p->swfFilePath1And7(), rig.secondPath());
    ASSERT_TRUE(p->monitor());
    EXPECT_EQ(p->monitor()->address(), "http://probe.test");
    EXPECT_FALSE(p->monitor()->running());
    EXPECT_FALSE(p->loaderContext1().allowCodeImport);
    EXPECT_TRUE(p->swfBytes1().empty());
    EXPECT_EQ(rig.monitorOf(*p).starts, 0);
}

enum class Stored { None, Good, Empty, Cut, Other, Folder };

// Each row puts files at the two look-up paths, taps, and gives the probe's answer. A stored file
// that passes its check wins whatever the probe says; availability decides between Downloading and
// NoConnection when neither path passes. The second path is asked for only if the first is missing
// or fails.
TEST(LessonDownloadPanel, ReportLooksUpStoredFilesInOrderThenDownloadsOrGivesUp) {
    struct Case {
        const char* what;
        Stored first;
        Stored second;
        bool available;
        State state;
        bool secondLookedAt;
    };
    const Case cases[] = {
        {"first passes, network", Stored::Good, Stored::None, true, State::Showing, false},
        {"first passes, no network", Stored::Good, Stored::None, false, State::Showing, false},
        {"both pass: first only", Stored::Good, Stored::Good, true, State::Showing, false},
        {"empty first, second passes", Stored::Empty, Stored::Good, false, State::Showing, true},
        {"cut first, second passes", Stored::Cut, Stored::Good, true, State::Showing, true},
        {"folder first, second passes", Stored::Folder, Stored::Good, true, State::Showing, true},
        {"longer first fails, second passes", Stored::Other, Stored::Good, true, State::Showing,
         true},
        {"only second", Stored::None, Stored::Good, false, State::Showing, true},
        {"another lesson's file, network", Stored::Other, Stored::None, true, State::Downloading,
         true},
        {"cut file, no network", Stored::Cut, Stored::Cut, false, State::NoConnection, true},
        {"folder, no network", Stored::Folder, Stored::None, false, State::NoConnection, true},
        {"nothing, network", Stored::None, Stored::None, true, State::Downloading, true},
        {"nothing, no network", Stored::None, Stored::None, false, State::NoConnection, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRig rig;
        const std::string good(rig.lesson.begin(), rig.lesson.end());
        auto put = [&](const std::string& path, Stored kind) {
            switch (kind) {
            case Stored::None:
                break;
            case Stored::Good:
                rig.store(path, good);
                break;
            case Stored::Empty:
                rig.store(path, "");
                break;
            // Dropping three bytes leaves the start of the file intact, so a look at its start
            // alone would let it pass.
            case Stored::Cut:
                rig.store(path, good.substr(0, good.size() - 3));
                break;
            case Stored::Other:
                rig.store(path, "FWS the movie of another lesson, longer than this one's");
                break;
            // A folder passes the question whether the path exists, so the panel goes on to read
            // it. The read count of 1 expected below includes this row.
            case Stored::Folder:
                std::filesystem::create_directories(rig.host(path));
                break;
            }
        };
        put(rig.firstPath(), c.first);
        put(rig.secondPath(), c.second);
        auto p = rig.panel();
        const int stops = rig.ts.platform.mixer.stopAllCount();

        rig.tap(*p);
        EXPECT_EQ(p->state(), State::Probing);
        EXPECT_TRUE(PanelRig::shown(*p, "loading"));
        EXPECT_FALSE(PanelRig::armed(*p, "btn1", "clickM1"));
        EXPECT_EQ(rig.ts.platform.mixer.stopAllCount(), stops + 1);
        EXPECT_EQ(rig.monitorOf(*p).starts, 1);
        rig.ts.ticks(3);
        EXPECT_TRUE(rig.files.log.empty()) << "nothing is read before the report";

        auto monitor = p->monitor();
        rig.monitorOf(*p).report(c.available);
        rig.ts.settle();
        EXPECT_EQ(p->state(), c.state);
        EXPECT_FALSE(monitor->running());
        // An exact count, so a repeated look-up of the second path fails the test as well as a
        // missing one.
        EXPECT_EQ(rig.files.count("exists " + rig.secondPath()), c.secondLookedAt ? 1 : 0);
        EXPECT_EQ(rig.files.count("read " + rig.firstPath()), c.first == Stored::None ? 0 : 1);
        EXPECT_EQ(rig.net.downloads.size(), c.state == State::Downloading ? 1u : 0u);
        EXPECT_EQ(PanelRig::frameOf(*p, "ww") > 1, c.state == State::NoConnection);
        EXPECT_FALSE(PanelRig::armed(*p, "btn1", "clickM1"));
        if (c.state == State::Showing) {
            EXPECT_EQ(p->currentFrame(), 3);
            EXPECT_EQ(p->currentLabel(), "ss");
            // Equal to the whole lesson, so nothing of a rejected first file may remain before or
            // after the bytes of the second.
            EXPECT_EQ(p->swfBytes1(), rig.lesson);
            EXPECT_TRUE(p->loaderContext1().allowCodeImport);
            EXPECT_EQ(p->count(), 0);
            auto mc1 = p->childByName("mc1");
            ASSERT_TRUE(mc1);
            EXPECT_TRUE(mc1->hasChild(*p->myloader1()));
            EXPECT_TRUE(PanelRig::armed(*p, "bb", "goBack"));
            // The loader is already in place at this point; its content arrives with the next
            // tick.
            rig.ts.ticks(1);
            ASSERT_TRUE(p->myloader1()->content()) << "the movie appears in mc1";
            EXPECT_EQ(p->myloader1()->content()->totalFrames(), 4);
        } else {
            EXPECT_EQ(p->currentFrame(), 2);
            EXPECT_TRUE(p->swfBytes1().empty()) << "a failing file is never kept for loading";
            EXPECT_TRUE(PanelRig::shown(*p, "loading"));
        }
        if (c.state == State::Downloading) {
            EXPECT_EQ(rig.net.downloads[0]->url,
                      "http://lessons.test/swfs/Orvid_Public_Download/Deaf_L03_S.swf");
        }
    }
}

// Each row brings the panel to a state in which btn1 is not armed, then taps it twice more. Sound
// stops, file calls, probe starts and downloads must keep their counts, since a tap that got
// through would at least stop the sound and start the probe again.
TEST(LessonDownloadPanel, TapWhileBusyDoesNothing) {
    struct Case {
        const char* what;
        bool storedFile;
        // Without a value the probe stays unanswered and the panel remains in Probing; true and
        // false are its two answers.
        std::optional<bool> report;
        bool fail;
        State state;
    };
    const Case cases[] = {
        {"probing", false, std::nullopt, false, State::Probing},
        {"downloading", false, true, false, State::Downloading},
        {"no connection", false, false, false, State::NoConnection},
        {"stalled", false, true, true, State::Stalled},
        {"showing", true, false, false, State::Showing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRig rig;
        if (c.storedFile) {
            rig.store(rig.firstPath(), std::string(rig.lesson.begin(), rig.lesson.end()));
        }
        auto p = rig.panel();
        rig.tap(*p);
        if (c.report) {
            rig.monitorOf(*p).report(*c.report);
            rig.ts.settle();
        }
        if (c.fail) {
            rig.net.fail(0);
            rig.ts.settle();
        }
        ASSERT_EQ(p->state(), c.state);
        const int stops = rig.ts.platform.mixer.stopAllCount();
        const auto reads = rig.files.log.size();
        auto btn1 = p->childByName("btn1");
        rig.ts.tap(*btn1);
        rig.ts.tap(*btn1);
        rig.ts.ticks(2);
        EXPECT_EQ(p->state(), c.state);
        EXPECT_EQ(rig.monitorOf(*p).starts, 1);
        EXPECT_EQ(rig.ts.platform.mixer.stopAllCount(), stops);
        EXPECT_EQ(rig.files.log.size(), reads);
        // A download follows a report of true, so the count is 1 for the downloading and stalled
        // rows and 0 for the others.
        EXPECT_EQ(rig.net.downloads.size(), c.report.value_or(false) ? 1u : 0u);
    }
}

// Both reports come before the events are settled. The panel must drop the second, or there would
// be two look-ups and two downloads for one tap.
TEST(LessonDownloadPanel, TwoReportsAfterOneStartAreHandledOnce) {
    FakeRig rig;
    auto p = rig.panel();
    rig.tap(*p);
    rig.monitorOf(*p).report(true);
    rig.monitorOf(*p).report(true);
    rig.ts.settle();
    EXPECT_EQ(rig.net.downloads.size(), 1u);
    EXPECT_EQ(rig.files.count("exists " + rig.firstPath()), 1);
}

// The quotient is formed first, in floating point, and that order shows in the results. 1/8 gives
// 12.5 and rounds up to 13%, but 23/40 times 100 comes out just under 57.5 and gives 57%, and
// 145/1000 ends just under 14.5 and gives 14%. Multiplying before dividing would give 58% and 15%.
TEST(LessonDownloadPanel, PercentTextRoundsTheQuotientTimesAHundredHalvesUp) {
    struct Case {
        std::uint64_t loaded, total;
        const char* text;
    };
    const Case cases[] = {
        {0, 200, "0%"},       {2, 256, "1%"},     {1, 8, "13%"},       {23, 40, "57%"},
        {145, 1000, "14%"},   {199, 200, "100%"}, {200, 200, "100%"},  {254, 256, "99%"},
        {255, 256, "100%"},   {994, 1000, "99%"}, {995, 1000, "100%"}, {210, 200, "105%"},
        {1050, 1000, "105%"}, {1, 3, "33%"},      {2, 3, "67%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LessonDownloadPanel::percentText(c.loaded, c.total), c.text)
            << c.loaded << "/" << c.total;
    }
    // With a total of 0 there is no usable quotient. However many bytes have come in, the text
    // must not read 100%, because that text is one of the conditions for the success notice.
    for (std::uint64_t loaded : {0ull, 1ull, 200ull, 1ull << 40}) {
        const auto text = LessonDownloadPanel::percentText(loaded, 0);
        EXPECT_NE(text, "100%") << loaded;
        EXPECT_FALSE(text.empty());
    }
}

// Storing and the notice follow different conditions. A body that passes its check is stored
// whatever the progress said, while Downloaded also needs the last text to be exactly 100%. With
// 995 of 1000 the quotient rounds to 100% and the notice plays; 994 of 1000 gives 99%, so the
// panel ends Stalled although the lesson has been written.
TEST(LessonDownloadPanel, CompletionStoresOnlyABodyThatPassesAndTheNoticeNeedsBothAnd100) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
        enum { Lesson, Other, Failure } end;
        State state;
        // A null pointer leaves the text unchecked, as in the row without a size; an empty string
        // demands an empty text.
        const char* text;
    };
    const Case cases[] = {
        {"all bytes", {{0, 200}, {100, 200}, {200, 200}}, Case::Lesson, State::Downloaded, "100%"},
        {"995 of 1000", {{995, 1000}}, Case::Lesson, State::Downloaded, "100%"},
        {"994 of 1000", {{994, 1000}}, Case::Lesson, State::Stalled, "99%"},
        {"more than announced", {{210, 200}}, Case::Lesson, State::Stalled, "105%"},
        {"no size", {{10, 0}, {20, 0}}, Case::Lesson, State::Stalled, nullptr},
        {"no progress at all", {}, Case::Lesson, State::Stalled, ""},
        {"100% of a body that fails its check", {{15, 15}}, Case::Other, State::Stalled, "100%"},
        {"fails after half", {{100, 200}}, Case::Failure, State::Stalled, "50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRig rig;
        // This content fails the lesson's check, so the tap still leads to a download, and
        // afterwards it shows whether the file was replaced.
        rig.store(rig.writePath(), "the earlier file");
        auto p = rig.panel();
        rig.tapAndReport(*p, true);
        ASSERT_EQ(p->state(), State::Downloading);
        // Index 0 is the first download the fake network recorded.
        for (auto [loaded, total] : c.progress) {
            rig.net.progress(0, loaded, total);
        }
        rig.ts.settle();
        // Even progress of 100% does not end the download; that takes a completion or a failure.
        EXPECT_EQ(p->state(), State::Downloading);
        if (c.end == Case::Failure) {
            rig.net.fail(0);
        } else {
            rig.net.complete(0, c.end == Case::Lesson ? rig.lesson : toBytes("downloaded body"));
        }
        rig.ts.settle();
        EXPECT_EQ(p->state(), c.state);
        if (c.text) {
            EXPECT_EQ(PanelRig::status(*p), c.text);
        }
        const bool downloaded = c.state == State::Downloaded;
        EXPECT_EQ(PanelRig::frameOf(*p, "Success1") > 1, downloaded);
        EXPECT_EQ(PanelRig::shown(*p, "status1"), !downloaded);
        EXPECT_EQ(PanelRig::shown(*p, "loading"), !downloaded);
        // Downloaded arms the button for another round, while Stalled leaves it without its
        // handler.
        EXPECT_EQ(PanelRig::armed(*p, "btn1", "clickM1"), downloaded);
        EXPECT_EQ(p->currentFrame(), 2);
        // A failed check or a failed transfer must leave the earlier file as it was, byte for
        // byte.
        EXPECT_EQ(rig.written(), c.end == Case::Lesson
                                     ? std::string(rig.lesson.begin(), rig.lesson.end())
                                     : "the earlier file");
    }
}

// Full progress and a passing body meet the other conditions for the notice, so Stalled comes from
// the failed write alone. The file in the way must survive the attempt.
TEST(LessonDownloadPanel, ADownloadThatCannotBeStoredEndsAsAFailedOneWithoutTheNotice) {
    FakeRig rig;
    // A file stands where the folder "Orvid_Public" should be.
    test::writeFile(rig.host("/storage/emulated/0/VelmoraGroup/Orvid_Public"), "in the way");
    auto p = rig.panel();
    rig.tapAndReport(*p, true);
    rig.net.progress(0, rig.lesson.size(), rig.lesson.size());
    rig.net.complete(0, rig.lesson);
    rig.ts.settle();
    EXPECT_EQ(p->state(), State::Stalled);
    EXPECT_EQ(PanelRig::frameOf(*p, "Success1"), 1);
    EXPECT_EQ(PanelRig::status(*p), "100%");
    EXPECT_EQ(test::readFile(rig.host("/storage/emulated/0/VelmoraGroup/Orvid_Public")),
              "in the way");
}

TEST(LessonDownloadPanel, TapWhenDownloadedProbesAgainAndDownloadsIntoTheHiddenText) {
    // The user directory lies outside the look-up roots: the written file is never found.
    FakeRig rig("/home/user");
    const auto written = rig.dir.path() / "home/user/VelmoraGroup/Orvid_Public/Download" / rig.file;
    auto p = rig.panel();
    rig.tapAndReport(*p, true);
    rig.net.progress(0, 8, 8);
    rig.net.complete(0, rig.lesson);
    rig.ts.settle();
    ASSERT_EQ(p->state(), State::Downloaded);
    EXPECT_EQ(test::readFile(written), std::string(rig.lesson.begin(), rig.lesson.end()));
    // Removed so that the last check of this test can be met only by a second write.
    std::filesystem::remove(written);
    // Lets the notice play on past its start; otherwise finding it on frame 2 after the second
    // download would not prove a restart.
    rig.ts.ticks(LessonNotice::frames);
    auto monitor = p->monitor();

    rig.tapAndReport(*p, true);
    // The same monitor is started a second time here, whereas going back from a shown movie gives
    // the panel a new one.
    EXPECT_EQ(p->monitor(), monitor);
    EXPECT_EQ(rig.monitorOf(*p).starts, 2);
    ASSERT_EQ(rig.net.downloads.size(), 2u);
    EXPECT_EQ(p->state(), State::Downloading);
    EXPECT_TRUE(PanelRig::shown(*p, "loading"));
    rig.net.progress(1, 1, 2);
    rig.ts.settle();
    EXPECT_EQ(PanelRig::status(*p), "50%");
    // The text goes on being updated while hidden: the first success hid it, and a new download
    // does not bring it back.
    EXPECT_FALSE(PanelRig::shown(*p, "status1"));
    rig.net.progress(1, 2, 2);
    rig.net.complete(1, rig.lesson);
    rig.ts.settle();
    EXPECT_EQ(p->state(), State::Downloaded);
    EXPECT_EQ(PanelRig::frameOf(*p, "Success1"), 2) << "the notice plays again from frame 2";
    EXPECT_EQ(test::readFile(written), std::string(rig.lesson.begin(), rig.lesson.end()));
}

// Two panels share one target file. The old one's download is entry 0 and the fresh one's is entry
// 1. Entry 1 completes first with the whole lesson, then entry 0 with three bytes and progress of
// 3 out of 3. That progress amounts to 100%, so it is the check of the content that keeps the old
// panel from replacing the good file and from playing the notice.
TEST(LessonDownloadPanel, ALeftPanelsLateCutAnswerNeverReplacesTheLessonAFreshPanelStored) {
    FakeRig rig;
    auto old = rig.panel();
    rig.tap(*old);
    rig.leaveScreen();
    EXPECT_FALSE(old->onStage());
    rig.monitorOf(*old).report(true); // the report comes after the screen was left
    rig.ts.settle();
    ASSERT_EQ(rig.net.downloads.size(), 1u);
    EXPECT_EQ(old->state(), State::Downloading);

    rig.enterScreen();
    auto fresh = rig.panel();
    // The old panel is still held by this test, so the fresh one cannot have been given the same
    // address and the comparison means something.
    ASSERT_NE(fresh, old);
    EXPECT_EQ(fresh->state(), State::Idle);
    rig.tapAndReport(*fresh, true);
    ASSERT_EQ(rig.net.downloads.size(), 2u);

    rig.net.progress(1, 5, 5);
    rig.net.complete(1, rig.lesson);
    rig.net.progress(0, 3, 3);
    rig.net.complete(0, Bytes(rig.lesson.begin(), rig.lesson.begin() + 3));
    rig.ts.settle();
    EXPECT_EQ(fresh->state(), State::Downloaded);
    EXPECT_EQ(old->state(), State::Stalled);
    EXPECT_EQ(PanelRig::frameOf(*old, "Success1"), 1);
    EXPECT_EQ(rig.written(), std::string(rig.lesson.begin(), rig.lesson.end()));

    // The report says there is no network, so Showing proves that the fresh panel found the stored
    // file.
    rig.tapAndReport(*fresh, false);
    EXPECT_EQ(fresh->state(), State::Showing);
    EXPECT_EQ(fresh->swfBytes1(), rig.lesson);
}

// A probe under way keeps its panel alive even after the screen has dropped it. Once the rig and
// its fake network are gone, nothing else may hold the panel; a cycle of shared pointers between
// panel and monitor, for example, would fail the last check.
TEST(LessonDownloadPanel, APanelWaitingForAProbeThatNeverReportsIsFreedWithItsNetwork) {
    std::weak_ptr<LessonDownloadPanel> left;
    {
        FakeRig rig;
        auto p = rig.panel();
        rig.tap(*p);
        rig.leaveScreen();
        left = p;
        // Without this the test's own reference would keep the panel alive, and the next check
        // would say nothing about the probe.
        p.reset();
        rig.ts.settle();
        EXPECT_FALSE(left.expired()) << "the probe on its way still holds the left panel";
    }
    EXPECT_TRUE(left.expired());
}

// The tap stops the sound, takes the panel to frame 1 and detaches the loader at once. The next
// tick brings it to frame 2 and Idle, with a new loader, a new monitor and an empty buffer.
// Passing frame 1 on this way adds no second stop, so the count rises by one in all.
TEST(LessonDownloadPanel, BackFromShowingStopsSoundPassesFrameOneAndEndsIdleOnce) {
    FakeRig rig;
    rig.store(rig.firstPath(), std::string(rig.lesson.begin(), rig.lesson.end()));
    auto p = rig.panel();
    rig.tapAndReport(*p, true);
    ASSERT_EQ(p->state(), State::Showing);
    rig.ts.ticks(1);
    // Loader, movie and monitor are held from before the tap, so the later checks compare with
    // live objects and cannot be misled by a reused address.
    auto loader = p->myloader1();
    auto movie = loader->content();
    ASSERT_TRUE(movie);
    auto monitor = p->monitor();
    auto bb = p->childByName("bb");
    const int stops = rig.ts.platform.mixer.stopAllCount();

    rig.ts.tap(*bb);
    EXPECT_EQ(rig.ts.platform.mixer.stopAllCount(), stops + 1);
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_FALSE(loader->parent());
    rig.ts.tap(*bb); // a second tap finds no movie shown
    EXPECT_EQ(rig.ts.platform.mixer.stopAllCount(), stops + 1);
    rig.ts.ticks(1);
    EXPECT_EQ(p->currentFrame(), 2);
    EXPECT_EQ(p->state(), State::Idle);
    EXPECT_EQ(rig.ts.platform.mixer.stopAllCount(), stops + 1);
    EXPECT_NE(p->myloader1(), loader);
    EXPECT_NE(p->monitor(), monitor);
    EXPECT_TRUE(p->swfBytes1().empty());
    EXPECT_FALSE(loader->content()) << "the movie of the showing is unloaded";
    EXPECT_FALSE(movie->onStage());
    // Further ticks must not carry the panel on from its resting frame.
    rig.ts.ticks(2);
    EXPECT_EQ(p->currentFrame(), 2);

    // Again: the file is read anew into the fresh buffer and loader.
    rig.tapAndReport(*p, false);
    EXPECT_EQ(p->state(), State::Showing);
    // Two reads of the same path in all: the second showing does not live on bytes kept from the
    // first.
    EXPECT_EQ(rig.files.count("read " + rig.firstPath()), 2);
    EXPECT_EQ(p->swfBytes1(), rig.lesson);
    EXPECT_TRUE(p->childByName("mc1")->hasChild(*p->myloader1()));
}

// The movie is written with a stage of 320 by 240, so it must keep the ratio 4:3 while filling the
// loader's area in at least one direction. In an area of 400 by 240, for example, it would be 320
// wide with 40 left free on either side.
TEST(LessonDownloadPanel, TheShownMovieStandsWholeAndCentredInThePanelClearOfItsBackButton) {
    for (auto size : {LessonPanelSize::Regular, LessonPanelSize::Compact}) {
        SCOPED_TRACE(size == LessonPanelSize::Regular ? "regular" : "compact");
        FakeRig rig;
        // The rig has made a panel of the regular size by now. The size is read when a panel is
        // made, so the screen must be left and entered again for the new value to count.
        rig.size = size;
        rig.leaveScreen();
        rig.ts.ticks(1);
        rig.enterScreen();
        rig.store(rig.firstPath(), std::string(rig.lesson.begin(), rig.lesson.end()));
        auto p = rig.panel();
        rig.tapAndReport(*p, true);
        rig.ts.ticks(1);
        auto movie = std::dynamic_pointer_cast<LoadedMovie>(p->myloader1()->content());
        ASSERT_TRUE(movie);
        const Rect shown = movie->shownBox();
        const Rect area = p->myloader1()->globalBounds();
        const Rect panel = p->globalBounds();
        const Rect back = p->childByName("bb")->globalBounds();
        EXPECT_NEAR(shown.w / shown.h, 320.0 / 240.0, 1e-9);
        EXPECT_TRUE(shown.w == area.w || shown.h == area.h) << "as large as the area allows";
        // Equal margins left and right, and then above and below, with a small tolerance for
        // floating point.
        EXPECT_NEAR(shown.x - area.x, area.x + area.w - (shown.x + shown.w), 1e-9);
        EXPECT_NEAR(shown.y - area.y, area.y + area.h - (shown.y + shown.h), 1e-9);
        EXPECT_GE(shown.x, panel.x);
        EXPECT_GE(shown.y, panel.y);
        EXPECT_LE(shown.x + shown.w, panel.x + panel.w);
        EXPECT_LE(shown.y + shown.h, panel.y + panel.h);
        // Two boxes are apart if one ends before the other begins along either axis; edges that
        // just touch count as apart.
        const bool apart = back.x >= shown.x + shown.w || shown.x >= back.x + back.w ||
                           back.y >= shown.y + shown.h || shown.y >= back.y + back.h;
        EXPECT_TRUE(apart) << "the Back button stays clear of the movie";
    }
}

} // namespace
} // namespace orvid
