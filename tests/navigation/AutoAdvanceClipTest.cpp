/*
 * Pins down, tick by tick, when the clip moves its parent on. The parent's own frames halt it, so
 * a changed frame number shows that the clip acted. The cases cover the timing, a parent with no
 * further frame, and a clip that is removed by the step it causes.
 */
#include "navigation/AutoAdvanceClip.h"

#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::TestStage;

/// A parent of `frames` frames, each of which halts it, with the clip on all of them.
std::shared_ptr<TimelineClip> parentWithClip(int frames) {
    auto parent = make<TimelineClip>(frames);
    for (int f = 1; f <= frames; ++f) {
        // The script holds a raw pointer, because a shared one stored in the parent would make the
        // parent keep itself alive.
        parent->setScript(f, [p = parent.get()] { p->halt(); });
    }
    parent->place("auto", 1, frames, [] { return make<AutoAdvanceClip>(); });
    return parent;
}

TEST(AutoAdvanceClip, MovesItsParentOnThe119thTickAndAgainAfterAFullLoop) {
    TestStage t;
    auto parent = parentWithClip(5);
    t.stage.setRoot(parent);
    struct Step {
        int ticks;
        int parentFrame;
    };
    // The running totals are 118, 119, 238 and 239 ticks: the first move comes at 119 and the
    // second 120 ticks later.
    for (auto [ticks, frame] : {Step{118, 1}, Step{1, 2}, Step{119, 2}, Step{1, 3}}) {
        t.ticks(ticks);
        EXPECT_EQ(parent->currentFrame(), frame) << "after " << t.stage.tickCount() << " ticks";
    }
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(parent->child<AutoAdvanceClip>("auto")->isPlaying()) << "it never halts itself";
}

TEST(AutoAdvanceClip, AParentOnItsLastFrameStaysThere) {
    TestStage t;
    auto parent = parentWithClip(2);
    t.stage.setRoot(parent);
    t.ticks(2 * 120);
    EXPECT_EQ(parent->currentFrame(), 2);
    EXPECT_FALSE(parent->isPlaying());
}

TEST(AutoAdvanceClip, AStepToAFrameWithoutItEndsIt) {
    TestStage t;
    // Frame 3 gives a clip that was still at work somewhere to move the parent during the last 240
    // ticks.
    auto parent = make<TimelineClip>(3);
    parent->setScript(1, [p = parent.get()] { p->halt(); });
    parent->setScript(2, [p = parent.get()] { p->halt(); });
    parent->place("auto", 1, 1, [] { return make<AutoAdvanceClip>(); });
    t.stage.setRoot(parent);
    t.ticks(119);
    EXPECT_EQ(parent->currentFrame(), 2);
    EXPECT_FALSE(parent->childByName("auto"));
    t.ticks(240);
    EXPECT_EQ(parent->currentFrame(), 2);
}

} // namespace
} // namespace orvid
