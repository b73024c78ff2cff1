#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

TEST(AppSettings, ManifestLinesInSha256sumFormatAreRead) {
    const std::string a(64, 'a'), b = std::string(63, 'B') + "c";
    auto refs =
        parseSha256Manifest(a + "  Deaf_L01_S.swf\n" + b + " *brief_V.swf\r\n" + "not a line\n" +
                            std::string(64, 'z') + "  bad.swf\n" + a + "  ../escape.swf\n");
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs.at("Deaf_L01_S.swf"), a);
    EXPECT_EQ(refs.at("brief_V.swf"), std::string(63, 'b') + "c");
}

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
