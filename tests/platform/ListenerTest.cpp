/*
 * Checks how listeners are kept and called, for display objects as well as for the application's
 * lifecycle. Handlers add a word to a recorder, so one comparison shows both who was called and in
 * what order. The later tests build a tree, attach it to a stage or take parts away, and check
 * that each object affected hears of it once.
 */
#include "platform/services/AppLifecycle.h"
#include "platform/timeline/Button.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::Recorder;

TEST(Listeners, TheSameKeyTwiceRegistersOnceAndRemovingAnAbsentKeyDoesNothing) {
    auto b = make<Button>();
    Recorder log;
    EXPECT_TRUE(b->on(EventType::Click, "btnClick", log.handler("one")));
    // The first handler stays in place; the second is refused and does not replace it.
    EXPECT_FALSE(b->on(EventType::Click, "btnClick", log.handler("two")));
    EXPECT_FALSE(b->off(EventType::Click, "other"));
    // Keys count per event type, so the name registered for Click is unknown under Press.
    EXPECT_FALSE(b->off(EventType::Press, "btnClick"));
    b->dispatch(Event{EventType::Click, b.get()});
    EXPECT_EQ(log.log(), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(b->off(EventType::Click, "btnClick"));
    b->dispatch(Event{EventType::Click, b.get()});
    EXPECT_EQ(log.log().size(), 1u);
}

TEST(Listeners, AHandlerMayRemoveItselfAndAddOthersDuringDispatch) {
    auto b = make<Button>();
    Recorder log;
    b->on(EventType::Click, "first", [&](const Event&) {
        log("first");
        // Removing itself must not make the running dispatch skip "second", which comes after it.
        b->off(EventType::Click, "first");
        b->on(EventType::Click, "added", log.handler("added"));
    });
    b->on(EventType::Click, "second", log.handler("second"));
    b->dispatch(Event{EventType::Click, b.get()});
    // The list was copied when the dispatch began: "added" waits for the next event.
    EXPECT_EQ(log.log(), (std::vector<std::string>{"first", "second"}));
    // The second event finds "second" and then "added", as "first" is gone, and the log grows by
    // these two.
    b->dispatch(Event{EventType::Click, b.get()});
    EXPECT_EQ(log.log(), (std::vector<std::string>{"first", "second", "second", "added"}));
}

TEST(Listeners, LifecycleListenersAreKeyedAndStopAfterAQuit) {
    AppLifecycle life;
    Recorder log;
    life.on(LifecycleEvent::KeyDown, "handleKeys", [&] {
        log("keys");
        // Quitting inside a handler ends this emit at once, so "later" is registered but not
        // called. "twice" never got in, as its key was taken.
        life.quit(0);
    });
    life.on(LifecycleEvent::KeyDown, "handleKeys", log.fn("twice"));
    life.on(LifecycleEvent::KeyDown, "later", log.fn("later"));
    life.emit(LifecycleEvent::KeyDown);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"keys"}));
    EXPECT_EQ(life.exitStatus(), 0);
}

TEST(AddedToStage, ReachesEveryObjectOfASubtreeThatJoinsTheStageOnce) {
    test::TestStage t;
    auto holder = make<TimelineClip>(1);
    auto inner = make<TimelineClip>(2);
    // The child is placed on frames 1 to 2, so it is there at once and stays the same object when
    // the clip moves to frame 2.
    inner->place("made", 1, 2, [] { return make<DisplayObject>(); });
    holder->addChild(inner); // both off the stage: nobody hears anything yet
    test::Recorder log;
    holder->on(EventType::AddedToStage, "log", log.handler("holder"));
    inner->on(EventType::AddedToStage, "log", log.handler("inner"));
    inner->childByName("made")->on(EventType::AddedToStage, "log", log.handler("made"));
    // Attaching the root tells the whole subtree, each parent before its children.
    t.stage.setRoot(holder);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"holder", "inner", "made"}));
    inner->gotoAndStop(2); // a kept child does not join again
    EXPECT_EQ(log.log().size(), 3u);
}

TEST(RemovedFromStage, ReachesEveryObjectOfASubtreeThatLeavesTheStageOnce) {
    test::TestStage t;
    auto holder = make<TimelineClip>(1);
    auto inner = make<TimelineClip>(1);
    auto made = make<DisplayObject>();
    inner->addChild(made);
    holder->addChild(inner);
    t.stage.setRoot(holder);
    test::Recorder log;
    using Named = std::pair<DisplayObject*, std::string>;
    // The handlers keep plain pointers: a shared pointer stored in an object's own listener would
    // keep that object alive for good. The objects outlive them here, held by the variables above.
    for (const Named& n :
         {Named{holder.get(), "holder"}, Named{inner.get(), "inner"}, Named{made.get(), "made"}}) {
        n.first->on(EventType::RemovedFromStage, "log", [&log, n](const Event&) {
            // Records the state while the handler runs, so " off" shows that the object has
            // already left the stage when it is told.
            log(n.second + (n.first->onStage() ? " on" : " off"));
        });
    }
    // The holder stays on the stage and so hears nothing.
    holder->removeChild(*inner);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"inner off", "made off"}));
    inner->removeChild(*made); // off the stage already: nobody hears anything
    holder->addChild(made);
    EXPECT_TRUE(made->onStage());
    // Adding a child that has a parent moves it. Its new parent is off the stage, so the child
    // leaves the stage and hears it, which makes the third line in the log.
    inner->addChild(made); // moved off the stage
    EXPECT_FALSE(made->onStage());
    EXPECT_EQ(log.log().size(), 3u);
    EXPECT_EQ(log.log().back(), "made off");
}

} // namespace
} // namespace orvid
