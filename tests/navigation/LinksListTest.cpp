/*
 * Checks that the list registers its twenty-one buttons in a fixed order and that a tap on each
 * opens one address. Both tests work out the expected address from the button's number through one
 * helper: 1 and 4 have addresses of their own, and the others share the social page.
 */
#include "navigation/LinksList.h"

#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::TestStage;

AppSettings linkSettings() {
    AppSettings s;
    s.siblingAppStoreUrl = "https://store.example.net/sibling";
    s.socialPageUrl = "https://social.example.net/maker";
    s.extensionStoreUrl = "https://extensions.example.net/helper";
    return s;
}

std::string expectedAddress(int n) {
    const auto s = linkSettings();
    return n == 1 ? s.siblingAppStoreUrl : n == 4 ? s.extensionStoreUrl : s.socialPageUrl;
}

TEST(LinksList, TwentyOneButtonsRegisteredWithWeb4Last) {
    auto entries = LinksList::entries(linkSettings());
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(LinksList::buttonCount));
    std::vector<std::string> order;
    for (const auto& e : entries) {
        order.push_back(e.button);
        // The digits after the three letters of "web" are the number, so web12 gives 12.
        const int n = std::stoi(e.button.substr(3));
        EXPECT_EQ(e.handler, n == 1 ? "web1Fun" : n == 4 ? "web4Fun" : "web2Fun") << e.button;
        EXPECT_EQ(e.address, expectedAddress(n)) << e.button;
    }
    std::vector<std::string> expected = {"web1", "web2", "web3"};
    // web4 is left out of this run and appended last: 3 + 17 + 1 makes the 21 names.
    for (int n = 5; n <= 21; ++n) {
        expected.push_back("web" + std::to_string(n));
    }
    expected.push_back("web4");
    EXPECT_EQ(order, expected);
}

TEST(LinksList, EachOfTheTwentyOneLinksOpensItsAddressOncePerTap) {
    TestStage t;
    auto list = make<LinksList>(linkSettings());
    t.stage.setRoot(list);
    t.ticks(3);
    for (int n = 1; n <= LinksList::buttonCount; ++n) {
        auto button = list->childByName("web" + std::to_string(n));
        ASSERT_TRUE(button) << n;
        t.tap(*button);
        // After tap n exactly n addresses must have been opened, so a tap that opens none or two
        // stops the test there.
        ASSERT_EQ(t.platform.system.urls().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(t.platform.system.urls().back(), expectedAddress(n)) << "web" << n;
    }
}

} // namespace
} // namespace orvid
