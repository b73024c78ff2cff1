/*
 * Drives a stage by hand and checks what it does with frame sounds, pointer input, timers, posted
 * events and ticks. Frame sounds wait for flushSounds, timers for runTimers and posted events for
 * runPosted, so a test sets things up, takes that step itself and then reads the mixer or a log.
 * Pointer events start at the object hit and climb its ancestors to the surface, whose listeners
 * hear the whole screen. The tick tests change the tree or quit from inside callbacks, where the
 * order of the walk matters.
 */
#include "platform/timeline/Button.h"
#include "platform/timeline/TimelineClip.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>
#include <map>

namespace orvid {
namespace {

using test::Recorder;
using test::TestStage;

// The name is what the mixer's lists are compared by. The length of 500 ms matters to the loop
// test below.
Sound tone(const std::string& name) {
    return synthesizeMelody(name, {440.0}, 500);
}

TEST(StageSounds, ASoundOfAnEnteredFrameSurvivesThatFramesGlobalSoundStop) {
    TestStage t;
    auto& mixer = t.platform.mixer;
    auto panel = make<TimelineClip>(3);
    for (int f = 1; f <= 3; ++f) {
        // The script holds a raw pointer, since a shared one stored in the clip's own script would
        // keep the clip alive for good. stopAll runs inside the goto, before the new frame's sound
        // is flushed, which is why that sound survives.
        panel->setScript(f, [p = panel.get(), &mixer] {
            p->halt();
            mixer.stopAll();
        });
    }
    auto itemClip = [] {
        auto c = make<TimelineClip>(10);
        c->addFrameSound(1, tone("item"));
        return c;
    };
    // One factory serves two spans, so going from frame 2 to frame 3 removes one item clip and
    // makes another with the same sound.
    panel->place("clip2", 2, 2, itemClip);
    panel->place("clip3", 3, 3, itemClip);
    t.stage.setRoot(panel);
    mixer.play(tone("earlier"));

    Button card;
    panel->gotoAndStop(2);
    t.stage.flushSounds(); // what the end of the event that made the go-to does
    EXPECT_EQ(mixer.playingNames(), (std::vector<std::string>{"item"}));

    panel->gotoAndStop(3);
    t.stage.flushSounds();
    EXPECT_EQ(mixer.playingNames(), (std::vector<std::string>{"item"}));
    // The playing list looks the same after both gotos, so the count of starts tells them apart:
    // "earlier", the item of frame 2 and the item of frame 3.
    EXPECT_EQ(mixer.started().size(), 3u);
}

TEST(StageSounds, AGotoToTheFrameShownStartsNothingAgainAndPassedFramesStayQuiet) {
    TestStage t;
    auto clip = make<TimelineClip>(5);
    clip->addFrameSound(2, tone("two"));
    clip->addFrameSound(4, tone("four"));
    t.stage.setRoot(clip);
    // Jumps over frame 2, whose sound must not be queued. The second goto finds frame 4 already
    // shown and queues nothing more.
    clip->gotoAndStop(4);
    clip->gotoAndStop(4);
    t.stage.flushSounds();
    EXPECT_EQ(t.platform.mixer.started(), (std::vector<std::string>{"four"}));
}

TEST(StageSounds, AFramesSoundPlaysWithItsOptionsAndAStopRequestEndsIt) {
    TestStage t;
    const Sound chime = tone("chime"); // 500 ms
    SoundPlayOptions twice;
    twice.loops = 2;
    SoundPlayOptions stop;
    stop.stop = true;
    auto clip = make<TimelineClip>(3);
    clip->addFrameSound(1, chime, twice);
    clip->addFrameSound(3, chime, stop);
    t.stage.setRoot(clip);
    // Halts the clip on the frame it already shows; the chime was queued when setRoot entered
    // frame 1.
    clip->gotoAndStop(1);
    t.stage.flushSounds();
    // Two loops of 500 ms end at 1000 ms, so at 999 the second one is still sounding. With a
    // single loop the count would already be 0.
    t.platform.clock.set(999);
    EXPECT_EQ(t.platform.mixer.playingCount(), 1u);
    clip->gotoAndStop(3);
    t.stage.flushSounds();
    EXPECT_EQ(t.platform.mixer.playingCount(), 0u);
}

TEST(StageSounds, ASoundOfAClipRemovedBeforeTheEventEndsDoesNotStart) {
    TestStage t;
    auto panel = make<TimelineClip>(2);
    panel->place("c", 2, 2, [] {
        auto c = make<TimelineClip>(3);
        c->addFrameSound(1, tone("late"));
        return c;
    });
    t.stage.setRoot(panel);
    panel->gotoAndStop(2);
    // Leaving frame 2 removes the clip while its sound is still waiting, and the flush then has
    // nothing to start.
    panel->gotoAndStop(1);
    t.stage.flushSounds();
    EXPECT_TRUE(t.platform.mixer.started().empty());
}

/// A screen with one button and the surface's click listener, as an application sets up.
struct ClickFixture {
    TestStage t;
    std::shared_ptr<TimelineClip> root = make<TimelineClip>(1);
    std::shared_ptr<Button> button = make<Button>(Rect{100, 100, 200, 80});
    Recorder log;

