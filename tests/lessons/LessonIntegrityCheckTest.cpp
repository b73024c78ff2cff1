/*
 * Checks that a lesson's content passes only against the SHA-256 digest recorded for it. The first
 * test pins the digest function to known results; the others take their references from that
 * function and so rely on it. One form of the check receives the reference directly, the other
 * looks it up in the settings by file name.
 */
#include "lessons/LessonIntegrityCheck.h"

#include "platform/services/FileStore.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(LessonIntegrityCheck, Sha256OfKnownInputs) {
    EXPECT_EQ(LessonIntegrityCheck::sha256Hex(bytes("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(LessonIntegrityCheck::sha256Hex(bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(LessonIntegrityCheck, PassesOnlyTheExactFileOfItsReference) {
    const Bytes lesson = bytes("FWS lesson movie bytes");
    const std::string ref = LessonIntegrityCheck::sha256Hex(lesson);
    Bytes changed = lesson;
    // Flips one bit and keeps the length: the letter e at index 5, 0x65, becomes d, 0x64. A
    // comparison of sizes would not notice.
    changed[5] ^= 1;
    Bytes longer = lesson;
    longer.push_back(0);
    std::string upper = ref;
    for (auto& c : upper) {
        // toupper needs a value in the range of unsigned char, and a plain char may be negative.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    struct Case {
        const char* what;
        Bytes content;
        // No value means that no digest is given for the content, which must fail just as a wrong
        // one does.
        std::optional<std::string> reference;
        bool passes;
    };
    const Case cases[] = {
        {"the file itself", lesson, ref, true},
        {"reference in upper case", lesson, upper, true},
        {"one bit changed", changed, ref, false},
        {"cut short", Bytes(lesson.begin(), lesson.end() - 1), ref, false},
        {"one byte longer", longer, ref, false},
        {"empty", Bytes{}, ref, false},
        {"another lesson's file", bytes("another lesson"), ref, false},
        {"no reference", lesson, std::nullopt, false},
        {"malformed reference", lesson, ref.substr(1), false},
        {"reference not hex", lesson, std::string(64, 'g'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LessonIntegrityCheck::passes(c.content, c.reference), c.passes) << c.what;
    }
}

TEST(LessonIntegrityCheck, LooksUpTheReferenceByFileName) {
    const Bytes lesson = bytes("lesson");
    AppSettings settings;
    settings.lessonIntegrityReferences["Deaf_L01_S.swf"] = LessonIntegrityCheck::sha256Hex(lesson);
    EXPECT_TRUE(LessonIntegrityCheck::passes(lesson, "Deaf_L01_S.swf", settings));
    // The bytes are the same, but this name has no entry, so the file is refused.
    EXPECT_FALSE(LessonIntegrityCheck::passes(lesson, "Deaf_L01_V.swf", settings));
}

} // namespace
} // namespace orvid
