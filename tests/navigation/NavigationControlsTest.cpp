/*
 * Exercises the controls that lead from screen to screen: their tables, their clicks, the hover
 * animation of the menu button, and the list that can hold them. Rig builds a small controller
 * whose frame scripts write to a log. A click test calls start() to place the control and show the
 * stage, usually showItems() to move the panels off frame 1 and empty the log, then click(), and
 * reads from the log what ran and in which order. HoverRig puts one menu button on the stage by
 * itself and sends roll events to it.
 */
#include "navigation/BackButton.h"
#include "navigation/ExitButton.h"
#include "navigation/HomeButton.h"
#include "navigation/MenuButton.h"
#include "navigation/ScrollList.h"
#include "platform/timeline/Button.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>
#include <set>

namespace orvid {
namespace {

using test::Recorder;
using test::TestStage;

/// A controller of two screens: "here" on frame 1 (with the panels the case asks for and the
/// control under test) and the target on frame 3. Every frame script of the controller and of
/// the panels logs itself.
struct Rig {
    // The scripts and factories set up here capture this, so a Rig must stay where it was built;
    // the tests keep it as a local variable.
    explicit Rig(std::string targetLabel, bool withSs = true, bool withVv = true)
        : target(std::move(targetLabel)) {
        controller = make<TimelineClip>(3);
        controller->addLabel("here", 1);
        // With the target "here" the control leads to the screen already shown, and frame 3 gets
        // no label.
        if (target != "here") {
            controller->addLabel(target, 3);
        }
        for (int f : {1, 3}) {
            // Entering a frame leaves two traces, a counted stopAll() and a log line, so a test
            // can tell whether the screen was entered anew.
            controller->setScript(f, [this, f] {
                controller->halt();
                t.platform.mixer.stopAll();
                log("arrive:" + std::to_string(f));
            });
        }
        for (const char* name : {"ss", "vv"}) {
            // The name is wrapped in std::string because == on two char pointers would compare
            // addresses, not text.
            if ((name == std::string("ss") && !withSs) || (name == std::string("vv") && !withVv)) {
                continue;
            }
            // The panels are placed on frame 1 only, so a reset can be logged only while that
            // screen is still shown. A control that changed the screen first would find no panels
            // to reset.
            controller->place(name, 1, 1, [this, n = std::string(name)] {
                auto panel = make<TimelineClip>(4);
                for (int f = 1; f <= 4; ++f) {
                    panel->setScript(f, [this, p = panel.get(), n, f] {
                        p->halt();
                        log(n + ":" + std::to_string(f));
                    });
                }
                return panel;
            });
        }
    }

    /// Puts the control on screen "here" (directly, or two containers deep) and starts.
    void start(TimelineClip::Factory control, bool inList = false) {
        // The depth decides the step count a menu button needs to reach the controller: 1 when
        // placed directly, 3 inside a list.
        if (inList) {
            controller->place("list", 1, 1, [control] {
                return make<ScrollList>(Rect{0, 0, 600, 400},
                                        std::vector<orvid::Placement>{{"control", control}});
            });
        } else {
            controller->place("control", 1, 1, control);
        }
        t.stage.setRoot(controller);
    }

    // A list is tried first; without one the control is a direct child. The lookup is repeated on
    // each call, so comparing two results shows whether the control was made anew.
    [[nodiscard]] DisplayObject::Ptr control() const {
        if (auto list = controller->child<ScrollList>("list")) {
            return list->vertical()->childByName("control");
        }
        return controller->childByName("control");
    }

    /// Shows an item on each panel there, then forgets what that logged.
    void showItems() {
        // The panels leave frame 1 for frames 2 and 3, so a reset has to enter frame 1 again and
        // logs ss:1 or vv:1. A panel that the case left out is skipped.
        if (auto ss = controller->child<TimelineClip>("ss")) {
            ss->gotoAndStop(2);
        }
        if (auto vv = controller->child<TimelineClip>("vv")) {
            vv->gotoAndStop(3);
        }
        log.clear();
    }

    // The tap goes to the named child inside the control, not to the control itself. Both lookups
    // must succeed, as their results are dereferenced unchecked.
    void click(const std::string& inner) { t.tap(*control()->childByName(inner)); }