    ClickFixture() {
        root->setSize(1280, 720);
        t.stage.setRoot(root);
        root->addChild(button);
        t.stage.onSurface(EventType::Click, "screenClick", log.handler("surface"));
    }
};

TEST(StagePointer, AClickHandlerThatRemovesItsControlDoesNotStopTheScreenWideListener) {
    ClickFixture f;
    // A raw pointer adds no owner, so after the reset below the handler removes a button that the
    // test itself no longer keeps alive.
    auto* raw = f.button.get();
    f.button->on(EventType::Click, "btnClick", [&f, raw](const Event&) {
        f.log("button");
        raw->removeFromParent();
    });
    f.button.reset(); // only the tree holds it now
    f.t.stage.pointerDown(150, 130);
    f.t.stage.pointerUp(150, 130);
    // The surface entry comes second: delivery goes on to the surface although the button left the
    // tree halfway.
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"button", "surface"}));
    EXPECT_TRUE(f.root->children().empty());
}

TEST(StagePointer, ReleaseOverFiresForAPressThatBeganElsewhereAndClickDoesNot) {
    ClickFixture f;
    f.button->on(EventType::Release, "up", f.log.handler("release"));
    f.button->on(EventType::Click, "click", f.log.handler("click"));
    f.t.stage.pointerDown(10, 10); // beside the button
    f.t.stage.pointerMove(150, 130);
    // The release goes to whatever lies under the pointer now. A click would need the press to
    // have begun there too, so neither the button nor the surface hears one.
    f.t.stage.pointerUp(150, 130);
    EXPECT_EQ(f.log.count("release"), 1);
    EXPECT_EQ(f.log.count("click"), 0);
    EXPECT_EQ(f.log.count("surface"), 0);
}

TEST(StagePointer, ACancelledPressDeliversItsReleaseAndItsClickToTheScreenWideListenersOnly) {
    ClickFixture f;
    f.button->on(EventType::Release, "up", f.log.handler("release"));
    f.button->on(EventType::Click, "click", f.log.handler("click"));
    f.root->on(EventType::Click, "click", f.log.handler("ancestor"));
    // Cancels from within the press itself, before any release. The button still gets its release,
    // but the click skips both the button and its ancestor and goes to the surface alone.
    f.t.stage.onSurface(EventType::Press, "takeOver",
                        [&](const Event&) { f.t.stage.cancelClick(); });
    f.t.stage.pointerDown(150, 130);
    f.t.stage.pointerUp(150, 130);
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"release", "surface"}));
    f.t.stage.offSurface(EventType::Press, "takeOver");
    f.t.stage.pointerDown(150, 130);
    f.t.stage.pointerUp(150, 130);
    // The count covers both taps, so the cancelled one contributed none and the ordinary one a
    // single click.
    EXPECT_EQ(f.log.count("click"), 1);
}

