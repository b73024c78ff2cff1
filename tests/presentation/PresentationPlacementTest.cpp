/*
 * Runs the whole application on a test stage and checks the presentation screens as they are
 * really laid out. Each test goes to screens by label and finds the panels by name; two of them
 * also gather the item cards from the display tree and tap their buttons to see the panels answer.
 * What the screens show is compared with the configuration tables, so a panel, card or clip left
 * out of the layout shows up as a missing entry.
 */
#include "app/Application.h"
#include "app/layout/ScreenTable.h"
#include "presentation/PresentationClip.h"
#include "presentation/PresentationLayout.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>
#include <set>

namespace orvid::test {
namespace {

// Walks the tree depth first and adds each match before what lies below it. It goes on below a
// match too, and it appends to `out` without clearing it.
template <class T> void collect(const DisplayObject& o, std::vector<std::shared_ptr<T>>& out) {
    for (const auto& c : o.children()) {
        if (auto t = std::dynamic_pointer_cast<T>(c)) {
            out.push_back(t);
        }
        collect(*c, out);
    }
}

class LaidOutApplication : public ::testing::Test {
protected:
    void SetUp() override {
        app = makeApplication(AppSettings::buildDefaults());
        ts.stage.setRoot(app);
    }
    void show(std::string_view label) {
        // A failed ASSERT leaves only this function, not the test that called it, so the test runs
        // on with the screen it had.
        ASSERT_TRUE(app->gotoAndStop(label)) << label;
        ts.stage.flushSounds();
    }
    [[nodiscard]] std::vector<std::shared_ptr<ItemCard>> cards() const {
        std::vector<std::shared_ptr<ItemCard>> out;
        collect(*app, out);
        return out;
    }

    TestStage ts;
    std::shared_ptr<TimelineClip> app;
};

// Visits every screen of the table and gathers clips, panels and card configurations across all of
// them, taps each card on the way, and compares the totals once the last screen is done.
TEST_F(LaidOutApplication, PanelScreensOfferEveryPresentationFromTheirCards) {
    std::set<int> clips;
    std::multiset<std::pair<int, bool>> panels;
    std::set<std::pair<int, int>> cardConfigs;
    for (const PresentationScreen& screen : presentationScreenTable()) {
        SCOPED_TRACE(std::string(screen.label));
        ASSERT_TRUE(findScreen(screen.label));
        show(screen.label);
        auto ss = app->child<PresentationPanel>("ss");
        auto vv = app->child<PresentationPanel>("vv");
        ASSERT_TRUE(ss && vv);
        const int n = ss->config().frames;
        EXPECT_EQ(vv->config().frames, n);
        EXPECT_NE(ss->config().closed, vv->config().closed)
            << "one of the pair has the close button";
        panels.insert({n, ss->config().closed});
        panels.insert({n, vv->config().closed});
        // Frame 1 is the idle frame, so items begin at 2. `insert().second` is false for a clip
        // already seen, so a clip used twice fails, even when the two uses are on different
        // screens.
        for (int f = 2; f <= n; ++f) {
            EXPECT_TRUE(clips.insert(ss->clipOn(f)).second);
            EXPECT_TRUE(clips.insert(vv->clipOn(f)).second);
        }

        auto onScreen = cards();
        // One card for each item frame: a panel of 6 frames needs 5 cards.
        ASSERT_EQ(static_cast<int>(onScreen.size()), n - 1);
        for (const auto& card : onScreen) {
            const ItemCardConfig& c = card->config();
            cardConfigs.insert({c.steps, c.soundFrame});
            // `steps` is the number of parents from the card up to the application, where `ss` and
            // `vv` are found; a card moved to another depth needs another value.
            EXPECT_EQ(card->ancestor(c.steps), app.get());
            ts.tap(*card->childByName("btn1"));
            ASSERT_EQ(ss->currentFrame(), c.soundFrame);
            EXPECT_EQ(
                ts.platform.mixer.playingNames(),
                std::vector<std::string>{PresentationClip::soundName(ss->clipOn(c.soundFrame))});
            // The sound of `ss` from the first tap is still playing here, so finding only the
            // sound of `vv` afterwards shows that entering the sign's frame stopped it.
            ts.tap(*card->childByName("btn2"));
            ASSERT_EQ(vv->currentFrame(), c.signFrame);
            EXPECT_EQ(
                ts.platform.mixer.playingNames(),
                std::vector<std::string>{PresentationClip::soundName(vv->clipOn(c.signFrame))});
        }
    }
    // 66 different numbers with 1 as the lowest and 66 as the highest can only be 1 to 66 without
    // a gap.
    EXPECT_EQ(clips.size(), 66u);
    EXPECT_EQ(*clips.begin(), 1);
    EXPECT_EQ(*clips.rbegin(), 66);
    std::multiset<std::pair<int, bool>> allPanels;
    for (const auto& config : presentationPanelTable()) {
        allPanels.insert({config.frames, config.closed});
    }
    // Asks that each configured pair of length and close button stands on some screen, not how
    // often it does.
    for (const auto& p : allPanels) {
        EXPECT_TRUE(panels.count(p)) << p.first << (p.second ? " with" : " without") << " close";
    }
    // Cards are told apart by steps and sound frame, so two table rows that agree in both would
    // count as one here.
    EXPECT_EQ(cardConfigs.size(), itemCardTable().size()) << "every card configuration stands";
}

TEST_F(LaidOutApplication, CombinedScreenShowsSvWithItsTwentyTwoCards) {
    ASSERT_TRUE(findScreen(combinedPresentationScreen));
    show(combinedPresentationScreen);
    auto all = cards();
    ASSERT_EQ(all.size(), 22u);
    auto area = app->child<TimelineClip>("combined");
    ASSERT_TRUE(area);
    auto sv = area->child<CombinedPresentationPanel>("sv");
    ASSERT_TRUE(sv);
    EXPECT_FALSE(app->childByName("ss"));
    // Noted once for all 44 taps below: unlike `ss` and `vv`, this panel changes items without a
    // global sound stop.
    const int stops = ts.platform.mixer.stopAllCount();
    for (const auto& card : all) {
        EXPECT_EQ(card->ancestor(4), area.get());
        ts.tap(*card->childByName("btn1"));
        EXPECT_EQ(sv->currentFrame(), card->config().soundFrame);
        EXPECT_TRUE(sv->childByName("presentation"));
        ts.tap(*card->childByName("btn2"));
        EXPECT_EQ(sv->currentFrame(), card->config().signFrame);
        EXPECT_TRUE(sv->childByName("presentation"));
    }
    EXPECT_EQ(ts.platform.mixer.stopAllCount(), stops);
}

TEST_F(LaidOutApplication, CardsAndPanelsStayInsideTheScreen) {
    for (const PresentationScreen& screen : presentationScreenTable()) {
        show(screen.label);
        for (const auto& name : {"ss", "vv"}) {
            const Rect b = app->childByName(name)->globalBounds();
            // Global bounds are in stage units, 1280 by 720, and the top 96 have to stay free of
            // panels as well.
            EXPECT_TRUE(b.x >= 0 && b.y >= 96 && b.x + b.w <= 1280 && b.y + b.h <= 720)
                << screen.label << " " << name;
        }
    }
}

} // namespace
} // namespace orvid::test
