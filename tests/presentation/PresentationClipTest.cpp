/*
 * Runs every presentation clip inside a panel and checks where it starts, how long it plays and
 * what its end does to the panel and the sound. A clip begins on frame 1, or on its jump frame if
 * it has one, and advances one frame a tick. On its end frame it sends the panel back to frame 1,
 * which stops all sound and removes the clip. Leaving the item frame sooner removes the clip as
 * well, and then no late return may follow.
 */
#include "presentation/PresentationClip.h"

#include "presentation/ResetPresentationPanels.h"
#include "tests/presentation/PresentationFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace orvid::test {
namespace {

TEST(PresentationClip, TableHoldsTheFiftyFourStraightAndTwelveJumpingClips) {
    const auto table = presentationClipTable();
    ASSERT_EQ(table.size(), 66u);
    std::set<int> straightEnds;
    // A multiset, because two jumping clips with the same pair must still count as two; the
    // straight ends are instead required to differ from one another.
    std::multiset<std::pair<int, int>> jumps;
    // Starts above any possible gap, as no end frame exceeds 376. The minimum of 67 is reached by
    // clip 55, for example, which jumps to 40 and ends on 107.
    int smallestGap = 1000;
    for (const auto& config : table) {
        EXPECT_GE(config.end, 10);
        EXPECT_LE(config.end, 376);
        if (config.jump) {
            jumps.insert({*config.jump, config.end});
            EXPECT_TRUE(*config.jump == 35 || *config.jump == 40 || *config.jump == 50 ||
                        *config.jump == 80);
            smallestGap = std::min(smallestGap, config.end - *config.jump);
        } else {
            EXPECT_TRUE(straightEnds.insert(config.end).second) << config.end << " twice";
        }
    }
    EXPECT_EQ(straightEnds.size(), 54u);
    EXPECT_EQ(*straightEnds.begin(), 10);
    EXPECT_EQ(*straightEnds.rbegin(), 376);
    EXPECT_EQ(jumps.size(), 12u);
    EXPECT_EQ(smallestGap, 67);
    // An end frame does not identify a clip: each of these four belongs to both a straight and a
    // jumping one.
    for (int shared : {118, 127, 130, 177}) {
        EXPECT_TRUE(straightEnds.count(shared));
        EXPECT_TRUE(std::any_of(jumps.begin(), jumps.end(),
                                [shared](const auto& j) { return j.second == shared; }));
    }
}

TEST(PresentationClip, ValuesAreEndAndJump) {
    PresentationClip straight(1);
    // A clip without a jump reports empty text and not 0 or 1, so the two kinds can be told apart
    // from the values alone.
    EXPECT_EQ(straight.values(),
              (DisplayObject::Values{{"end", "10"}, {"jump", ""}, {"number", "1"}}));
    PresentationClip jumping(66);
    EXPECT_EQ(jumping.values(),
              (DisplayObject::Values{{"end", "259"}, {"jump", "80"}, {"number", "66"}}));
    EXPECT_EQ(jumping.totalFrames(), 259);
}

// Each presentation, on an item frame of a panel: it starts where it should, shows every
// frame from there to its end once and in order, and returns the panel on exactly its end.
class ClipRun : public ::testing::TestWithParam<int> {};

TEST_P(ClipRun, PlaysFromItsStartToItsEndFrameThenSendsThePanelBack) {
    const int number = GetParam();
    const PresentationClipConfig config =
        presentationClipTable()[static_cast<std::size_t>(number - 1)];
    PanelScreens screens;
    // The first number in the list belongs to frame 2, the first item frame, so the clip under
    // test is the one that frame 2 shows.
    screens.ssClips = {number};
    PresentationStage s(screens);
    s.goTo(*s.ss(), 2);
    auto clip = PresentationStage::clipOf(*s.ss());
    ASSERT_TRUE(clip);
    const int start = config.jump.value_or(1);
    EXPECT_EQ(clip->currentFrame(), start);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(number)});

    const int stops = s.stops();
    // Stops one frame short of the end, so that the last tick can be checked by itself. Clip 1
    // goes from 1 to 10: eight ticks here show frames 2 to 9, and the ninth, below, returns the
    // panel.
    for (int frame = start + 1; frame < config.end; ++frame) {
        s.ticks(1);
        ASSERT_EQ(clip->currentFrame(), frame);
        ASSERT_EQ(s.ss()->currentFrame(), 2) << "returned early, before frame " << frame;
    }
    s.ticks(1);
    // The panel has already dropped the clip; the pointer held here keeps it alive so that its
    // last frame can be read.
    EXPECT_EQ(clip->currentFrame(), config.end);
    EXPECT_EQ(s.ss()->currentFrame(), 1);
    EXPECT_FALSE(s.ss()->isPlaying());
    EXPECT_EQ(s.stops(), stops + 1);
    EXPECT_FALSE(clip->parent()) << "leaving the item frame removed the clip";
    EXPECT_TRUE(s.playing().empty());
}

// The upper bound is exclusive, so this covers clips 1 to 66, the whole table.
INSTANTIATE_TEST_SUITE_P(AllClips, ClipRun, ::testing::Range(1, 67));

TEST(PresentationClip, JumpingClipNeverShowsFramesBeforeItsTargetOnAnyEntry) {
    PanelScreens screens;
    // Clip 1 only gives the panel another item frame to leave for, so that each return to frame 2
    // is a true entry.
    screens.ssClips = {55, 1}; // J 40, E 107 on frame 2
    PresentationStage s(screens);
    for (int entry = 0; entry < 3; ++entry) {
        s.goTo(*s.ss(), 2);
        EXPECT_EQ(PresentationStage::clipOf(*s.ss())->currentFrame(), 40);
        s.ticks(2);
        EXPECT_EQ(PresentationStage::clipOf(*s.ss())->currentFrame(), 42);
        s.goTo(*s.ss(), 3);
    }
}