    TestStage t;
    std::string target;
    std::shared_ptr<TimelineClip> controller;
    Recorder log;
};

// ---- the tables --------------------------------------------------------------------------

TEST(NavigationTables, MatchTheCountsOfTheirKinds) {
    const auto& menu = menuButtonTable();
    std::set<std::string_view> targets;
    int oneStep = 0;
    for (const auto& row : menu) {
        targets.insert(row.target);
        EXPECT_TRUE(row.steps == 1 || row.steps == 3) << row.target;
        // The comparison adds 1 or 0: 12 rows take one step, and the other 51 of the 63 take
        // three.
        oneStep += row.steps == 1;
    }
    EXPECT_EQ(menu.size(), 63u);
    EXPECT_EQ(targets.size(), 63u);
    EXPECT_EQ(targets.count("main"), 0u);
    EXPECT_EQ(oneStep, 12);

    const auto& back = backButtonTable();
    // Target and flag are compared as a pair, so one target could stand in the table both with and
    // without a reset. Of the 21 rows 8 reset the panels and 13 do not.
    std::set<std::pair<std::string_view, bool>> configs;
    int resetting = 0;
    for (const auto& row : back) {
        configs.insert({row.target, row.resets});
        resetting += row.resets;
    }
    EXPECT_EQ(back.size(), 21u);
    EXPECT_EQ(configs.size(), 21u);
    EXPECT_EQ(resetting, 8);
    EXPECT_EQ(homeButtonTable(), (std::vector<bool>{false, true}));
}

// ---- clicks ------------------------------------------------------------------------------

struct ClickCase {
    std::string name;
    // Builds the control for a target label. It is called from a placement factory, so each Rig
    // gets a control of its own.
    std::function<DisplayObject::Ptr(const std::string& target)> make;
    // Name of the child that receives the tap.
    std::string inner;
    bool inList;
    // True when the click has to send the panels back to frame 1 before the screen changes.
    bool resets;
};

// GoogleTest finds this function through the namespace of ClickCase, so it has to stay beside that
// type; a failure then prints the case's name.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ClickCase> clickCases() {
    const Rect box{10, 10, 200, 60};
    return {
        {"MenuOneStep",
         [box](const std::string& t) { return make<MenuButton>(t, 1, t, Color{}, box); }, "btn",
         false, true},
        {"MenuThreeSteps",
         [box](const std::string& t) { return make<MenuButton>(t, 3, t, Color{}, box); }, "btn",
         true, true},
        {"BackResetting",
         [box](const std::string& t) { return make<BackButton>(t, true, t, Color{}, box); },
         "backBtn", false, true},
        {"BackPlain",
         [box](const std::string& t) { return make<BackButton>(t, false, t, Color{}, box); },
         "backBtn", false, false},
    };
}

class ClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, ResetsThePanelsInOrderWhereItSaysSoThenShowsTheTarget) {
    const auto& c = GetParam();
    Rig rig("there");
    rig.start([&c] { return c.make("there"); }, c.inList);
    rig.showItems();
    rig.click(c.inner);
    std::vector<std::string> expected{"arrive:3"};
    if (c.resets) {
        // The reset lines go in front, giving ss:1, vv:1, arrive:3. The whole log is compared, so
        // a wrong order or an extra entry fails as well.
        expected.insert(expected.begin(), {"ss:1", "vv:1"});
    }
    EXPECT_EQ(rig.log.log(), expected);
    EXPECT_EQ(rig.controller->currentLabel(), "there");
    EXPECT_FALSE(rig.controller->isPlaying());
}

TEST_P(ClickTest, TheScreenChangesWithOnePanelOrNone) {
    const auto& c = GetParam();
    for (auto [ss, vv] : {std::pair{true, false}, {false, true}, {false, false}}) {
        Rig rig("there", ss, vv);
        rig.start([&c] { return c.make("there"); }, c.inList);
        rig.showItems();
        rig.click(c.inner);
        EXPECT_EQ(rig.controller->currentLabel(), "there") << ss << vv;
        // A resetting control with one panel logs that panel's line once. With neither panel the
        // line looked for is vv:1, and its count must be 0.
        EXPECT_EQ(rig.log.count(ss ? "ss:1" : "vv:1"), c.resets && (ss || vv) ? 1 : 0);
    }
}

TEST_P(ClickTest, ATargetAlreadyShownOnlyHaltsTheController) {
    const auto& c = GetParam();
    Rig rig("here");
    rig.start([&c] { return c.make("here"); }, c.inList);
    auto before = rig.control();
    rig.log.clear();
    // No tick follows, so the controller is still on frame 1 and the halt checked below comes from
    // the click, not from a frame script.
    rig.controller->play();
    // Taken after start(), because arriving on frame 1 has already called stopAll().
    const int stops = rig.t.platform.mixer.stopAllCount();
    rig.click(c.inner);
    EXPECT_FALSE(rig.controller->isPlaying());
    EXPECT_EQ(rig.log.count("arrive:1"), 0);
    EXPECT_EQ(rig.t.platform.mixer.stopAllCount(), stops);
    EXPECT_EQ(rig.control(), before); // nothing on the screen was made anew
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Controls, ClickTest, testing::ValuesIn(clickCases()),
                         [](const testing::TestParamInfo<ClickCase>& p) { return p.param.name; });

