/*
 * Checks how the `ss` and `vv` panels move between the idle frame 1 and their item frames. Each
 * stage test sets up a PresentationStage, moves a panel by a go-to, a tap, ticks or a reset, and
 * then reads its frame, its presentation clip and the mixer. Both panels and the controller stop
 * sound through one mixer, so tests note the stop count just before the move and compare the
 * difference.
 */
#include "presentation/PresentationPanel.h"

#include "presentation/ResetPresentationPanels.h"
#include "tests/presentation/PresentationFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace orvid::test {
namespace {

TEST(PresentationPanel, ScreenEntryCreatesBothPanelsIdleAndHalted) {
    PresentationStage s;
    for (const auto& panel : {s.ss(), s.vv()}) {
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->currentFrame(), 1);
        EXPECT_FALSE(panel->isPlaying());
        EXPECT_FALSE(panel->childByName("closed")) << "no close button on the idle frame";
        EXPECT_FALSE(PresentationStage::clipOf(*panel));
    }
    // Time passes without moving the panel, which shows that it is really at rest and not just on
    // frame 1 by chance.
    s.ticks(3);
    EXPECT_EQ(s.ss()->currentFrame(), 1);
}

enum class Move { Card, ClipEnds, Closed, Reset, LeaveScreen };

struct Transition {
    const char* name;
    int from; // 1: idle, else the item frame shown
    Move move;
    int cardFrame; // for Move::Card
    int to;        // 0: the panel is gone
    bool stops;    // whether the panel's frame script ran (halt and global sound stop)
};

void PrintTo(const Transition& t, std::ostream* os) {
    *os << t.name;
}

class PanelTransition : public ::testing::TestWithParam<Transition> {};

// Brings `ss` to the row's starting frame, notes the clip and the mixer counts, makes one move and
// compares. A row ends in one of four ways: the panel is gone, it is idle, it shows a new
// presentation, or it still shows the same one.
TEST_P(PanelTransition, EndsOnTheExpectedFrameAndRunsTheScriptOnlyOnAChange) {
    const Transition& t = GetParam();
    PresentationStage s;
    // Held weakly, because a shared pointer here would keep the panel alive and the expiry check
    // for a left screen could not pass.
    std::weak_ptr<PresentationPanel> panel = s.ss();
    if (t.from > 1) {
        s.goTo(*s.ss(), t.from);
    }
    // Noted after the go-to above, so that the stop and the sound of entering the starting frame
    // are not counted as part of the move. On the idle frame this is null.
    auto clipBefore = PresentationStage::clipOf(*s.ss());
    const int stopsBefore = s.stops();
    const auto startedBefore = s.mixer().started().size();
    int screenStops = 0;
    switch (t.move) {
    case Move::Card:
        s.goTo(*s.ss(), t.cardFrame);
        break;
    case Move::ClipEnds:
        // The clip starts on its frame 1, so `end - 1` ticks bring it to its `end` frame. This
        // move needs a row that starts on an item frame, since it reads clipBefore.
        s.ticks(clipBefore->config().end - 1);
        break;
    case Move::Closed:
        s.tap(*s.ss()->childByName("closed"));
        break;
    case Move::Reset:
        resetPresentationPanels(*s.controller);
        break;
    case Move::LeaveScreen:
        s.goToScreen(2);
        // Arriving on frame 2 runs the controller's own script, which stops sound once. The row's
        // `stops` speaks only of the panel's script, so this stop is counted apart.
        screenStops = 1;
        break;
    }
    // Has to come before the checks below, which all go through `s.ss()`, null once the screen is
    // left.
    if (t.to == 0) {
        EXPECT_TRUE(panel.expired()) << "the screen's panel goes with the screen";
        EXPECT_EQ(s.stops(), stopsBefore + screenStops);
        return;
    }
    ASSERT_FALSE(panel.expired());
    EXPECT_EQ(s.ss()->currentFrame(), t.to);
    EXPECT_FALSE(s.ss()->isPlaying());
    EXPECT_EQ(s.stops(), stopsBefore + (t.stops ? 1 : 0));
    auto clipAfter = PresentationStage::clipOf(*s.ss());
    if (t.to == 1) {
        EXPECT_FALSE(clipAfter);
        EXPECT_FALSE(s.ss()->childByName("closed")) << "the idle frame shows no close button";
    } else if (t.stops) {
        ASSERT_TRUE(clipAfter);
        // clipBefore still holds the old clip, so a new clip cannot turn up at the same address
        // and pass for it.
        EXPECT_NE(clipAfter, clipBefore) << "a new item frame starts its presentation anew";
        EXPECT_EQ(clipAfter->currentFrame(), 1);
        EXPECT_EQ(s.mixer().started().size(), startedBefore + 1);
        // Item frame f shows entry f - 2 of the clip list: frame 5 of `ss` shows entry 3, clip 4,
        // and only that sound may be heard.
        EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(clipAfter->number())});
    } else {
        EXPECT_EQ(clipAfter, clipBefore) << "the running presentation goes on";
        EXPECT_EQ(s.mixer().started().size(), startedBefore);
        EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(clipBefore->number())});
    }
}

