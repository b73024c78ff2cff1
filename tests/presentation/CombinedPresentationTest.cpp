/*
 * Taps item cards inside a combined area and follows the one panel, `sv`, that they all drive.
 * CombinedStage builds a controller with three screens; a tap climbs four containers from the card
 * to the area and sends its `sv` to the frame in the card's config, where a presentation starts to
 * sound. Item i uses frame 3 + i for btn1 and 25 + i for btn2, and frame 1 is rest. Stop counts
 * are compared before and after the taps, because a change of item here ends one sound without
 * stopping the others.
 */
#include "presentation/CombinedPresentationPanel.h"
#include "presentation/PresentationLayout.h"
#include "presentation/ResetPresentationPanels.h"
#include "tests/presentation/PresentationFixture.h"

#include <gtest/gtest.h>

namespace orvid::test {
namespace {

// A controller whose screens 1 and 2 both show the combined area (so that an arrival keeps
// it), with the panels `ss` and `vv` on screen 1 as well; screen 3 shows neither.
class CombinedStage {
public:
    CombinedStage() {
        controller = make<TimelineClip>(3);
        // Each screen stops all sound as it is entered, so a test that counts stops takes its
        // starting value after setup and compares only the difference.
        for (int frame = 1; frame <= 3; ++frame) {
            controller->setScript(frame, [this] {
                controller->halt();
                ts.stage.services().mixer->stopAll();
            });
        }
        controller->place("combined", 1, 2, [] {
            return makeCombinedPresentationArea({32, 116, 1216, 580});
        });
        controller->place("ss", 1, 1, [] {
            // The clip numbers belong to the frames from 2 on, so `ss` on frame 3 plays clip 3.
            return make<PresentationPanel>(PresentationPanelConfig{4, true},
                                           std::vector<int>{2, 3, 4});
        });
        controller->place("vv", 1, 1, [] {
            return make<PresentationPanel>(PresentationPanelConfig{4, false},
                                           std::vector<int>{5, 6, 7});
        });
        ts.stage.setRoot(controller);
    }

    [[nodiscard]] std::shared_ptr<TimelineClip> area() const {
        return controller->child<TimelineClip>("combined");
    }
    [[nodiscard]] std::shared_ptr<CombinedPresentationPanel> sv() const {
        auto a = area();
        return a ? a->child<CombinedPresentationPanel>("sv") : nullptr;
    }
    /// The card of item i (1-based), three containers below the area, in whichever row.
    [[nodiscard]] std::shared_ptr<ItemCard> card(int item) const {
        // The rows are searched for the cell's name, so callers need not know how items are spread
        // over them. The area must be on the current screen, as it is used without a check.
        for (const auto& row : area()->childByName("items")->children()) {
            if (auto cell = row->childByName("cell" + std::to_string(item))) {
                return cell->child<ItemCard>("item");
            }
        }
        return nullptr;
    }
    void tap(int item, const char* button) { ts.tap(*card(item)->childByName(button)); }
    [[nodiscard]] int stops() const { return ts.platform.mixer.stopAllCount(); }

