/*
 * Checks the application's root controller from outside: its start-up, its answers to lifecycle
 * events, the permission request that follows a tap, and what arriving at a screen does to sound
 * and listeners. Events go in through the stage or the platform's lifecycle object, and the
 * results are read from the calls that the headless mixer and system have counted. Those counts
 * run on from start-up, so a test that looks at a later step takes a reading first or allows for
 * the earlier calls.
 */
#include "app/ScreenController.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::AppRig;

Sound tone() {
    return synthesizeMelody("tone", {440.0}, 2000);
}

/// A file store that only knows its application-storage directory.
class AppDirStore final : public FileStore {
public:
    [[nodiscard]] std::string applicationStorageDirectory() const override {
        return "/data/user/0/app/files";
    }
    [[nodiscard]] std::string userDirectory() const override { return "/storage/emulated/0"; }
    [[nodiscard]] std::string resolve(std::string_view dir,
                                      std::string_view relative) const override {
        return std::string(dir) + "/" + std::string(relative);
    }
    // No file exists and none can be read, so the test shows that the request needs only the path.
    [[nodiscard]] bool exists(std::string_view) const override { return false; }
    [[nodiscard]] std::optional<SharedBytes> readAll(std::string_view,
                                                     std::uint64_t) const override {
        return {};
    }
    [[nodiscard]] std::unique_ptr<FileWriteStream> openWrite(std::string_view) override {
        ADD_FAILURE() << "the permission file is never written";
        return nullptr;
    }
};

TEST(ScreenControllerStartUp, StartsHaltedOnMainWithEverythingArmedOnce) {
    AppRig app;
    auto& c = *app.controller;
    EXPECT_EQ(c.currentFrame(), 1);
    EXPECT_EQ(c.currentLabel(), "main");
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(app.t.platform.mixer.stopAllCount(), 1);
    EXPECT_EQ(app.t.platform.system.fullScreenCount(), 1);
    EXPECT_FALSE(app.t.platform.system.keepAwake()); // until the first activate
    EXPECT_EQ(c.F(), ScreenController::fallbackPermissionPath);
    EXPECT_TRUE(app.t.stage.hasSurfaceListener(EventType::Click, "onClick"));
    for (auto e : {LifecycleEvent::Activate, LifecycleEvent::Deactivate, LifecycleEvent::KeyDown}) {
        EXPECT_EQ(app.t.platform.lifecycle.listenerCount(e), 1u);
    }
    // A playing clip would move on with these ticks; the halted one stays on its first frame.
    app.t.ticks(5);
    EXPECT_EQ(c.currentFrame(), 1);
}

TEST(ScreenControllerStartUp, AsksOnTheFileOfTheApplicationStorageDirectory) {
    // Declared ahead of the stage and the controller, which reach it by pointer, so that it is
    // destroyed after them.
    AppDirStore store;
    HeadlessPlatform platform;
    Services s = platform.services();
    // Only the file store is exchanged, and before the stage is built from the services. The path
    // then follows the store's directory, not the fallback seen with an AppRig.
    s.files = &store;
    Stage stage(s, platform.clock);
    auto c =
        std::dynamic_pointer_cast<ScreenController>(makeApplication(AppSettings::buildDefaults()));
    stage.setRoot(c);
    EXPECT_EQ(c->F(), "/data/user/0/app/files/somefile.txt");
    stage.deliver(EventType::Click, stage.surface());
    EXPECT_EQ(platform.system.permissionRequests(),
              (std::vector<std::string>{"/data/user/0/app/files/somefile.txt"}));
}

TEST(ScreenControllerStartUp, ArmsThePermissionRequestWhenAddedToTheSurfaceLater) {
    AppRig app(false);
    auto holder = make<TimelineClip>(1);
    holder->addChild(app.controller); // starts off the display surface
    // Being a child of a clip that is off the surface is not enough: the path stays empty and the
    // click below asks for nothing until the holder becomes the root.
    EXPECT_TRUE(app.controller->F().empty());
    app.t.stage.deliver(EventType::Click, app.t.stage.surface());
    EXPECT_TRUE(app.t.platform.system.permissionRequests().empty());
    app.t.stage.setRoot(holder);
    EXPECT_EQ(app.controller->F(), ScreenController::fallbackPermissionPath);
    // The listener has served its purpose once the controller is on the surface and is gone
    // afterwards.
    EXPECT_FALSE(app.controller->hasListener(EventType::AddedToStage, "onStage"));
    app.t.stage.deliver(EventType::Click, app.t.stage.surface());
    EXPECT_EQ(app.t.platform.system.permissionRequests().size(), 1u);
}

// One row of the table: volume and keepAwakeCalls are the values after the last event, not after
// each one.
struct LifecycleCase {
    std::string name;
    std::vector<LifecycleEvent> events;
    double volume;
    int keepAwakeCalls;
};

