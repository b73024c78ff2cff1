/*
 * Checks how an item card turns a tap into a panel's frame change and a hover into an animation of
 * its own face. On a tap the card climbs the number of containers in its config and looks there
 * for the named panel: btn1 uses the sound target and frame, btn2 the sign ones. If the panel is
 * not at that exact depth, nothing happens. A panel that enters an item frame stops all sound
 * before its own presentation is heard, so the tests watch frames, stop counts and playing names
 * together. The faces work apart from this and animate even where no panel exists.
 */
#include "presentation/ItemCard.h"

#include "presentation/CardFace.h"
#include "tests/presentation/PresentationFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace orvid::test {
namespace {

TEST(ItemCard, TablesHoldTenPanelCardsAndTwentyTwoCombinedCards) {
    const auto cards = itemCardTable();
    ASSERT_EQ(cards.size(), 10u);
    std::set<std::pair<int, int>> rows;
    for (const auto& c : cards) {
        EXPECT_EQ(c.soundTarget, "ss");
        EXPECT_EQ(c.signTarget, "vv");
        EXPECT_EQ(c.soundFrame, c.signFrame);
        rows.insert({c.steps, c.soundFrame});
    }
    // Three cards sit one step below their panels and seven sit three steps below. A set drops
    // duplicates, so equality with these ten pairs, together with the table size of ten, proves
    // that no pair occurs twice.
    const std::set<std::pair<int, int>> expected{{1, 2}, {1, 3}, {1, 4}, {3, 2}, {3, 3},
                                                 {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}};
    EXPECT_EQ(rows, expected);

    const auto combined = combinedCardTable();
    ASSERT_EQ(combined.size(), 22u);
    for (int item = 1; item <= 22; ++item) {
        const auto& c = combined[static_cast<std::size_t>(item - 1)];
        // Sound frames run from 4 to 25 and sign frames from 26 to 47, so the two ranges meet
        // without overlapping: item 1 has 4 and 26, item 22 has 25 and 47.
        EXPECT_EQ(c, (ItemCardConfig{4, "sv", "sv", 3 + item, 25 + item})) << "item " << item;
    }
}

TEST(ItemCard, FrameOneHaltsAndRegistersTheSixHandlers) {
    PresentationStage s;
    auto card = s.card();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isPlaying());
    // Numbers appear as text here, so the frames and steps are compared as strings.
    EXPECT_EQ(card->values(), (DisplayObject::Values{{"steps", "1"},
                                                     {"soundTarget", "ss"},
                                                     {"signTarget", "vv"},
                                                     {"soundFrame", "2"},
                                                     {"signFrame", "2"}}));
    auto btn1 = card->childByName("btn1"), btn2 = card->childByName("btn2");
    ASSERT_TRUE(btn1 && btn2);
    EXPECT_TRUE(btn1->hasListener(EventType::RollOver, "pSoundOver"));
    EXPECT_TRUE(btn1->hasListener(EventType::RollOut, "pSoundOut"));
    EXPECT_TRUE(btn1->hasListener(EventType::Click, "pSoundClick"));
    EXPECT_TRUE(btn2->hasListener(EventType::RollOver, "pSignOver"));
    EXPECT_TRUE(btn2->hasListener(EventType::RollOut, "pSignOut"));
    EXPECT_TRUE(btn2->hasListener(EventType::Click, "pSignClick"));
    for (const char* face : {"pSound", "pSign"}) {
        auto clip = card->child<TimelineClip>(face);
        ASSERT_TRUE(clip) << face;
        // The labels s1 and s2 start the roll-over and roll-out animations; a face without them
        // would have nowhere to go on a hover.
        EXPECT_TRUE(clip->frameOf("s1") && clip->frameOf("s2"));
    }
}

struct Click {
    // Also serves as the generated test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    int screen; // 1 topic (ss, vv), 2 bare (none), 3 signs (vv only)
    bool deep;  // the card in the list's content instead of the one on the screen
    ItemCardConfig config;
    const char* button;
    int ssFrame; // expected afterwards, 0: no ss
    int vvFrame; // expected afterwards, 0: no vv
    // True where the tap takes a panel to a new frame, since that entry stops all sound once;
    // false where the target is not found.
    bool stops;
};

// GoogleTest finds this through the namespace of Click, so it has to stay beside the type. Without
// it, a failing case would be printed as raw bytes.
void PrintTo(const Click& t, std::ostream* os) {
    *os << t.name;
}

class CardClick : public ::testing::TestWithParam<Click> {};