    TestStage ts;
    std::shared_ptr<TimelineClip> controller;
};

TEST(CombinedPresentation, TwentyTwoCardsFourStepsBelowTheAreaHoldingSv) {
    CombinedStage s;
    ASSERT_TRUE(s.sv());
    EXPECT_GE(s.sv()->totalFrames(), 47);
    const auto table = combinedCardTable();
    for (int item = 1; item <= 22; ++item) {
        auto card = s.card(item);
        ASSERT_TRUE(card) << item;
        EXPECT_EQ(card->config(), table[static_cast<std::size_t>(item - 1)]);
        EXPECT_EQ(card->ancestor(4), s.area().get());
        // Going up from the card, the steps are cell, row, `items` and area. None of the first
        // three may hold an `sv`, so only the fourth step leads to it.
        for (int step = 1; step <= 3; ++step) {
            EXPECT_FALSE(card->ancestor(step)->childByName("sv")) << "container " << step;
        }
    }
}

TEST(CombinedPresentation, RestsOnFrameOneUntilTheFirstTap) {
    CombinedStage s;
    s.ts.ticks(60);
    EXPECT_EQ(s.sv()->currentFrame(), 1);
    EXPECT_TRUE(s.ts.platform.mixer.started().empty());
}

struct SvTap {
    int item;
    const char* button;
    int frame;
};

class SvCardTap : public ::testing::TestWithParam<SvTap> {};

TEST_P(SvCardTap, SendsSvToTheItemsFrameHaltedAndStopsNoSound) {
    const SvTap t = GetParam();
    CombinedStage s;
    // With a presentation already sounding in `ss`, a global stop caused by the tap would show in
    // the list of playing names as well as in the count.
    s.controller->child<TimelineClip>("ss")->gotoAndStop(3);
    s.ts.stage.flushSounds();
    const int stops = s.stops();
    s.tap(t.item, t.button);
    EXPECT_EQ(s.sv()->currentFrame(), t.frame);
    EXPECT_FALSE(s.sv()->isPlaying());
    EXPECT_EQ(s.stops(), stops);
    EXPECT_EQ(s.controller->child<TimelineClip>("ss")->currentFrame(), 3) << "ss left alone";
    EXPECT_EQ(s.controller->child<TimelineClip>("vv")->currentFrame(), 1) << "vv left alone";
    EXPECT_EQ(s.ts.platform.mixer.playingNames().size(), 2u)
        << "ss's presentation and sv's both sound";
}

INSTANTIATE_TEST_SUITE_P(Items, SvCardTap,
                         ::testing::Values(SvTap{1, "btn1", 4}, SvTap{1, "btn2", 26},
                                           SvTap{11, "btn1", 14}, SvTap{22, "btn1", 25},
                                           SvTap{22, "btn2", 47}));

TEST(CombinedPresentation, SecondTapDoesNotRestartAndSignFollowsSound) {
    CombinedStage s;
    s.tap(5, "btn1");
    auto clip = s.sv()->child<TimelineClip>("presentation");
    ASSERT_TRUE(clip);
    // Three ticks take the clip from frame 1 to 4; a restart by the second tap would put it back
    // on 1.
    s.ts.ticks(3);
    s.tap(5, "btn1");
    EXPECT_EQ(s.sv()->child<TimelineClip>("presentation"), clip);
    EXPECT_EQ(clip->currentFrame(), 4);
    // Item 5 goes from frame 8 to 25 + 5 = 30, which takes the clip off the panel. `clip` still
    // owns it, so its missing parent can be checked.
    s.tap(5, "btn2");
    EXPECT_EQ(s.sv()->currentFrame(), 30);
    EXPECT_FALSE(clip->parent()) << "the sound presentation left with its frame";
}

// Quick taps from item to item: each item's sound ends as `sv` leaves its frame, without a
// global stop, so one presentation is heard at a time, and ss's goes on.
TEST(CombinedPresentation, AnItemsSoundEndsAsSvLeavesItsFrame) {
    CombinedStage s;
    s.controller->child<TimelineClip>("ss")->gotoAndStop(3);
    s.ts.stage.flushSounds();
    const int stops = s.stops();
    // These are 44 taps with a tick after each. The presentation in `ss` has to outlast them,
    // since one that reaches its end stops all sound.
    for (int item = 1; item <= 22; ++item) {
        for (const char* button : {"btn1", "btn2"}) {
            s.tap(item, button);
            s.ts.ticks(1);
        }
    }
    EXPECT_EQ(s.stops(), stops);
    const auto clip =
        std::dynamic_pointer_cast<PresentationClip>(s.sv()->childByName("presentation"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(s.ts.platform.mixer.playingNames(),
              (std::vector<std::string>{PresentationClip::soundName(3),
                                        PresentationClip::soundName(clip->number())}));
}

TEST(CombinedPresentation, ArrivalStopsItsSoundAndKeepsItsFrameAndNoResetTouchesIt) {
    CombinedStage s;
    s.tap(3, "btn2");
    ASSERT_FALSE(s.ts.platform.mixer.playingNames().empty());
    resetPresentationPanels(*s.controller);
    EXPECT_EQ(s.sv()->currentFrame(), 28);
    // Holding the old panel keeps its address in use, so the later inequality proves that a new
    // object was made.
    auto sv = s.sv();
    // The area spans screens 1 and 2, so this move keeps the panel while the arrival script
    // silences it. Screen 3 lies outside that span and drops it.
    s.controller->gotoAndStop(2);
    EXPECT_EQ(s.sv(), sv);
    EXPECT_EQ(s.sv()->currentFrame(), 28);
    EXPECT_TRUE(s.ts.platform.mixer.playingNames().empty());

    s.controller->gotoAndStop(3);
    s.controller->gotoAndStop(1);
    ASSERT_TRUE(s.sv());
    EXPECT_NE(s.sv(), sv) << "made anew when its frames are entered again";
    EXPECT_EQ(s.sv()->currentFrame(), 1);
}

TEST(CombinedPresentation, PresentationEndBringsSvBackToRest) {
    CombinedStage s;
    s.tap(1, "btn1");
    auto clip = std::dynamic_pointer_cast<PresentationClip>(s.sv()->childByName("presentation"));
    ASSERT_TRUE(clip);
    // A clip starts on its jump frame, or on frame 1 without one, so it reaches its end after end
    // minus start ticks.
    s.ts.ticks(clip->config().end - clip->config().jump.value_or(1));
    EXPECT_EQ(s.sv()->currentFrame(), 1);
    s.ts.ticks(5);
    EXPECT_EQ(s.sv()->currentFrame(), 1);
}

TEST(CombinedPresentation, WrongDepthDoesNothing) {
    CombinedStage s;
    auto card = s.card(2);
    auto cell = card->parent();
    // The card moved one container up: four steps now reach the controller, which holds no
    // `sv`, and there is no search for one.
    auto keep = card;
    // The parents are now row, `items`, area and controller, so the fourth step goes one past the
    // area. The tap uses `keep` because s.card(2) looks inside the cell, which no longer holds the
    // card.
    cell->parent()->addChild(keep);
    s.ts.tap(*keep->childByName("btn1"));
    EXPECT_EQ(s.sv()->currentFrame(), 1);
}

} // namespace
} // namespace orvid::test