// GoogleTest finds this function by argument-dependent lookup and prints the name in place of the
// raw bytes of the case.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, SetsTheVolumeAndKeepsTheScreenAwakeWithoutAccumulating) {
    AppRig app;
    for (auto e : GetParam().events) {
        app.t.platform.lifecycle.emit(e);
    }
    // The volume depends on the last event alone, while keep-awake calls add up, one per Activate:
    // Activate, Deactivate, Activate ends with volume 1.0 and two calls.
    EXPECT_EQ(app.t.platform.mixer.volume(), GetParam().volume);
    EXPECT_EQ(app.t.platform.system.keepAwakeCount(), GetParam().keepAwakeCalls);
    EXPECT_FALSE(app.t.platform.lifecycle.quitRequested());
}

using E = LifecycleEvent;
// Three activates with exactly three calls show that a single listener answers; one more
// registered along the way would push the count higher.
INSTANTIATE_TEST_SUITE_P(
    Events, Lifecycle,
    testing::Values(
        LifecycleCase{"DeactivateBeforeAnyActivate", {E::Deactivate}, 0.0, 0},
        LifecycleCase{"Activate", {E::Activate}, 1.0, 1},
        LifecycleCase{"RepeatedActivates", {E::Activate, E::Activate, E::Activate}, 1.0, 3},
        LifecycleCase{"ToTheBackground", {E::Activate, E::Deactivate}, 0.0, 1},
        LifecycleCase{"BackToTheFront", {E::Activate, E::Deactivate, E::Activate}, 1.0, 2}),
    [](const testing::TestParamInfo<LifecycleCase>& p) { return p.param.name; });

// The parameterized suite above runs as Events/Lifecycle, so this plain suite can share its name.
TEST(Lifecycle, DeactivateMutesButStopsNothing) {
    AppRig app;
    app.t.platform.mixer.play(tone());
    // Start-up has already stopped all sound once, so the later count is compared with this
    // reading and not with 0.
    const int stops = app.t.platform.mixer.stopAllCount();
    app.t.platform.lifecycle.emit(LifecycleEvent::Deactivate);
    EXPECT_EQ(app.t.platform.mixer.playingCount(), 1u);
    EXPECT_EQ(app.t.platform.mixer.stopAllCount(), stops);
}

class KeyDown : public testing::TestWithParam<std::string> {};

TEST_P(KeyDown, StopsAllSoundThenQuitsWithZero) {
    AppRig app;
    app.show(GetParam());
    app.t.platform.mixer.play(tone());
    app.t.platform.lifecycle.emit(LifecycleEvent::KeyDown);
    EXPECT_EQ(app.t.platform.mixer.playingCount(), 0u);
    EXPECT_EQ(app.t.platform.lifecycle.exitStatus(), 0);
    // Read after the quit, so that the further tick must leave the number as it is.
    const auto ticks = app.t.stage.tickCount();
    app.t.ticks(1);
    EXPECT_EQ(app.t.stage.tickCount(), ticks); // nothing runs after the quit
}

// The quit must work from any of these screens, not just from the one shown at start-up.
INSTANTIATE_TEST_SUITE_P(Screens, KeyDown,
                         testing::Values("main", "lessons", "Deaf_L03", "RetardationAdvices",
                                         "Contact_US"));

TEST(PermissionRequest, TapsBeforeStartUpAskNothingAndEveryLaterTapAsksOnce) {
    AppRig app(false);
    app.t.stage.deliver(EventType::Click, app.t.stage.surface());
    EXPECT_TRUE(app.t.platform.system.permissionRequests().empty());
    app.start();
    // The listener stays in place after it has asked, so the requests grow by one with each tap:
    // 1, 2, 3.
    for (int i = 1; i <= 3; ++i) {
        app.t.stage.deliver(EventType::Click, app.t.stage.surface());
        EXPECT_EQ(app.t.platform.system.permissionRequests().size(), static_cast<size_t>(i));
    }
    // A press and a release alone are no tap.
    app.t.stage.deliver(EventType::Press, app.t.stage.surface());
    app.t.stage.deliver(EventType::Release, app.t.stage.surface());
    EXPECT_EQ(app.t.platform.system.permissionRequests().size(), 3u);
    app.t.settle(); // the answers arrive and change nothing
    EXPECT_EQ(app.controller->currentLabel(), "main");
}