TEST(HomeButton, BothConfigurationsShowMainAndResetOnlyWhereTheySaySo) {
    for (bool resets : homeButtonTable()) {
        Rig rig("main");
        rig.start([resets] { return make<HomeButton>(resets, "Home", Color{}, Rect{0, 0, 9, 9}); });
        rig.showItems();
        rig.click("homeBtn");
        std::vector<std::string> expected{"arrive:3"};
        // As with the other controls, the panels must log their reset before the arrival on frame
        // 3, which carries the label "main" here.
        if (resets) {
            expected.insert(expected.begin(), {"ss:1", "vv:1"});
        }
        EXPECT_EQ(rig.log.log(), expected);
        EXPECT_EQ(rig.controller->currentLabel(), "main");
    }
}

TEST(ExitButton, QuitsWithZeroAndDoesNothingBefore) {
    Rig rig("there");
    rig.start([] { return make<ExitButton>("Exit", Color{}, Rect{0, 0, 9, 9}); });
    rig.showItems();
    // This count and the log emptied by showItems() are the baseline: a stopped sound, a reset
    // panel or a change of screen caused by the click would show against them.
    const int stops = rig.t.platform.mixer.stopAllCount();
    rig.click("ExitBtn");
    EXPECT_EQ(rig.t.platform.lifecycle.exitStatus(), 0);
    EXPECT_EQ(rig.t.platform.mixer.stopAllCount(), stops);
    EXPECT_TRUE(rig.log.log().empty());
    EXPECT_EQ(rig.controller->currentLabel(), "here");
}

TEST(BackButton, FrameOneRegistersTheHandlerOnceAndDoesNotHalt) {
    Rig rig("there");
    rig.start([] { return make<BackButton>("there", false, "", Color{}, Rect{0, 0, 9, 9}); });
    auto control = std::dynamic_pointer_cast<TimelineClip>(rig.control());
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isPlaying());
    // The control is still playing, so these ticks would raise the listener count above 1 if
    // running on registered the handler again.
    rig.t.ticks(3);
    EXPECT_EQ(control->childByName("backBtn")->listenerCount(EventType::Click), 1u);
}

TEST(ControlsOnADetachedScreen, AClickReachingNoControllerDoesNothing) {
    TestStage t;
    // The button is itself the root of the stage, so three steps up lead to no controller.
    auto alone = make<MenuButton>("there", 3, "", Color{}, Rect{0, 0, 9, 9});
    t.stage.setRoot(alone);
    t.tap(*alone->childByName("btn"));
    EXPECT_EQ(alone->currentFrame(), 1);
}

// ---- hover -------------------------------------------------------------------------------

struct HoverRig {
    HoverRig() {
        button = make<MenuButton>("there", 1, "", Color{}, Rect{0, 0, 100, 40});
        t.stage.setRoot(button);
        btn = button->childByName("btn");
    }
    // Roll events are delivered straight to the inner button without moving the pointer, so a
    // roll-out can be sent with no roll-over before it.
    void over() { t.stage.deliver(EventType::RollOver, *btn); }
    void out() { t.stage.deliver(EventType::RollOut, *btn); }
    TestStage t;
    std::shared_ptr<MenuButton> button;
    DisplayObject::Ptr btn;
};

TEST(MenuButtonHover, RestsOnFrameOneWithItsHandlersAndOneInnerButton) {
    HoverRig h;
    EXPECT_EQ(h.button->currentFrame(), 1);
    EXPECT_FALSE(h.button->isPlaying());
    EXPECT_GE(h.button->totalFrames(), 75);
    EXPECT_EQ(h.button->frameOf("s1"), MenuButton::rollOverStart);
    EXPECT_EQ(h.button->frameOf("s2"), MenuButton::rollOutStart);
    for (auto type : {EventType::RollOver, EventType::RollOut, EventType::Click}) {
        EXPECT_EQ(h.btn->listenerCount(type), 1u);
    }
    // A full roll-over and roll-out must leave the same inner button in place, because the
    // handlers are registered on that object.
    h.over();
    h.t.ticks(60);
    h.out();
    h.t.ticks(60);
    EXPECT_EQ(h.button->childByName("btn"), h.btn);
}

