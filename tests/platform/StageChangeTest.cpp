/*
 * Checks when a stage reports that its picture has changed, and what becomes of the pointer target
 * when a gesture is taken over. The change tests settle a stage, clear its flag with takeChanged,
 * alter something and read the flag again. takeChanged reports and clears while changed only
 * reports, so the order of these calls decides what an expectation measures. The last test logs
 * roll events instead, to show which button the pointer counts as being over.
 */
#include "platform/services/MovieLoader.h"
#include "platform/swf/SwfWriter.h"
#include "platform/timeline/Button.h"
#include "platform/timeline/TextDisplay.h"
#include "platform/timeline/TimelineClip.h"
#include "tests/support/TestStage.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace orvid {
namespace {

using test::TestStage;

/// A stage showing a halted clip with a resting one-frame child, a playing one-frame child and
/// a text: a tick changes nothing there.
struct QuietStage {
    // The halting script is set before setRoot because setRoot enters frame 1 and runs it; set
    // later, the root would play on. The two ticks let the tree settle, and takeChanged clears the
    // flag that building it raised.
    QuietStage() {
        root->setScript(1, [this] { root->halt(); });
        root->place("still", 1, 3, [] { return make<TimelineClip>(1); });
        root->addChild(text);
        t.stage.setRoot(root);
        t.ticks(2);
        t.stage.takeChanged();
    }
    // Declared first, so it is built before the handles below and destroyed after them.
    TestStage t;
    std::shared_ptr<TimelineClip> root = make<TimelineClip>(3);
    std::shared_ptr<TextDisplay> text = make<TextDisplay>("hello");
};

TEST(StageChange, AStageStartsChangedAndIdleTicksLeaveItUnchanged) {
    TestStage t;
    EXPECT_TRUE(t.stage.changed());
    QuietStage q;
    q.t.ticks(24);
    EXPECT_FALSE(q.t.stage.takeChanged());
}

TEST(StageChange, EveryChangeOfWhatIsShownMarksTheStageAndSettingTheSameValueDoesNot) {
    // Each entry runs against a fresh QuietStage, so one change cannot hide that another marks
    // nothing. The playing clip needs its tick: play alone leaves frame 1 showing, and the tick
    // moves the root to frame 2.
    const std::vector<std::pair<std::string, std::function<void(QuietStage&)>>> changes{
        {"frame", [](QuietStage& q) { q.root->gotoAndStop(2); }},
        {"playing clip", [](QuietStage& q) { q.root->play(), q.t.ticks(1); }},
        {"text", [](QuietStage& q) { q.text->setText("bye"); }},
        {"look", [](QuietStage& q) { q.text->look().fill = Color::rgb(0xff0000); }},
        {"visibility", [](QuietStage& q) { q.text->setVisible(false); }},
        {"position", [](QuietStage& q) { q.text->setPosition(3, 4); }},
        {"size", [](QuietStage& q) { q.text->setSize(30, 40); }},
        {"mask",
         [](QuietStage& q) {
             q.text->setMask(Rect{0, 0, 5, 5});
         }},
        {"child added", [](QuietStage& q) { q.text->addChild(make<DisplayObject>()); }},
        {"child removed", [](QuietStage& q) { q.text->removeFromParent(); }},
        {"own state", [](QuietStage& q) { q.text->invalidate(); }},
        {"pointer", [](QuietStage& q) { q.t.stage.pointerMove(5, 5); }},
        {"timer", [](QuietStage& q) { q.t.stage.setTimeout(0, [] {}), q.t.settle(); }},
        {"posted event", [](QuietStage& q) { q.t.stage.post([] {}), q.t.settle(); }},
    };
    for (const auto& [what, change] : changes) {
        QuietStage q;
        change(q);
        EXPECT_TRUE(q.t.stage.takeChanged()) << what;
        // The take above must have cleared the flag, or one change would be reported twice.
        EXPECT_FALSE(q.t.stage.changed()) << what;
    }
    // Four setters get the value already held. The flag is read once after all of them, so a
    // single one that marks is enough to fail.
    QuietStage q;
    q.root->gotoAndStop(1);
    q.text->setVisible(true);
    q.text->setPosition(q.text->x(), q.text->y());
    q.text->setSize(q.text->width(), q.text->height());
    EXPECT_FALSE(q.t.stage.changed());
}

TEST(StageChange, WhatIsHiddenOrOffTheStageChangesNothingShown) {
    QuietStage q;
    auto hidden = make<DisplayObject>();
    auto spinner = make<TimelineClip>(12); // plays on inside the hidden object
    hidden->addChild(spinner);
    q.root->addChild(hidden);
    hidden->setVisible(false);
    // Adding and hiding the object mark the stage themselves, so the flag is cleared before the
    // hidden part is put to the test.
    q.t.stage.takeChanged();
    q.t.ticks(24);
    // The spinner's own visibility is untouched; it is the hidden parent that keeps this change
    // from counting.
    spinner->look().text = "busy";
    auto away = make<TextDisplay>("away");
    q.root->addChild(away);
    away->removeFromParent();
    q.t.stage.takeChanged();
    away->setText("still away");
    EXPECT_FALSE(q.t.stage.changed());
    hidden->setVisible(true);
    EXPECT_TRUE(q.t.stage.takeChanged());
    q.t.ticks(1);
    EXPECT_TRUE(q.t.stage.takeChanged()) << "shown again, its frames count";
}

// A movie's sprites move on the tick while its own timeline rests: the stage hears of each
// picture they change, and of none while they show the same.
TEST(StageChange, AMoviesSpritesMarkTheStageAsTheyChangeItsPicture) {
    // With two frames the sprite swaps shape 1 for the larger shape 2 at the same depth, so its
    // picture alternates. With one frame it has nothing to change.
    auto movieWith = [](int spriteFrames) {
        swf::SwfWriter sprite;
        sprite.place(1, 1).showFrame();
        if (spriteFrames > 1) {
            sprite.remove(1).place(1, 2).showFrame();
        }
        swf::SwfWriter movie;
        movie.stage(100, 100)
            .defineShape(1, swf::ShapeBuilder::rectangle(0, 0, 400, 400, {255, 0, 0}))
            .defineShape(2, swf::ShapeBuilder::rectangle(0, 0, 800, 800, {0, 0, 255}))
            .defineSprite(10, sprite)
            .place(1, 10)
            .showFrame();
        return movie.bytes();
    };
    for (int frames : {2, 1}) {
        TestStage t;
        auto root = make<TimelineClip>(1);
        auto loader = make<MovieLoader>();
        root->addChild(loader);
        t.stage.setRoot(root);
        loader->loadBytes(movieWith(frames));
        t.ticks(3);
        ASSERT_TRUE(loader->content()) << frames;
        // Loading marks the stage, so the flag is cleared and exactly one tick is judged: two
        // sprite frames give true, one gives false.
        t.stage.takeChanged();
        t.stage.tick();
        EXPECT_EQ(t.stage.takeChanged(), frames > 1) << frames << " sprite frames";
    }
}

// A list that takes the gesture over ends what the finger pointed at: the row under it rolls
// out and nothing rolls over while it scrolls; once let go, a move points again.
TEST(StagePointer, AGestureTakenOverRollsOutTheObjectUnderThePointerUntilItIsLetGo) {
    TestStage t;
    auto root = make<TimelineClip>(1);
    // The buttons cover y 0 to 50 and y 60 to 110, so y = 10 hits a and y = 80 hits b.
    auto a = make<Button>(Rect{0, 0, 100, 50});
    auto b = make<Button>(Rect{0, 60, 100, 50});
    test::Recorder rec;
    for (const auto& [button, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
        button->on(EventType::RollOver, "over", rec.handler(std::string("over ") + name));
        button->on(EventType::RollOut, "out", rec.handler(std::string("out ") + name));
        root->addChild(button);
    }
    t.stage.setRoot(root);
    t.stage.pointerDown(10, 10);
    EXPECT_EQ(t.stage.pressedTarget(), a);
    // Rolls a out and drops the pressed target at once, without waiting for the release.
    t.stage.cancelClick();
    EXPECT_EQ(t.stage.pressedTarget(), nullptr);
    t.stage.pointerMove(10, 80);
    t.stage.pointerUp(10, 80);
    // The move to y = 80 and the release there lie over b, yet b logs nothing, as the gesture is
    // still taken over.
    EXPECT_EQ(rec.log(), (std::vector<std::string>{"over a", "out a"}));
    t.stage.pointerMove(10, 81);
    EXPECT_EQ(rec.log().back(), "over b");
}

} // namespace
} // namespace orvid