TEST(StagePointer, ATapBesideEveryControlStillReachesTheSurface) {
    ClickFixture f;
    f.t.stage.pointerDown(900, 600);
    f.t.stage.pointerUp(900, 600);
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"surface"}));
}

TEST(StagePointer, RollOverAndOutFollowThePointer) {
    ClickFixture f;
    f.button->on(EventType::RollOver, "over", f.log.handler("over"));
    f.button->on(EventType::RollOut, "out", f.log.handler("out"));
    f.button->on(EventType::PointerLeave, "leave", f.log.handler("leave"));
    f.t.stage.pointerMove(10, 10);
    f.t.stage.pointerMove(150, 130);
    // Still inside the button, so no second roll-over may follow. The next move leaves it, which
    // gives the roll-out first and then the leave.
    f.t.stage.pointerMove(160, 140);
    f.t.stage.pointerMove(700, 500);
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"over", "out", "leave"}));
}

TEST(StagePointer, HitTestingFindsTheTopmostVisibleInteractiveObjectInsideMasks) {
    ClickFixture f;
    // This button spans x 150 to 350 and the fixture's spans 100 to 300. Both contain x = 200,
    // where the later child wins; x = 120 lies in the older one only.
    auto top = make<Button>(Rect{150, 100, 200, 80});
    f.root->addChild(top);
    EXPECT_EQ(f.t.stage.hitTest(200, 120), top);
    EXPECT_EQ(f.t.stage.hitTest(120, 120), f.button);
    top->setVisible(false);
    EXPECT_EQ(f.t.stage.hitTest(200, 120), f.button);
    f.button->setMask(Rect{0, 0, 130, 720}); // in the parent's coordinates
    EXPECT_EQ(f.t.stage.hitTest(120, 120), f.button);
    // The mask cuts the button off at x = 130. The root behind it is no hit either, so the result
    // is null.
    EXPECT_EQ(f.t.stage.hitTest(200, 120), nullptr);
}

TEST(StagePointer, DeliveryGoesUpTheAncestorsToTheSurface) {
    ClickFixture f;
    auto holder = make<TimelineClip>(1);
    f.root->addChild(holder);
    auto inner = make<Button>(Rect{0, 0, 10, 10});
    holder->addChild(inner);
    inner->on(EventType::Click, "k", f.log.handler("inner"));
    holder->on(EventType::Click, "k", f.log.handler("holder"));
    f.t.stage.deliver(EventType::Click, *inner);
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"inner", "holder", "surface"}));
}

TEST(StageTime, TimersRunOnTheClockAndNotBefore) {
    TestStage t;
    Recorder log;
    t.stage.setTimeout(100, log.fn("once"));
    auto every = t.stage.setInterval(40, log.fn("every"));
    t.platform.clock.advance(39);
    t.stage.runTimers();
    EXPECT_TRUE(log.log().empty());
    // The clock now stands at 40, the first moment the interval is due.
    t.platform.clock.advance(1);
    t.stage.runTimers();
    EXPECT_EQ(log.count("every"), 1);
    // At 100 the timeout is due, and so is the interval's second run, which fell due at 80.
    t.platform.clock.advance(60);
    t.stage.runTimers();
    EXPECT_EQ(log.count("once"), 1);
    EXPECT_EQ(log.count("every"), 2);
    t.stage.cancelTimer(every);
    t.platform.clock.advance(400);
    t.stage.runTimers();
    EXPECT_EQ(log.count("every"), 2);
}