TEST(MenuButtonHover, ARollOutWithoutRollOverPlaysFromS2ToTheLastRestingFrame) {
    HoverRig h;
    h.out();
    EXPECT_EQ(h.button->currentFrame(), MenuButton::rollOutStart);
    EXPECT_TRUE(h.button->isPlaying());
    // Counted from rollOutStart, these ticks end on frame 74, and the single tick after them
    // reaches 75.
    h.t.ticks(75 - MenuButton::rollOutStart - 1);
    EXPECT_TRUE(h.button->isPlaying()); // one tick short of the resting frame
    h.t.ticks(1);
    EXPECT_EQ(h.button->currentFrame(), 75);
    EXPECT_FALSE(h.button->isPlaying());
}

TEST(MenuButtonHover, EveryRollOverOrRollOutRestartsItsAnimation) {
    HoverRig h;
    h.over();
    h.t.ticks(5);
    EXPECT_EQ(h.button->currentFrame(), MenuButton::rollOverStart + 5);
    h.over();
    EXPECT_EQ(h.button->currentFrame(), MenuButton::rollOverStart);
    h.t.ticks(3);
    h.out();
    EXPECT_EQ(h.button->currentFrame(), MenuButton::rollOutStart);
    // 75 ticks are more than the animation needs, so the button is at rest on frame 75 when the
    // next roll-over comes.
    h.t.ticks(75);
    h.over(); // from the resting frame 75
    EXPECT_EQ(h.button->currentFrame(), MenuButton::rollOverStart);
    // The roll-over has to halt on 39 despite the spare ticks; without that halt it would run on
    // into the later frames.
    h.t.ticks(75);
    EXPECT_EQ(h.button->currentFrame(), 39);
    EXPECT_FALSE(h.button->isPlaying());
}

TEST(MenuButtonHover, TheFaceChangesOverTheAnimation) {
    HoverRig h;
    EXPECT_EQ(h.button->lift(), 0.0);
    h.over();
    double last = h.button->lift();
    // The lift must rise on every one of the 37 ticks, so a flat stretch fails, and it has to end
    // at exactly 1.0.
    for (int i = 0; i < 37; ++i) {
        h.t.ticks(1);
        EXPECT_GT(h.button->lift(), last) << h.button->currentFrame();
        last = h.button->lift();
    }
    EXPECT_EQ(h.button->lift(), 1.0);
    h.out();
    h.t.ticks(40);
    EXPECT_EQ(h.button->lift(), 0.0);
}

TEST(MenuButtonHover, AClickDuringAnAnimationLeavesTheButtonsTimelineAlone) {
    // The target is the screen already shown, so the button survives the click and its frame can
    // be compared before and after.
    Rig rig("here");
    rig.start([] { return make<MenuButton>("here", 1, "", Color{}, Rect{0, 0, 100, 40}); });
    auto button = std::dynamic_pointer_cast<MenuButton>(rig.control());
    rig.t.stage.deliver(EventType::RollOver, *button->childByName("btn"));
    rig.t.ticks(4);
    const int frame = button->currentFrame();
    rig.click("btn");
    EXPECT_EQ(button->currentFrame(), frame);
    EXPECT_TRUE(button->isPlaying());
    rig.t.ticks(60);
    EXPECT_EQ(button->currentFrame(), 39);
}

// ---- scroll list holder ------------------------------------------------------------------

TEST(ScrollList, StacksItsItemsInOrderAndShowsThemOnlyInsideItsWindow) {
    TestStage t;
    std::vector<orvid::Placement> items;
    // Eight items of height 100 need about 800 when stacked, twice the window's 400, which puts
    // item7 out of view.
    for (int i = 0; i < 8; ++i) {
        items.push_back({"item" + std::to_string(i), [] {
                             return make<Button>(Rect{8, 0, 500, 100});
                         }});
    }
    auto list = make<ScrollList>(Rect{40, 100, 600, 400}, items);
    t.stage.setRoot(list);
    auto vertical = list->vertical();
    ASSERT_TRUE(vertical);
    ASSERT_EQ(vertical->children().size(), 8u);
    double lastY = -1;
    for (int i = 0; i < 8; ++i) {
        auto item = vertical->childByName("item" + std::to_string(i));
        ASSERT_TRUE(item);
        EXPECT_GT(item->y(), lastY);
        lastY = item->y();
    }
    EXPECT_GT(vertical->height(), 400);
    auto inside = vertical->childByName("item0");
    auto outside = vertical->childByName("item7");
    const Rect in = inside->globalBounds(), out = outside->globalBounds();
    // The same offset into both items is probed: item0 is hit, while item7 lies beyond the window
    // and cannot be touched there.
    EXPECT_EQ(t.stage.hitTest(in.x + 10, in.y + 10), inside);
    EXPECT_EQ(t.stage.hitTest(out.x + 10, out.y + 10), nullptr);
}

} // namespace
} // namespace orvid