// The rows that expect no panel script are the go-to to the frame already shown, the reset of an
// idle panel and the left screen.
INSTANTIATE_TEST_SUITE_P(
    States, PanelTransition,
    ::testing::Values(Transition{"IdleCardNamesItem", 1, Move::Card, 3, 3, true},
                      Transition{"ItemCardNamesOtherItem", 3, Move::Card, 5, 5, true},
                      Transition{"ItemCardNamesSameItem", 3, Move::Card, 3, 3, false},
                      Transition{"ItemPresentationEnds", 2, Move::ClipEnds, 0, 1, true},
                      Transition{"ItemClosed", 3, Move::Closed, 0, 1, true},
                      Transition{"ItemReset", 3, Move::Reset, 0, 1, true},
                      Transition{"IdleReset", 1, Move::Reset, 0, 1, false},
                      Transition{"ItemScreenLeft", 3, Move::LeaveScreen, 0, 0, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PresentationPanel, ResetSendsSsToIdleAndOnlyHaltsAnIdleVv) {
    PresentationStage s;
    s.goTo(*s.ss(), 3);
    s.vv()->play(); // resting idle or not, the reset halts it without running its script
    // Taken after the go-to to frame 3, whose script has already stopped sound, so the reset alone
    // accounts for the one stop expected.
    const int stops = s.stops();
    resetPresentationPanels(*s.controller);
    EXPECT_EQ(s.ss()->currentFrame(), 1);
    EXPECT_EQ(s.vv()->currentFrame(), 1);
    EXPECT_FALSE(s.ss()->isPlaying());
    EXPECT_FALSE(s.vv()->isPlaying());
    EXPECT_EQ(s.stops(), stops + 1) << "only ss's frame-1 script stops sound";
    EXPECT_TRUE(s.playing().empty());
}

TEST(PresentationPanel, ResetPassesOverPanelsTheScreenLacks) {
    PresentationStage s;
    s.goToScreen(2); // no panels at all
    const int stops = s.stops();
    resetPresentationPanels(*s.controller);
    EXPECT_EQ(s.stops(), stops);

    s.goToScreen(3); // vv only
    s.goTo(*s.vv(), 4);
    resetPresentationPanels(*s.controller);
    EXPECT_EQ(s.vv()->currentFrame(), 1);
}

// The extra clip sits on the same controller under the name `sv` and has to keep frame 4 through
// the reset.
TEST(PresentationPanel, ResetLeavesOtherChildrenAlone) {
    PresentationStage s;
    auto other = make<TimelineClip>(5);
    other->setName("sv");
    s.controller->addChild(other);
    other->gotoAndStop(4);
    resetPresentationPanels(*s.controller);
    EXPECT_EQ(other->currentFrame(), 4);
}

TEST(PresentationPanel, ClosedOnVvSilencesSsButKeepsItsFrameAndPresentation) {
    PresentationStage s;
    // The order matters: `ss` enters last, so its script silences `vv` and clip 2 is the one heard
    // when the close button is tapped.
    s.goTo(*s.vv(), 2);
    s.goTo(*s.ss(), 3);
    ASSERT_EQ(s.playing(), std::vector<std::string>{soundOf(2)}) << "ss's entry silenced vv";
    auto ssClip = PresentationStage::clipOf(*s.ss());
    s.ticks(5);
    s.tap(*s.vv()->childByName("closed"));
    EXPECT_EQ(s.vv()->currentFrame(), 1);
    // Closing `vv` runs its frame 1 script, and that stops all sound, including that of `ss`,
    // whose frame and clip stay as they are.
    EXPECT_TRUE(s.playing().empty());
    EXPECT_EQ(s.ss()->currentFrame(), 3);
    EXPECT_EQ(PresentationStage::clipOf(*s.ss()), ssClip);
    s.ticks(2);
    // The clip started on frame 1 and had 5 and then 2 ticks, which makes 8; the tap itself takes
    // no time.
    EXPECT_EQ(ssClip->currentFrame(), 8) << "ss's presentation plays on";
}

TEST(PresentationPanel, BothPanelsShowItemsAndTheLaterGoToSilencesTheEarlier) {
    PresentationStage s;
    s.goTo(*s.ss(), 4);
    s.goTo(*s.vv(), 5);
    EXPECT_EQ(s.ss()->currentFrame(), 4);
    EXPECT_EQ(s.vv()->currentFrame(), 5);
    // Frame 5 of `vv` shows entry 3 of 6, 7, 8, 9, 10, which is clip 9.
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(9)});
}