TEST_P(CardClick, DrivesExactlyTheTargetAtTheCardsDepth) {
    const Click& c = GetParam();
    // The stage is built from these screens, so the case's config has to be filled in before the
    // constructor call below.
    PanelScreens screens;
    (c.deep ? screens.deepConfig : screens.cardConfig) = c.config;
    PresentationStage s(screens);
    s.goToScreen(c.screen);
    auto card = c.deep ? s.deepCard() : s.card();
    ASSERT_TRUE(card);
    // Read after the screen change, so that only stops caused by the tap itself enter the
    // comparison.
    const int stops = s.stops();
    s.tapButton(*card, c.button);
    // A missing panel is mapped to 0, which no real frame uses because frames count from 1.
    EXPECT_EQ(s.ss() ? s.ss()->currentFrame() : 0, c.ssFrame);
    EXPECT_EQ(s.vv() ? s.vv()->currentFrame() : 0, c.vvFrame);
    EXPECT_EQ(s.stops(), stops + (c.stops ? 1 : 0));
    EXPECT_EQ(s.controller->currentFrame(), c.screen) << "the card never moves the screen";
}

const ItemCardConfig kOneStep{1, "ss", "vv", 3, 3};
const ItemCardConfig kThreeSteps{3, "ss", "vv", 6, 6};

// The first four cases match depth and target. The others show that there is no search and no
// fallback: one step from inside the list ends before the screen, three steps from the screen go
// past it, and on screen 3 btn1 finds no `ss` while btn2 still moves `vv` to frame 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardClick,
    ::testing::Values(Click{"SoundOnScreen", 1, false, kOneStep, "btn1", 3, 1, true},
                      Click{"SignOnScreen", 1, false, kOneStep, "btn2", 1, 3, true},
                      Click{"SoundInList", 1, true, kThreeSteps, "btn1", 6, 1, true},
                      Click{"SignInList", 1, true, kThreeSteps, "btn2", 1, 6, true},
                      Click{"SoundWithoutSs", 3, false, kOneStep, "btn1", 0, 1, false},
                      Click{"SignWithoutSs", 3, false, kOneStep, "btn2", 0, 3, true},
                      Click{"SoundWithoutPanels", 2, false, kOneStep, "btn1", 0, 0, false},
                      Click{"OneStepCardInList", 1, true, kOneStep, "btn1", 1, 1, false},
                      Click{"ThreeStepCardOnScreen", 1, false, kThreeSteps, "btn2", 1, 1, false},
                      Click{"TooManySteps", 1, false, {9, "ss", "vv", 3, 3}, "btn1", 1, 1, false},
                      Click{
                          "TargetNotThere", 1, false, {1, "zz", "vv", 3, 3}, "btn1", 1, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ItemCard, SecondTapOnTheShownFrameNeitherRestartsNorSilences) {
    PresentationStage s;
    s.tapButton(*s.card(), "btn1");
    auto clip = PresentationStage::clipOf(*s.ss());
    // Four ticks bring the clip from frame 1 to 5, so a restart would be seen as frame 1.
    s.ticks(4);
    const int stops = s.stops();
    s.tapButton(*s.card(), "btn1");
    EXPECT_EQ(PresentationStage::clipOf(*s.ss()), clip);
    EXPECT_EQ(clip->currentFrame(), 5);
    EXPECT_EQ(s.stops(), stops);
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(1)});
}

TEST(ItemCard, TapAfterThePresentationEndedStartsItAnew) {
    PresentationStage s; // ss frame 2: E 10
    s.tapButton(*s.card(), "btn1");
    // The clip runs from frame 1 to 10, so the ninth tick ends it and returns the panel to rest.
    // The same tap then counts as a real frame change again.
    s.ticks(9);
    ASSERT_EQ(s.ss()->currentFrame(), 1);
    s.tapButton(*s.card(), "btn1");
    EXPECT_EQ(s.ss()->currentFrame(), 2);
    ASSERT_TRUE(PresentationStage::clipOf(*s.ss()));
    EXPECT_EQ(PresentationStage::clipOf(*s.ss())->currentFrame(), 1);
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(1)});
}

TEST(ItemCard, SoundThenSignOfOneCard) {
    PresentationStage s; // ss frame 2: clip 1 (E 10); vv frame 2: clip 6 (E 80)
    s.tapButton(*s.card(), "btn1");
    s.ticks(2);
    s.tapButton(*s.card(), "btn2");
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(6)}) << "vv's entry silenced ss";
    EXPECT_EQ(s.ss()->currentFrame(), 2) << "ss is not touched";
    // With the two ticks before, the clip has had eight and stands on frame 9, one short of its
    // end. The next tick reaches 10, and the return of `ss` stops the sound of `vv` too, though
    // `vv` keeps its frame.
    s.ticks(6);
    ASSERT_EQ(s.ss()->currentFrame(), 2);
    s.ticks(1);
    ASSERT_EQ(s.ss()->currentFrame(), 1) << "ss's presentation reached its end";
    EXPECT_TRUE(s.playing().empty()) << "ss's return silenced vv";
    EXPECT_EQ(s.vv()->currentFrame(), 2);
}

