/*
 * Drives the application on a headless stage through its contact, brief and DeafAdvices screens,
 * using pointer events and ticks. Each test builds its own App, shows a label, finds objects by
 * name or type and compares their bounds, their frames or the addresses handed to the platform.
 * Expected addresses are put together from the same settings the application received, so the
 * tests follow the values of the build.
 */
#include "app/Application.h"
#include "app/ScreenController.h"
#include "navigation/ContactScreen.h"
#include "navigation/LinksList.h"
#include "navigation/ScrollList.h"
#include "navigation/SlideSequence.h"
#include "platform/controls/TouchScrollArea.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::TestStage;

/// The application on a headless stage with the settings it was built with.
struct App {
    TestStage t;
    // Must stand before root, whose initializer reads it: members are initialized in the order
    // they are declared.
    AppSettings settings = AppSettings::buildDefaults();
    std::shared_ptr<TimelineClip> root = makeApplication(settings);

    App() {
        t.stage.setRoot(root);
        t.ticks(1);
    }
    void show(const char* label) {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(root->gotoAndStop(label)) << label;
        t.ticks(1);
    }
    void tapAt(const Rect& r) {
        // Press and release hit the same centre with no tick between: a box at (100, 200) of 60 x
        // 40 is tapped at (130, 220).
        t.stage.pointerDown(r.x + r.w / 2, r.y + r.h / 2);
        t.stage.pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    }
    [[nodiscard]] const std::vector<std::string>& urls() const { return t.platform.system.urls(); }
};

TEST(ContactLayout, ContactUsShowsTheContactScreenBesideTheListOfLinks) {
    App app;
    app.show("Contact_US");
    auto controller = std::dynamic_pointer_cast<ScreenController>(app.root);
    ASSERT_TRUE(controller);
    auto contact = std::dynamic_pointer_cast<ContactScreen>(controller->ContactUS());
    ASSERT_TRUE(contact);
    EXPECT_GE(contact->totalFrames(), ContactScreen::restFrame);
    auto list = app.root->child<ScrollList>("LinksScroll");
    ASSERT_TRUE(list);
    auto links = std::dynamic_pointer_cast<LinksList>(list->vertical());
    ASSERT_TRUE(links);
    EXPECT_EQ(list->area()->content(), links);
    EXPECT_FALSE(contact->globalBounds().intersect(list->globalBounds()).w > 0)
        << "the two stand side by side";
}

TEST(ContactLayout, TheContactButtonsOpenTheAddressesBuiltFromTheSettings) {
    App app;
    app.show("Contact_US");
    auto contact = app.root->childByName("ContactUS");
    auto bounds = [&](const char* b) { return contact->childByName(b)->globalBounds(); };
    const Rect tele1 = bounds("tele1");
    // Only the release lands on tele1, yet its tel: address is expected below: the button acts on
    // the release even when the press began beside it.
    app.t.stage.pointerDown(tele1.x - 30, tele1.y - 30); // beside the button
    app.t.stage.pointerUp(tele1.x + 20, tele1.y + 20);
    // The reverse case: pressed inside and released outside, this button adds nothing to the
    // expected list.
    const Rect address = bounds("address");
    app.t.stage.pointerDown(address.x + 20, address.y + 20);
    app.t.stage.pointerUp(address.x - 30, address.y - 30);
    app.t.ticks(40);
    app.tapAt(bounds("mail1"));
    app.tapAt(bounds("deaf"));
    const auto& s = app.settings;
    // The full list is compared, so an extra, missing or reordered address fails as well.
    EXPECT_EQ(app.urls(),
              (std::vector<std::string>{"tel:" + s.officePhone1, "mailto:" + s.marketingMail,
                                        "http://" + s.lessonServerHost + "/nuvisk/"}));
    EXPECT_EQ(app.root->currentLabel(), "Contact_US");
}

TEST(ContactLayout, EachLinkOpensItsAddressOnceScrolledIntoView) {
    App app;
    app.show("Contact_US");
    auto list = app.root->child<ScrollList>("LinksScroll");
    const Rect window = list->globalBounds();
    for (int n = 1; n <= LinksList::buttonCount; ++n) {
        auto button = list->vertical()->childByName("web" + std::to_string(n));
        ASSERT_TRUE(button);
        // Drags until the button's lower edge is within the window; the guard ends the loop after
        // ten drags if the list does not move far enough.
        for (int guard = 0;
             guard < 10 && button->globalBounds().y + button->height() > window.y + window.h;
             ++guard) {
            // Drag the list up, hold still, let go: no momentum.
            const double x = window.x + window.w / 2, y = window.y + window.h - 40;
            app.t.stage.pointerDown(x, y);
            app.t.stage.pointerMove(x, y - 300);
            app.t.ticks(4);
            app.t.stage.pointerUp(x, y - 300);
            app.t.ticks(30);
        }
        app.tapAt(button->globalBounds().intersect(window));
        ASSERT_EQ(app.urls().size(), static_cast<std::size_t>(n)) << "web" << n;
        const auto& s = app.settings;
        EXPECT_EQ(app.urls().back(), n == 1   ? s.siblingAppStoreUrl
                                     : n == 4 ? s.extensionStoreUrl
                                              : s.socialPageUrl)
            << "web" << n;
    }
    // Content moved up has a negative scroll position, so the test also fails if no drag was
    // needed to reach the links.
    EXPECT_LT(list->area()->scrollY(), 0);
}

TEST(ContactLayout, ScrolledToItsEndTheListShowsItsLastLinkWhole) {
    App app;
    app.show("Contact_US");
    auto list = app.root->child<ScrollList>("LinksScroll");
    const Rect window = list->globalBounds();
    const double x = window.x + window.w / 2;
    // Each drag covers the window's height less 40 px; the ticks after it let the list come to
    // rest, also when it is already at its end.
    for (int i = 0; i < 8; ++i) {
        app.t.stage.pointerDown(x, window.y + window.h - 20);
        app.t.stage.pointerMove(x, window.y + 20);
        app.t.ticks(4);
        app.t.stage.pointerUp(x, window.y + 20);
        app.t.ticks(60);
    }
    // web1 has moved with the list, so its place at rest is first.y less scrollY. With scrollY at
    // -500 and web1 now 490 px above the window's top, the upper margin was 10 px, and the last
    // link must end 10 px above the window's lower edge.
    const Rect first = list->vertical()->childByName("web1")->globalBounds();
    const Rect last = list->vertical()->childByName("web21")->globalBounds();
    EXPECT_LE(last.y + last.h, window.y + window.h);
    // The margin below the last link matches the one above the first at the top.
    EXPECT_EQ(window.y + window.h - (last.y + last.h),
              first.y - (window.y + list->area()->scrollY()));
}

TEST(ContactLayout, BriefPagesSequenceAAndAnAdvicesScreenTurnsBOnByItself) {
    App app;
    app.show("brief");
    auto a = app.root->child<SlideSequence>("slidesA");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->preFrame(), 69);
    app.tapAt(a->childByName("nextt")->globalBounds());
    EXPECT_EQ(a->currentFrame(), 2);

    // Goes to the screen directly because show() would add a tick of its own: the sequence must
    // still be on frame 1 after 118 ticks and turn on the 119th.
    ASSERT_TRUE(app.root->gotoAndStop("DeafAdvices"));
    auto b = app.root->child<SlideSequence>("slidesB");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->preFrame(), 5);
    app.t.ticks(118);
    EXPECT_EQ(b->currentFrame(), 1);
    app.t.ticks(1);
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_EQ(app.root->currentLabel(), "DeafAdvices");
}

} // namespace
} // namespace orvid
