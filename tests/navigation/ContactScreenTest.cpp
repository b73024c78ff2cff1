/*
 * Checks which address each contact button opens and which pointer event sets it off. The fixture
 * shows the screen on frame 1 of a two-frame controller, turns a pair of button names into a
 * press, a move and a release at their centres, and reads the opened addresses from the test
 * platform. One table of pairs gives the registration order, the expected addresses and the
 * buttons to tap, so the order of its rows matters.
 */
#include "navigation/ContactScreen.h"

#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::TestStage;

// No two values are alike, so a button wired to the wrong setting cannot pass by chance.
AppSettings contactSettings() {
    AppSettings s;
    s.officeMapUrl = "https://maps.example.com/?q=office";
    s.officePhone1 = "5550101";
    s.officePhone2 = "5550102";
    s.salesPhone = "5550103";
    s.marketingMail = "marketing@example.com";
    s.salesMail = "sales@example.com";
    s.mobilePhone = "5550104";
    s.projectsPhone = "5550105";
    s.makerSiteUrl = "http://www.example.com/";
    s.lessonServerHost = "lessons.example.org:8080";
    return s;
}

const std::vector<std::pair<std::string, std::string>> kExpected = {
    {"address", "https://maps.example.com/?q=office"},
    {"tele1", "tel:5550101"},
    {"tele2", "tel:5550102"},
    {"sales", "tel:5550103"},
    {"mail1", "mailto:marketing@example.com"},
    {"mail2", "mailto:sales@example.com"},
    {"mob", "tel:5550104"},
    {"project", "tel:5550105"},
    {"web", "http://www.example.com/"},
    {"deaf", "http://lessons.example.org:8080/nuvisk/"},
};

/// The contact screen on the first of two screens of a controller, as the application shows it.
struct ContactFixture {
    TestStage t;
    std::shared_ptr<TimelineClip> controller = make<TimelineClip>(2);

    ContactFixture() {
        controller->setScript(1, [c = controller.get()] { c->halt(); });
        controller->setScript(2, [c = controller.get()] { c->halt(); });
        controller->place("ContactUS", 1, 1, [] {
            auto screen = make<ContactScreen>(contactSettings());
            screen->setPosition(120, 80);
            return screen;
        });
        t.stage.setRoot(controller);
    }
    // Looked up on each call, because leaving frame 1 drops the screen and coming back makes
    // another one.
    [[nodiscard]] std::shared_ptr<ContactScreen> screen() const {
        return controller->child<ContactScreen>("ContactUS");
    }
    [[nodiscard]] std::pair<double, double> centre(const std::string& button) const {
        Rect r = screen()->childByName(button)->globalBounds();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    /// A press at one place and a release at another; "" is a spot beside every button.
    void gesture(const std::string& from, const std::string& to) {
        auto at = [this](const std::string& b) {
            // The spot 10, 10 lies above and to the left of the screen's position at 120, 80.
            return b.empty() ? std::pair{10.0, 10.0} : centre(b);
        };
        auto [x0, y0] = at(from);
        auto [x1, y1] = at(to);
        t.stage.pointerDown(x0, y0);
        t.stage.pointerMove(x1, y1);
        t.stage.pointerUp(x1, y1);
    }
    [[nodiscard]] const std::vector<std::string>& urls() const { return t.platform.system.urls(); }
};

TEST(ContactScreen, TheTenButtonsAreRegisteredInOrderWithTheirBuiltAddresses) {
    auto entries = ContactScreen::entries(contactSettings());
    ASSERT_EQ(entries.size(), kExpected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].button, kExpected[i].first);
        EXPECT_EQ(entries[i].address, kExpected[i].second);
        // Indexes 1 to 7 run from tele1 to project and act on Release; address at 0, web at 8 and
        // deaf at 9 act on Click.
        const bool onRelease = i >= 1 && i <= 7;
        EXPECT_EQ(entries[i].acts, onRelease ? EventType::Release : EventType::Click)
            << entries[i].button;
    }
    ContactFixture f;
    EXPECT_EQ(f.screen()->values(), kExpected);
}

TEST(ContactScreen, ReleaseOverButtonsActWhereTheyAreLiftedAndClickButtonsOnlyOnAClick) {
    struct Case {
        std::string from, to;
        std::vector<std::string> opened;
    };
    // For a Release button only the place of lifting counts: from mob to tele1 opens tele1's
    // number. A Click button needs the press on itself too, so lifting over web after a press
    // beside it opens nothing.
    const std::vector<Case> cases = {
        {"", "tele1", {"tel:5550101"}},
        {"mob", "tele1", {"tel:5550101"}},
        {"tele1", "", {}},
        {"address", "", {}},
        {"", "web", {}},
        {"deaf", "deaf", {"http://lessons.example.org:8080/nuvisk/"}},
        {"", "mail2", {"mailto:sales@example.com"}},
    };
    for (const Case& c : cases) {
        ContactFixture f;
        f.gesture(c.from, c.to);
        EXPECT_EQ(f.urls(), c.opened) << "'" << c.from << "' to '" << c.to << "'";
    }
}

TEST(ContactScreen, EveryButtonOpensItsAddressDuringTheOpeningAnimationAndAtRest) {
    ContactFixture f;
    // A sound already playing lets the last check show that opening addresses does not stop it.
    f.t.platform.mixer.play(synthesizeMelody("music", {440.0}, 60000));
    std::vector<std::string> expected;
    for (const auto& [button, address] : kExpected) {
        f.t.ticks(1); // frames 2 to 11: still opening
        ASSERT_LT(f.screen()->currentFrame(), ContactScreen::restFrame);
        f.gesture(button, button);
        // The list grows by one per tap, so a tap that opens an address twice fails at that
        // button.
        expected.push_back(address);
        EXPECT_EQ(f.urls(), expected) << button;
    }
    // The screen is on frame 11 by now, so this many ticks would overrun the resting frame by 11
    // if it did not halt there.
    f.t.ticks(ContactScreen::restFrame); // well past frame 34
    EXPECT_EQ(f.screen()->currentFrame(), ContactScreen::restFrame);
    EXPECT_FALSE(f.screen()->isPlaying());
    for (const auto& [button, address] : kExpected) {
        f.gesture(button, button);
        expected.push_back(address);
    }
    EXPECT_EQ(f.urls(), expected);
    EXPECT_EQ(f.controller->currentFrame(), 1) << "opening an address changes no screen";
    EXPECT_EQ(f.t.platform.mixer.playingNames(), std::vector<std::string>{"music"});
}

TEST(ContactScreen, ComingBackPlaysTheOpeningAgainAndATapStillOpensOneAddress) {
    ContactFixture f;
    f.t.ticks(40);
    f.controller->gotoAndStop(2);
    f.controller->gotoAndStop(1);
    EXPECT_EQ(f.screen()->currentFrame(), 1);
    // From frame 1 this ends on restFrame - 1, so the tap below still falls within the second
    // opening.
    f.t.ticks(ContactScreen::restFrame - 2);
    EXPECT_EQ(f.screen()->currentFrame(), ContactScreen::restFrame - 1);
    f.gesture("sales", "sales");
    EXPECT_EQ(f.urls(), std::vector<std::string>{"tel:5550103"});
}

} // namespace
} // namespace orvid