TEST(ItemCard, SoundButtonsOfTwoCardsSwitchItems) {
    PresentationStage s; // card: frame 2; deep card: frame 4
    s.tapButton(*s.card(), "btn1");
    // Both cards name the same `ss`, one from one step below and one from three, so the second tap
    // replaces clip 1 with clip 3.
    s.tapButton(*s.deepCard(), "btn1");
    EXPECT_EQ(s.ss()->currentFrame(), 4);
    EXPECT_EQ(s.playing(), std::vector<std::string>{soundOf(3)});
    s.tapButton(*s.card(), "btn2");
    EXPECT_EQ(s.ss()->currentFrame(), 4);
    EXPECT_EQ(s.vv()->currentFrame(), 2);
}

TEST(ItemCard, FacesRestartTheirAnimationOnEachHover) {
    PresentationStage s;
    auto card = s.card();
    auto face = card->child<CardFace>("pSound");
    auto btn1 = card->childByName("btn1");
    s.ticks(5);
    EXPECT_EQ(face->currentFrame(), 1) << "rests before the first hover";
    s.ts.stage.deliver(EventType::RollOver, *btn1);
    EXPECT_EQ(face->currentFrame(), CardFace::rollOverFrame);
    // Moves the face off its first hover frame, so that the second roll-over can be told from one
    // that is ignored.
    s.ticks(3);
    s.ts.stage.deliver(EventType::RollOver, *btn1);
    EXPECT_EQ(face->currentFrame(), CardFace::rollOverFrame) << "a roll-over starts again at s1";
    // Long enough for the animation to run out and halt; the exact length is not tested here.
    s.ticks(20);
    EXPECT_EQ(face->currentFrame(), CardFace::hoverRestFrame);
    EXPECT_FALSE(face->isPlaying());

    s.tapButton(*card, "btn1");
    EXPECT_EQ(face->currentFrame(), CardFace::hoverRestFrame) << "a click leaves the face alone";
    s.ts.stage.deliver(EventType::RollOut, *btn1);
    EXPECT_EQ(face->currentFrame(), CardFace::rollOutFrame);
    s.ticks(20);
    EXPECT_EQ(face->currentFrame(), 1);
    EXPECT_FALSE(face->isPlaying());

    // A roll-out without a roll-over before it plays its animation too; the other face stays.
    auto sign = card->child<CardFace>("pSign");
    s.ts.stage.deliver(EventType::RollOut, *card->childByName("btn2"));
    EXPECT_EQ(sign->currentFrame(), CardFace::rollOutFrame);
    EXPECT_EQ(face->currentFrame(), 1);
}

TEST(ItemCard, FacesAnimateWhereTheButtonsDoNothing) {
    PresentationStage s;
    // Screen 2 has neither panel, so a tap would do nothing, yet the hover must still reach the
    // face.
    s.goToScreen(2);
    auto card = s.card();
    s.ts.stage.deliver(EventType::RollOver, *card->childByName("btn2"));
    EXPECT_EQ(card->child<CardFace>("pSign")->currentFrame(), CardFace::rollOverFrame);
}

// What a face draws tells its frames apart: the hover animation is seen.
class ColourLog final : public Painter {
public:
    void fillRect(const Rect&, Color c, double) override { colours.insert(key(c)); }
    void strokeRect(const Rect&, Color c, double, double) override { colours.insert(key(c)); }
    void fillEllipse(const Rect&, Color c) override { colours.insert(key(c)); }
    void line(double, double, double, double, Color c, double) override { colours.insert(key(c)); }
    void text(const Rect&, std::string_view, double, Color c, TextAlign, bool) override {
        colours.insert(key(c));
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::set<unsigned> colours;

private:
    // Packs the three channels into one number, so that red 1, green 2, blue 3 gives 0x010203.
    // Equal colours share a key, whichever call drew them.
    static unsigned key(Color c) { return (c.r << 16) | (c.g << 8) | c.b; }
};

TEST(ItemCard, FaceLookChangesOverTheHoverAnimation) {
    PresentationStage s;
    auto face = s.card()->child<CardFace>("pSound");
    ColourLog rest, hover;
    // The resting picture has to be taken first, as the same face is then moved to its hover
    // frame.
    face->paint(rest, face->globalBounds());
    face->gotoAndStop(CardFace::hoverRestFrame);
    face->paint(hover, face->globalBounds());
    EXPECT_NE(rest.colours, hover.colours);
}

} // namespace
} // namespace orvid::test
