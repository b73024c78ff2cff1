/*
 * Checks how a timeline clip moves between frames and what each move does to its scripts and
 * children. Frames count from 1. Entering a frame first brings the placed children in line with
 * their spans, running the first-frame scripts of new ones, and then runs the clip's own script,
 * all inside the goto or tick that caused it. Most tests record script runs in a log and compare
 * it with the expected order, often without any tick, so that only the calls under test can move
 * the clip.
 */
#include "platform/timeline/TimelineClip.h"

#include "platform/timeline/Button.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::Recorder;
using test::TestStage;

/// A clip of `frames` frames whose every entered frame is logged as "<name>:<frame>".
std::shared_ptr<TimelineClip> loggingClip(Recorder& log, const std::string& name, int frames) {
    auto clip = make<TimelineClip>(frames);
    for (int f = 1; f <= frames; ++f) {
        clip->setScript(f, log.fn(name + ":" + std::to_string(f)));
    }
    return clip;
}

// One goto: the clip stands on `from`, playing or halted, and goes to `to` by gotoAndPlay if
// `play` is set, else by gotoAndStop. The last two fields are the expected outcome.
struct GotoCase {
    const char* what;
    int from;
    bool fromPlaying;
    int to;
    bool play;
    bool scriptRuns;
    bool playingAfter;
};

class GotoTest : public ::testing::TestWithParam<GotoCase> {};

TEST_P(GotoTest, RunsTheDestinationScriptOnlyForAnotherFrame) {
    const auto& c = GetParam();
    TestStage t;
    Recorder log;
    auto clip = loggingClip(log, "c", 5);
    t.stage.setRoot(clip);
    // This halts the clip, so the play below is what makes the start a playing one.
    clip->gotoAndStop(c.from);
    if (c.fromPlaying) {
        clip->play();
    }
    // Drops the entries from setRoot and from reaching `from`, so the count below covers the
    // tested goto alone.
    log.clear();
    if (c.play) {
        clip->gotoAndPlay(c.to);
    } else {
        clip->gotoAndStop(c.to);
    }
    EXPECT_EQ(clip->currentFrame(), c.to);
    EXPECT_EQ(log.count("c:" + std::to_string(c.to)), c.scriptRuns ? 1 : 0) << c.what;
    EXPECT_EQ(clip->isPlaying(), c.playingAfter) << c.what;
}

// In the last two cases `from` and `to` are both 3: the script must not run again and only the
// play state changes.
INSTANTIATE_TEST_SUITE_P(
    Engine, GotoTest,
    ::testing::Values(
        GotoCase{"stop to another frame", 1, false, 3, false, true, false},
        GotoCase{"play to another frame", 1, false, 3, true, true, true},
        GotoCase{"stop on the frame shown only halts", 3, true, 3, false, false, false},
        GotoCase{"play on the frame shown only plays", 3, false, 3, true, false, true}));

TEST(TimelineClip, ScriptRunsInsideTheGotoCall) {
    TestStage t;
    auto clip = make<TimelineClip>(3);
    bool ran = false;
    clip->setScript(2, [&] { ran = true; });
    t.stage.setRoot(clip);
    clip->gotoAndStop(2);
    EXPECT_TRUE(ran);
}

TEST(TimelineClip, AFrameScriptThatHaltsWinsOverGotoAndPlay) {
    TestStage t;
    auto clip = make<TimelineClip>(4);
    // The script runs inside gotoAndPlay after the clip was set playing, so its halt has the last
    // word. Were the play state set after the script, the halt would be lost.
    clip->setScript(3, [c = clip.get()] { c->halt(); });
    t.stage.setRoot(clip);
    clip->gotoAndPlay(3);
    EXPECT_FALSE(clip->isPlaying());
}

TEST(TimelineClip, PlayingWrapsFromTheLastFrameAndRunsFrameOne) {
    TestStage t;
    Recorder log;
    auto clip = loggingClip(log, "c", 3);
    t.stage.setRoot(clip);
    // Putting the clip on the stage already enters frame 1. The three ticks then give frames 2, 3
    // and, by wrapping, 1 again.
    EXPECT_EQ(log.log(), (std::vector<std::string>{"c:1"}));
    t.ticks(3);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"c:1", "c:2", "c:3", "c:1"}));
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST(TimelineClip, OneFrameStepsHaltAndStayAtTheEnds) {
    TestStage t;
    Recorder log;
    auto clip = loggingClip(log, "c", 3);
    t.stage.setRoot(clip);
    // The clip plays from the start and already shows frame 1, so this step cannot move it and
    // must still halt it.
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_FALSE(clip->isPlaying());
    clip->play();
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->isPlaying());
    clip->nextFrame();
    log.clear();
    // Set playing again so that the halt by nextFrame can be seen. On the last frame the step
    // neither wraps to 1 nor reruns the script of frame 3.
    clip->play();
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_TRUE(log.log().empty());
}

