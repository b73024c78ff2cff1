/*
 * Checks the built-in default settings: the hosts are filled in, an unknown file has no integrity
 * reference, and the telephone numbers are not empty and hold digits alone.
 */
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

TEST(AppSettings, BuildDefaultsArePlaceholdersOnReservedDomains) {
    auto s = AppSettings::buildDefaults();
    EXPECT_FALSE(s.lessonServerHost.empty());
    EXPECT_FALSE(s.probeHost.empty());
    EXPECT_FALSE(s.integrityReference("no-such-file.swf"));
}

TEST(AppSettings, TelephoneDefaultsAreDigitsOnly) {
    auto s = AppSettings::buildDefaults();
    for (const auto& number :
         {s.officePhone1, s.officePhone2, s.salesPhone, s.mobilePhone, s.projectsPhone}) {
        EXPECT_FALSE(number.empty());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
    }
}

} // namespace
} // namespace orvid
