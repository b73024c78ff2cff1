/*
 * Takes the real application through fetching and showing one lesson, using driver commands
 * against an HTTP server on the loopback address. The fixture publishes a lesson and a manifest
 * with its digest, then starts the driver with both hosts pointing at that server. The tests open
 * the panel, click it, let the work settle, and read its state, the stored file and the server's
 * request count.
 */
#include "lessons/LessonIntegrityCheck.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"
#include "tools/driver/Driver.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

/// The application in the driver with a device root in a temporary folder, against a lesson
/// server and a probe on 127.0.0.1.
struct LessonDriver {
    LessonDriver() {
        // The digest is computed from the same bytes the server hands out, so the download matches
        // its reference.
        test::writeFile(dir.path() / "SHA256SUMS",
                        LessonIntegrityCheck::sha256Hex(Bytes(lesson.begin(), lesson.end())) +
                            "  brief_S.swf\n");
        server.serve("/swfs/Orvid_Public_Download/brief_S.swf", lesson);
        DriverOptions options;
        options.deviceRoot = (dir.path() / "device").string();
        options.lessonServerHost = server.host();
        options.probeHost = server.host();
        options.integrityManifest = (dir.path() / "SHA256SUMS").string();
        std::string error;
        driver = Driver::make(options, error);
        EXPECT_TRUE(driver) << error;
    }
    std::string run(const std::string& line) { return driver->execute(line); }
    /// The value of an "ok VALUE" answer.
    std::string value(const std::string& line) {
        const std::string answer = run(line);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << line << " -> " << answer;
        // A bare "ok", such as find gives when nothing matches, has no value part and becomes an
        // empty string.
        return answer.size() > 3 ? answer.substr(3) : "";
    }
    /// Opens the brief screen through its menu button and returns the path of its sound panel.
    std::string openBriefPanel() {
        // The menu is looked up by kind and target after the first ticks, so the test does not
        // depend on its path in the tree.
        EXPECT_EQ(run("tick 2"), "ok");
        const std::string menu = value("find MenuButton target=brief");
        EXPECT_FALSE(menu.empty());
        EXPECT_EQ(run("click " + menu + "/btn"), "ok");
        EXPECT_EQ(run("tick 2"), "ok");
        return value("find LessonDownloadPanel file=brief_S.swf");
    }

    // Members are destroyed in reverse order, so the driver goes first, while its server and its
    // folder still exist.
    std::string lesson = "FWS\x08 the brief lesson";
    test::TempDir dir;
    test::LoopbackHttpServer server;
    std::unique_ptr<Driver> driver;
};

TEST(LessonDriver, TapProbeDownloadThenTapAgainShowsTheLesson) {
    LessonDriver d;
    const std::string panel = d.openBriefPanel();
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(d.value("describe " + panel), "LessonDownloadPanel file=brief_S.swf state=Idle");
    EXPECT_EQ(d.run("click " + panel + "/btn1"), "ok");
    EXPECT_EQ(d.run("settle 20000"), "ok");
    EXPECT_EQ(d.value("describe " + panel),
              "LessonDownloadPanel file=brief_S.swf state=Downloaded");
    // The first click ends with the lesson stored but not shown; it takes the second click to
    // reach Showing.
    EXPECT_EQ(d.value("get " + panel + "/status1 text"), "100%");
    EXPECT_EQ(
        test::readFile(d.dir.path() /
                       "device/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/brief_S.swf"),
        d.lesson);
    EXPECT_EQ(d.run("click " + panel + "/btn1"), "ok");
    EXPECT_EQ(d.run("settle 20000"), "ok");
    EXPECT_EQ(d.value("describe " + panel), "LessonDownloadPanel file=brief_S.swf state=Showing");
    EXPECT_EQ(d.value("get " + panel + " label"), "ss");
    // One request for both clicks: the lesson is shown from the stored file.
    EXPECT_EQ(d.server.count("GET", "/swfs/Orvid_Public_Download/brief_S.swf"), 1u);
}

TEST(LessonDriver, AStoredLessonIsShownAndBackReturnsThePanelToIdle) {
    LessonDriver d;
    // This is a different storage folder from the one the download test finds its file in, so the
    // lookup covers more than the download's target.
    test::writeFile(d.dir.path() /
                        "device/storage/sdcard0/VelmoraGroup/Orvid_Public/Download/brief_S.swf",
                    d.lesson);
    const std::string panel = d.openBriefPanel();
    EXPECT_EQ(d.run("click " + panel + "/btn1"), "ok");
    EXPECT_EQ(d.run("settle 20000"), "ok");
    EXPECT_EQ(d.value("describe " + panel), "LessonDownloadPanel file=brief_S.swf state=Showing");
    EXPECT_EQ(d.run("click " + panel + "/bb"), "ok");
    EXPECT_EQ(d.run("tick 1"), "ok");
    EXPECT_EQ(d.value("describe " + panel), "LessonDownloadPanel file=brief_S.swf state=Idle");
    // A lesson already on the device is shown without being requested.
    EXPECT_EQ(d.server.count("GET", "/swfs/Orvid_Public_Download/brief_S.swf"), 0u);
}

} // namespace
} // namespace orvid