// The ways to leave an item frame before its clip has ended: another item, the panel's own button,
// a reset, or a change of screen.
enum class Leave { OtherItem, Closed, Reset, Screen };

class LeavingEarly : public ::testing::TestWithParam<Leave> {};

TEST_P(LeavingEarly, RemovesTheClipAndNoLateReturnFollows) {
    PresentationStage s;
    s.goTo(*s.ss(), 2); // E 10
    // A weak pointer, since a shared one would keep the clip alive and hide whether the panel
    // really let go of it.
    std::weak_ptr<PresentationClip> clip = PresentationStage::clipOf(*s.ss());
    s.ticks(5);
    int expected = 0;
    switch (GetParam()) {
    case Leave::OtherItem:
        s.goTo(*s.ss(), 4);
        expected = 4;
        break;
    case Leave::Closed:
        s.tap(*s.ss()->childByName("closed"));
        expected = 1;
        break;
    case Leave::Reset:
        resetPresentationPanels(*s.controller);
        expected = 1;
        break;
    case Leave::Screen:
        // Leaving the topic screen removes the panel itself, so after the return `ss` is a new one
        // resting on frame 1.
        s.goToScreen(2);
        s.goToScreen(1);
        expected = 1;
        break;
    }
    EXPECT_TRUE(clip.expired());
    // Read after the leaving, which may stop sound itself. The old clip stood on frame 6 of 10, so
    // the 20 ticks below go well past the point where its end would have come.
    const int stops = s.stops();
    s.ticks(20);
    EXPECT_EQ(s.ss()->currentFrame(), expected);
    EXPECT_EQ(s.stops(), stops) << "no end script of the removed clip ran";
}

INSTANTIATE_TEST_SUITE_P(Causes, LeavingEarly,
                         ::testing::Values(Leave::OtherItem, Leave::Closed, Leave::Reset,
                                           Leave::Screen));

TEST(PresentationClip, EndingSilencesTheOtherPanelButLeavesItsFrame) {
    PresentationStage s;
    s.goTo(*s.ss(), 2); // E 10
    s.goTo(*s.vv(), 3); // clip 7, E 81
    auto vvClip = PresentationStage::clipOf(*s.vv());
    ASSERT_EQ(s.playing(), std::vector<std::string>{soundOf(7)});
    // Both clips start on frame 1. Nine ticks bring the one in `ss` to its end on 10, and the one
    // in `vv` to frame 10 of 81, now silent but still running.
    s.ticks(9);
    EXPECT_EQ(s.ss()->currentFrame(), 1);
    EXPECT_TRUE(s.playing().empty());
    EXPECT_EQ(s.vv()->currentFrame(), 3);
    EXPECT_EQ(PresentationStage::clipOf(*s.vv()), vvClip);
    EXPECT_EQ(vvClip->currentFrame(), 10);
}

// The other panel's arrival silences this one's presentation, which plays on: its title names
// its item, and its picture tells that its sound was stopped.
TEST(PresentationClip, ItsTitleNamesTheItemAndItKnowsWhenItsSoundWasStopped) {
    PresentationStage s;
    s.goTo(*s.ss(), 3);
    auto clip = PresentationStage::clipOf(*s.ss());
    ASSERT_TRUE(clip);
    // The item number is the panel's frame less one, so frame 3 is item 2; the second word depends
    // on which panel shows the clip.
    EXPECT_EQ(clip->title(), "Item 2 \u00B7 Sound");
    EXPECT_TRUE(clip->heard());
    s.goTo(*s.vv(), 2);
    EXPECT_EQ(PresentationStage::clipOf(*s.vv())->title(), "Item 1 \u00B7 Sign");
    // Being silenced does not replace or remove the clip, so the same object has to report the
    // change.
    EXPECT_EQ(PresentationStage::clipOf(*s.ss()), clip);
    EXPECT_FALSE(clip->heard());
    EXPECT_TRUE(PresentationStage::clipOf(*s.vv())->heard());
}

TEST(PresentationClip, ClipsWithTheSameEndFrameDifferInTheirStart) {
    // In each pair the first clip plays from frame 1 and the second skips ahead to its jump frame,
    // so the second is the shorter although both end on the same frame.
    for (auto [straight, jumping] : {std::pair{21, 56}, {23, 59}, {25, 60}, {43, 63}}) {
        PresentationClip a(straight), b(jumping);
        ASSERT_EQ(a.config().end, b.config().end);
        EXPECT_FALSE(a.config().jump);
        EXPECT_TRUE(b.config().jump);
    }
}

TEST(PresentationClip, EachHasItsOwnSound) {
    std::set<std::string> names;
    for (int n = 1; n <= 66; ++n) {
        Sound sound = PresentationClip::soundOf(n);
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->durationMs(), 0);
        names.insert(sound->name);
        // In the window a frame lasts 1000/24 ms, not a whole number of them: the sound must
        // not fall silent before the clip reaches its end frame.
        const PresentationClipConfig& config =
            presentationClipTable()[static_cast<std::size_t>(n - 1)];
        // Counts the steps from start to end at 24 a second. Clip 1 takes 9 steps, which is 375
        // ms, and a jumping clip counts only from its jump frame.
        const double playsMs = (config.end - config.jump.value_or(1)) * 1000.0 / 24;
        EXPECT_GE(sound->durationMs(), playsMs) << "presentation " << n;
    }
    // Names are gathered in a set, so a name used by two clips would make it smaller than 66.
    EXPECT_EQ(names.size(), 66u);
}

} // namespace
} // namespace orvid::test