TEST(TimelineClip, AOneFrameClipThatPlaysRunsNothingAgain) {
    TestStage t;
    Recorder log;
    auto clip = loggingClip(log, "c", 1);
    t.stage.setRoot(clip);
    // Wrapping from the only frame leads back to the same frame, which does not count as entering
    // it.
    t.ticks(5);
    EXPECT_EQ(log.count("c:1"), 1);
}

TEST(TimelineClip, LabelsNameFrames) {
    TestStage t;
    auto clip = make<TimelineClip>(10);
    clip->addLabel("s1", 2);
    clip->addLabel("s2", 6);
    t.stage.setRoot(clip);
    EXPECT_TRUE(clip->gotoAndStop("s2"));
    EXPECT_EQ(clip->currentFrame(), 6);
    clip->gotoAndStop(8);
    // Frame 8 has no label of its own: currentLabel gives the nearest one at or before it, set on
    // frame 6, while labelOn looks at that exact frame.
    EXPECT_EQ(clip->currentLabel(), "s2");
    EXPECT_EQ(clip->labelOn(8), "");
    // An unknown label is reported by the return value and leaves the clip where it was.
    EXPECT_FALSE(clip->gotoAndStop("missing"));
    EXPECT_EQ(clip->currentFrame(), 8);
}

// Children by span: kept when the span holds both frames, made anew when it holds only the
// new one, removed when it does not hold the new one.
struct SpanCase {
    // The child is placed from `first` to `last`, both included; the clip goes to `from` and then
    // straight to `to`.
    int first, last, from, to;
    const char* expect; // "kept", "new", "gone", "absent"
};

class SpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTest, ChildrenFollowTheirSpans) {
    const auto& c = GetParam();
    TestStage t;
    auto clip = make<TimelineClip>(10);
    clip->place("kid", c.first, c.last, [] { return make<TimelineClip>(5); });
    t.stage.setRoot(clip);
    clip->gotoAndStop(c.from);
    auto before = clip->child<TimelineClip>("kid");
    if (before) {
        // Frame 3 serves as a mark. No tick runs here, so a kept child is still on 3 afterwards
        // and a new one is on 1.
        before->gotoAndStop(3);
    }
    clip->gotoAndStop(c.to);
    auto after = clip->child<TimelineClip>("kid");
    const std::string expect = c.expect;
    if (expect == "kept") {
        ASSERT_TRUE(after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(after->currentFrame(), 3);
    } else if (expect == "new") {
        ASSERT_TRUE(after);
        EXPECT_NE(after, before);
        EXPECT_EQ(after->currentFrame(), 1);
    } else {
        EXPECT_FALSE(after);
        // Only "gone" has an earlier child. The handle here keeps it alive, so its cleared parent
        // can be checked.
        if (before) {
            EXPECT_EQ(before->parent(), nullptr);
        }
    }
}

// Going from 2 to 5 touches both ends of the span and keeps the child. Going from 9 back to 4
// shows that spans hold in either direction.
INSTANTIATE_TEST_SUITE_P(Engine, SpanTest,
                         ::testing::Values(SpanCase{2, 5, 2, 5, "kept"},
                                           SpanCase{2, 5, 1, 3, "new"}, SpanCase{2, 5, 9, 4, "new"},
                                           SpanCase{2, 5, 4, 6, "gone"},
                                           SpanCase{2, 5, 6, 8, "absent"},
                                           SpanCase{1, 10, 10, 1, "kept"}));

TEST(TimelineClip, ChildrensFrameOneScriptsRunBeforeTheParentsScript) {
    TestStage t;
    Recorder log;
    auto parent = make<TimelineClip>(3);
    parent->setScript(2, log.fn("parent:2"));
    parent->place("a", 2, 3, [&log] {
        auto a = make<TimelineClip>(2);
        a->setScript(1, log.fn("a:1"));
        a->place("inner", 1, 2, [&log] {
            auto in = make<TimelineClip>(1);
            in->setScript(1, log.fn("inner:1"));
            return in;
        });
        return a;
    });
    parent->place("b", 2, 2, [&log] {
        auto b = make<TimelineClip>(1);
        b->setScript(1, log.fn("b:1"));
        return b;
    });
    t.stage.setRoot(parent);
    parent->gotoAndStop(2);
    // Depth first: inner is complete before a, its parent, then comes b, and the parent's own
    // script runs last, when it can rely on all its children.
    EXPECT_EQ(log.log(), (std::vector<std::string>{"inner:1", "a:1", "b:1", "parent:2"}));
    // Placed children keep their placement order as depth.
    ASSERT_EQ(parent->children().size(), 2u);
    EXPECT_EQ(parent->children()[0]->name(), "a");
    EXPECT_EQ(parent->children()[1]->name(), "b");
}

TEST(TimelineClip, AChildIsInTheTreeWhenItsFrameOneScriptRuns) {
    TestStage t;
    auto parent = make<TimelineClip>(2);
    DisplayObject* seenParent = nullptr;
    parent->place("kid", 2, 2, [&] {
        auto kid = make<TimelineClip>(1);
        // The factory's local `kid` is gone when the script is called later, so its raw pointer is
        // captured by value instead of by reference.
        kid->setScript(1, [&, k = kid.get()] { seenParent = k->parent(); });
        return kid;
    });
    t.stage.setRoot(parent);
    parent->gotoAndStop(2);
    EXPECT_EQ(seenParent, parent.get());
}

TEST(TimelineClip, AClipMadeDuringATickIsNotAdvancedInIt) {
    // A 130-frame clip with a script on frame 120 enters it on the 119th tick after it was made.
    TestStage t;
    auto parent = make<TimelineClip>(2);
    // Stays at -1 until the kid enters frame 120.
    int enteredOnTick = -1;
    parent->place("kid", 2, 2, [&] {
        auto kid = make<TimelineClip>(130);
        kid->setScript(120, [&] { enteredOnTick = static_cast<int>(t.stage.tickCount()); });
        return kid;
    });
    // Without this halt the two-frame parent would wrap to frame 1 on the next tick and remove the
    // kid.
    parent->setScript(2, [p = parent.get()] { p->halt(); });
    t.stage.setRoot(parent);
    t.ticks(1); // the parent enters frame 2 and makes the kid during this tick
    const int madeOnTick = static_cast<int>(t.stage.tickCount());
    EXPECT_EQ(parent->child<TimelineClip>("kid")->currentFrame(), 1);
    // The kid was on frame 1 after the tick that made it, so 118 more ticks bring it to 119, one
    // short of the script.
    t.ticks(118);
    EXPECT_EQ(enteredOnTick, -1);
    t.ticks(1);
    EXPECT_EQ(enteredOnTick, madeOnTick + 119);
}

TEST(TimelineClip, AGotoFromAFrameOneScriptLeavesTheClipOnItsTarget) {
    TestStage t;
    Recorder log;
    auto clip = loggingClip(log, "c", 20);
    clip->setScript(1, [c = clip.get(), &log] {
        log("c:1");
        // This goto is nested in the entry of frame 1. When the script returns, the outer step
        // must not put the clip back on 1, and the clip keeps playing, as the tick below shows.
        c->gotoAndPlay(10);
    });
    t.stage.setRoot(clip);
    EXPECT_EQ(clip->currentFrame(), 10);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"c:1", "c:10"}));
    t.ticks(1);
    EXPECT_EQ(clip->currentFrame(), 11);
}

TEST(TimelineClip, AClipRemovedByItsOwnScriptFinishesTheScriptDetached) {
    TestStage t;
    auto panel = make<TimelineClip>(3);
    panel->setScript(1, [p = panel.get()] { p->halt(); });
    bool finished = false;
    panel->place("clip", 2, 2, [&, p = panel.get()] {
        auto c = make<TimelineClip>(4);
        // The parameters p and c are raw pointers. The script reads c after the goto has removed
        // it from the tree, so the clip has to outlive its removal until the script returns.
        c->setScript(4, [&, p, c = c.get()] {
            p->gotoAndStop(1); // removes this clip
            finished = (c->parent() == nullptr);
        });
        return c;
    });
    t.stage.setRoot(panel);
    panel->gotoAndStop(2);
    // Three ticks take the clip from frame 1 to frame 4, where it removes itself.
    t.ticks(3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_FALSE(panel->childByName("clip"));
}

} // namespace
} // namespace orvid