TEST(StageTime, PostedEventsRunOnALaterTurnInOrder) {
    TestStage t;
    Recorder log;
    t.stage.post(log.fn("a"));
    // "c" is posted while the queue is being run and still comes in the same runPosted call, after
    // the events queued before it.
    t.stage.post([&] {
        log("b");
        t.stage.post(log.fn("c"));
    });
    EXPECT_TRUE(log.log().empty());
    t.stage.runPosted();
    EXPECT_EQ(log.log(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StageTick, EnterFrameListenersRunAfterTheAdvance) {
    TestStage t;
    auto clip = make<TimelineClip>(5);
    t.stage.setRoot(clip);
    std::vector<int> seen;
    auto b = make<Button>();
    clip->addChild(b);
    b->on(EventType::EnterFrame, "tick",
          [&](const Event&) { seen.push_back(clip->currentFrame()); });
    t.ticks(2);
    // The clip starts on frame 1, so a listener called before the advance would have seen 1 and 2.
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

// Scripts that reshape the tree while a tick walks it: each clip that stood on the stage when
// the tick began and stands there at its turn advances once, parents before children; what
// a script removes before its turn, or makes, does not advance in this tick.
TEST(StageTick, EachClipAdvancesOnceParentsFirstWhileScriptsReshapeTheTree) {
    TestStage t;
    Recorder log;
    auto root = make<TimelineClip>(1);
    t.stage.setRoot(root);
    std::map<std::string, std::shared_ptr<TimelineClip>> clips;
    // A clip starts on frame 1 and logs its name on frame 2, so a log entry after one tick means
    // that it advanced. The map keeps a reference, so a removed clip can still be examined.
    auto clip = [&](const std::string& name, DisplayObject& parent) {
        auto c = make<TimelineClip>(3);
        c->setScript(2, log.fn(name));
        parent.addChild(c);
        clips[name] = c;
        return c;
    };
    auto a = clip("a", *root);
    clip("a1", *a);
    clip("b", *root);
    auto c = clip("c", *root);
    auto d = clip("d", *root);
    // Builds a chain nested 41 deep, from e down to e39, in which a parent must come before its
    // child at each level.
    DisplayObject* chainEnd = clip("e", *root).get();
    for (int depth = 0; depth < 40; ++depth) {
        chainEnd = clip("e" + std::to_string(depth), *chainEnd).get();
    }
    // Replaces the plain logging script. Removing b and inserting at index 0 both shift a's
    // siblings while the walk is among them, so a walk that trusted its indices would skip or
    // repeat a clip.
    a->setScript(2, [&] {
        log("a");
        root->removeChild(*clips["b"]);             // not reached yet: it does not advance
        root->addChildAt(make<TimelineClip>(3), 0); // made now: it does not advance either
        clip("late", *root);
    });
    c->setScript(2, [&] {
        log("c");
        root->removeChild(*clips["a"]); // reached already: the walk goes on with d
    });
    d->setScript(2, [&] {
        log("d");
        root->removeChild(*clips["d"]); // itself: the walk goes on with e
    });
    t.ticks(1);
    // a1 precedes c because a's subtree is finished before the next sibling. b and "late" are
    // missing on purpose.
    std::vector<std::string> expected{"a", "a1", "c", "d", "e"};
    for (int depth = 0; depth < 40; ++depth) {
        expected.push_back("e" + std::to_string(depth));
    }
    EXPECT_EQ(log.log(), expected);
    EXPECT_EQ(clips["late"]->currentFrame(), 1);
    EXPECT_EQ(root->children().front()->kind(), "TimelineClip");
    EXPECT_EQ(std::static_pointer_cast<TimelineClip>(root->children().front())->currentFrame(), 1);
}

TEST(StageTick, AQuitEndsTheDispatchAtOnce) {
    TestStage t;
    ClickFixture f;
    f.button->on(EventType::Click, "quit", [&](const Event&) {
        f.log("button");
        f.t.platform.lifecycle.quit(0);
    });
    f.t.stage.deliver(EventType::Click, *f.button);
    // Without the quit, the click would have climbed on and added "surface" to the log.
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"button"}));
    EXPECT_EQ(f.t.platform.lifecycle.exitStatus(), 0);
}

} // namespace
} // namespace orvid