TEST(PermissionRequest, ATapThatChangesTheScreenAsksOnceAfterTheControlActed) {
    AppRig app;
    auto button = app.controller->childByName("to_lessons");
    ASSERT_TRUE(button);
    auto btn = button->childByName("btn");
    // A value the count cannot reach here: if the probe never ran, the check for 0 would fail.
    std::size_t asksDuringControl = 99;
    // The probe sits on the button while the listener that asks sits on the surface. Seeing 0
    // requests here and one at the end shows that the control has its turn first, even though the
    // tap changes the screen.
    btn->on(EventType::Click, "probe", [&](const Event&) {
        asksDuringControl = app.t.platform.system.permissionRequests().size();
    });
    app.t.tap(*btn);
    EXPECT_EQ(asksDuringControl, 0u);
    EXPECT_EQ(app.controller->currentLabel(), "lessons");
    EXPECT_EQ(app.t.platform.system.permissionRequests(),
              (std::vector<std::string>{ScreenController::fallbackPermissionPath}));
}

// A fling sets the category's list running; the tap that stops it is no tap on the row under
// the finger, but it is a tap on the screen, so it asks for the permission all the same.
TEST(PermissionRequest, ATapThatStopsAMovingListStillAsks) {
    AppRig app;
    app.show("Deaf");
    auto lists = test::findKind(app.controller, "ScrollList");
    ASSERT_FALSE(lists.empty());
    const Rect window = lists.front()->globalBounds();
    const double x = window.x + window.w / 2, y = window.y + window.h - 20;
    // The finger moves 120 px and lets go after a single tick, with no still hold before the
    // release, so the list keeps running.
    app.t.stage.pointerDown(x, y);
    app.t.stage.pointerMove(x, y - 120);
    app.t.ticks(1);
    app.t.stage.pointerUp(x, y - 120);
    app.t.ticks(2);
    // Taken after the fling, so that a request made during the drag itself would not be counted.
    const auto asked = app.t.platform.system.permissionRequests().size();
    // Only two ticks after the release the list is still moving. The tap must stop it without
    // opening the row there, which would change the label.
    app.t.stage.pointerDown(x, window.y + 40);
    app.t.stage.pointerUp(x, window.y + 40);
    EXPECT_EQ(app.controller->currentLabel(), "Deaf");
    EXPECT_EQ(app.t.platform.system.permissionRequests().size(), asked + 1);
}

TEST(ScreenArrival, VisitsToScreensWithListsLeaveNoScreenWideListenersBehind) {
    AppRig app;
    auto& surface = app.t.stage.surface();
    // Both readings are taken on "main", and the tour below ends there too, so like is compared
    // with like. "Deaf" is visited twice, so a listener left behind by each visit would add up.
    const auto press = surface.listenerCount(EventType::Press);
    const auto click = surface.listenerCount(EventType::Click);
    for (const char* screen : {"Deaf", "main", "Blind", "Contact_US", "main", "Deaf", "main"}) {
        app.show(screen);
    }
    EXPECT_EQ(surface.listenerCount(EventType::Press), press);
    EXPECT_EQ(surface.listenerCount(EventType::PointerMove), 0u);
    EXPECT_EQ(surface.listenerCount(EventType::Release), 0u);
    EXPECT_EQ(surface.listenerCount(EventType::Click), click);
}

TEST(ScreenArrival, HaltsAndStopsSoundAndAGotoToTheScreenShownDoesNeither) {
    AppRig app;
    auto& mixer = app.t.platform.mixer;
    // Asks for playing on purpose: arriving at the screen halts the controller all the same.
    app.controller->gotoAndPlay("Deaf");
    EXPECT_FALSE(app.controller->isPlaying());
    mixer.play(tone());
    const int stops = mixer.stopAllCount();
    // Holding the same backdrop object before and after shows that the screen was not built again.
    auto backdrop = app.controller->bb();
    app.controller->gotoAndStop("Deaf");
    EXPECT_EQ(mixer.stopAllCount(), stops);
    EXPECT_EQ(mixer.playingCount(), 1u);
    EXPECT_EQ(app.controller->bb(), backdrop);
    app.controller->gotoAndStop("Blind");
    EXPECT_EQ(mixer.playingCount(), 0u);
}

TEST(ScreenArrival, ALaterEntryToFrameOneRunsStartUpAgainAndRegistersNothingTwice) {
    AppRig app;
    app.show("Deaf");
    app.show("main");
    app.show("Blind");
    app.show("main");
    // One entry at start-up and two returns to "main" make three.
    EXPECT_EQ(app.t.platform.system.fullScreenCount(), 3);
    // Start-up has run three times by now, yet each event still has one listener, so one Activate
    // gives one keep-awake call and one click a single request.
    for (auto e : {LifecycleEvent::Activate, LifecycleEvent::Deactivate, LifecycleEvent::KeyDown}) {
        EXPECT_EQ(app.t.platform.lifecycle.listenerCount(e), 1u);
    }
    app.t.platform.lifecycle.emit(LifecycleEvent::Activate);
    EXPECT_EQ(app.t.platform.system.keepAwakeCount(), 1);
    app.t.stage.deliver(EventType::Click, app.t.stage.surface());
    EXPECT_EQ(app.t.platform.system.permissionRequests().size(), 1u);
}

} // namespace
} // namespace orvid