TEST(PresentationPanel, ThreeToFiveAndBackRestartsAndClosedAnswersOnce) {
    PresentationStage s;
    s.goTo(*s.ss(), 3);
    // Keeping the first clip alive makes the comparison below sound, since its address cannot be
    // used again for the second one.
    auto first = PresentationStage::clipOf(*s.ss());
    s.ticks(4);
    s.goTo(*s.ss(), 5);
    s.goTo(*s.ss(), 3);
    auto again = PresentationStage::clipOf(*s.ss());
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->currentFrame(), 1);
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(2)});

    auto closed = s.ss()->childByName("closed");
    // Frame 3 was entered twice, yet the button must have one click listener; a second would
    // answer the same tap again.
    EXPECT_EQ(closed->listenerCount(EventType::Click), 1u);
    const int stops = s.stops();
    s.tap(*closed);
    EXPECT_EQ(s.ss()->currentFrame(), 1);
    EXPECT_EQ(s.stops(), stops + 1) << "funClosed ran once";
}

TEST(PresentationPanel, ScreenReenteredShowsANewIdlePanel) {
    PresentationStage s;
    // Held on purpose after its screen is left, so that the new panel is sure to have another
    // address.
    auto old = s.ss();
    s.goTo(*old, 4);
    s.goToScreen(2);
    s.goToScreen(1);
    ASSERT_TRUE(s.ss());
    EXPECT_NE(s.ss(), old);
    EXPECT_EQ(s.ss()->currentFrame(), 1);
    EXPECT_TRUE(s.playing().empty());
}

TEST(PresentationPanel, ItemFrameWithoutClipRestsThere) {
    PanelScreens screens;
    // Frame 2 gets clip 1 and frame 3 gets 0, which places no presentation. Nothing then plays to
    // an end, so the panel is still on frame 3 after 20 ticks.
    screens.ssClips = {1, 0};
    PresentationStage s(screens);
    s.goTo(*s.ss(), 3);
    s.ticks(20);
    EXPECT_EQ(s.ss()->currentFrame(), 3);
    EXPECT_FALSE(PresentationStage::clipOf(*s.ss()));
}

TEST(PresentationPanel, ValuesTellTheTenPanelsApart) {
    const auto table = presentationPanelTable();
    ASSERT_EQ(table.size(), 10u);
    // Counts the configurations by length, apart for those with and without a close button. Five
    // lengths, each found once in both maps, make ten different pairs, so the two values are
    // enough to tell the panels apart.
    std::map<int, int> closedPerLength, openPerLength;
    for (const auto& config : table) {
        (config.closed ? closedPerLength : openPerLength)[config.frames]++;
        // Built without clips or a stage, because the frame count and the values come from the
        // configuration alone.
        PresentationPanel panel(config, {});
        EXPECT_EQ(panel.totalFrames(), config.frames);
        EXPECT_EQ(panel.values(),
                  (DisplayObject::Values{{"frames", std::to_string(config.frames)},
                                         {"closed", config.closed ? "yes" : "no"}}));
    }
    const std::map<int, int> onceEach{{3, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 1}};
    EXPECT_EQ(closedPerLength, onceEach);
    EXPECT_EQ(openPerLength, onceEach);
}

TEST(PresentationPanel, PanelWithoutCloseButtonHasNoneOnItemFrames) {
    PanelScreens screens;
    screens.ssConfig = {4, false};
    PresentationStage s(screens);
    s.goTo(*s.ss(), 2);
    EXPECT_FALSE(s.ss()->childByName("closed"));
}

} // namespace
} // namespace orvid::test
