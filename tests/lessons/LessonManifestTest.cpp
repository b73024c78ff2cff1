/*
 * Exercises the parser that turns lines of digests and paths into a map from file name to digest.
 * It gives either a manifest or no value and an error text, so one unreadable line rejects the
 * whole input.
 */
#include "lessons/LessonManifest.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

const std::string a(64, 'a');
// Sixty-three capitals and a small letter make 64 digits of mixed case, so the result shows that
// digests are stored in lower case.
const std::string B = std::string(63, 'B') + "c";

TEST(LessonManifest, ReadsWhatSha256sumWritesWithTheLastPartOfEachPathAsTheName) {
    std::string error;
    auto m = LessonManifest::parse(
        a + "  Deaf_L01_S.swf\n" + B + " *brief_V.swf\r\n\n" + a + "  ./Deaf_L03_S.swf\n" + a +
            "  swfs/Orvid_Public_Download/Blind_L01_V.swf\n" + a + "  /srv/lessons/notes.txt\n" +
            "\\" + a + "  odd\\\\name\\nhere.swf\n",
        error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->references.size(), 6u);
    EXPECT_EQ(m->references.at("Deaf_L01_S.swf"), a);
    EXPECT_EQ(m->references.at("brief_V.swf"), std::string(63, 'b') + "c");
    EXPECT_EQ(m->references.at("Deaf_L03_S.swf"), a);
    EXPECT_EQ(m->references.at("Blind_L01_V.swf"), a);
    // A backslash before the digest marks an escaped name: two backslashes stand for one, and a
    // backslash with n for a line break.
    EXPECT_EQ(m->references.count("odd\\name\nhere.swf"), 1u);
    // The text file and the escaped name are among the six references but do not count towards the
    // catalogue.
    EXPECT_EQ(m->catalogueFiles(), 4u);
}

TEST(LessonManifest, ALineItCannotReadIsAnError) {
    const std::string cases[] = {
        "not a line\n",
        std::string(64, 'z') + "  bad.swf\n",
        std::string(63, 'a') + "  short.swf\n",
        a + " Deaf_L01_S.swf\n",                               // one space and no mode
        a + "  \n",                                            // no name
        a + "  swfs/\n",                                       // a folder's path
        a + "  Deaf_L01_S.swf\n" + B + "  x/Deaf_L01_S.swf\n", // two digests for one name
        "SHA256 (Deaf_L01_S.swf) = " + a + "\n",
    };
    for (const auto& text : cases) {
        std::string error;
        EXPECT_FALSE(LessonManifest::parse(text, error)) << text;
        // Searching backwards from position 0 can match only there, which makes this a test of the
        // prefix.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
    std::string error;
    auto same = LessonManifest::parse(a + "  Deaf_L01_S.swf\n" + a + "  ./Deaf_L01_S.swf\n", error);
    ASSERT_TRUE(same) << "the same digest twice is no conflict";
    auto none = LessonManifest::parse(a + "  other.swf\n", error);
    ASSERT_TRUE(none);
    // A name outside the catalogue is no error; it is just not counted.
    EXPECT_EQ(none->catalogueFiles(), 0u);
}

} // namespace
} // namespace orvid
