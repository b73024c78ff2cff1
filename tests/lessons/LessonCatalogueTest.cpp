/*
 * Checks the fixed list of lesson files, the paths and addresses derived from their names, and the
 * panels that place them on screens. The catalogue supplies base names, LessonLocations turns a
 * name into a file name, a write path, two look-up paths and a server address, and
 * lessonPlacements builds the download panels per screen. The placement test ties these together
 * by asking each panel for its base name and counting where each catalogue name appears. No file
 * is read or written here and no request is sent.
 */
#include "lessons/LessonCatalogue.h"

#include "app/layout/LessonPlacements.h"
#include "lessons/LessonDownloadPanel.h"
#include "lessons/LessonLocations.h"
#include "platform/services/DeviceFileStore.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace orvid {
namespace {

TEST(LessonCatalogue, HoldsEightyDistinctFilesHalfSoundHalfSign) {
    const auto& names = LessonCatalogue::baseNames();
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(names.size(), 80u);
    EXPECT_EQ(distinct.size(), 80u);
    int sound = 0, sign = 0, lessons = 0;
    for (const auto& n : names) {
        sound += n.ends_with("_S") ? 1 : 0;
        sign += n.ends_with("_V") ? 1 : 0;
        lessons += n.find("_L") != std::string::npos ? 1 : 0;
        // With only letters, digits and underscores, a name can stand in a path or an address
        // without escaping.
        EXPECT_EQ(
            n.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"),
            std::string::npos)
            << n;
    }
    EXPECT_EQ(sound, 40);
    EXPECT_EQ(sign, 40);
    // 37 lessons with two files each give 74. The other six are the _S and _V files of brief,
    // Advices and Say_00.
    EXPECT_EQ(lessons, 74);
    for (const char* n : {"Deaf_L03_S", "Deaf_L11_V", "Blind_L09_S", "Autism_L06_V",
                          "Paralysis_L04_S", "Retardation_L07_V", "brief_S", "brief_V", "Advices_S",
                          "Advices_V", "Say_00_S", "Say_00_V"}) {
        EXPECT_TRUE(LessonCatalogue::contains(n)) << n;
    }
    // Near misses, each wrong in one way: no zero padding, a number past the category's last
    // lesson (Deaf ends at 11, Paralysis at 4), number zero, wrong case, an unlisted Say number,
    // and a name without its suffix.
    for (const char* n : {"Deaf_L3_S", "Deaf_L12_S", "Paralysis_L05_S", "Deaf_L00_S", "deaf_L01_S",
                          "Say_01_S", "brief"}) {
        EXPECT_FALSE(LessonCatalogue::contains(n)) << n;
    }
}

TEST(LessonLocations, WorkedExamples) {
    struct Case {
        const char* baseName;
        const char* write;
        const char* first;
        const char* second;
        const char* server;
    };
    const Case cases[] = {
        {"Blind_L03_V", "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/Blind_L03_V.swf",
         "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/Blind_L03_V.swf",
         "/storage/sdcard0/VelmoraGroup/Orvid_Public/Download/Blind_L03_V.swf",
         "http://lessons.test/swfs/Orvid_Public_Download/Blind_L03_V.swf"},
        {"Autism_L06_S", "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/Autism_L06_S.swf",
         "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/Autism_L06_S.swf",
         "/storage/sdcard0/VelmoraGroup/Orvid_Public/Download/Autism_L06_S.swf",
         "http://lessons.test/swfs/Orvid_Public_Download/Autism_L06_S.swf"},
        {"brief_S", "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/brief_S.swf",
         "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/brief_S.swf",
         "/storage/sdcard0/VelmoraGroup/Orvid_Public/Download/brief_S.swf",
         "http://lessons.test/swfs/Orvid_Public_Download/brief_S.swf"},
    };
    // The root does not appear in the expected paths: the functions return paths as the device
    // sees them, so the directory need not exist.
    const DeviceFileStore store("/nonexistent-root");
    for (const auto& c : cases) {
        const auto file = LessonLocations::fileName(c.baseName);
        EXPECT_EQ(file, std::string(c.baseName) + ".swf");
        EXPECT_EQ(LessonLocations::writePath(store, file), c.write);
        EXPECT_EQ(LessonLocations::firstLookupPath(file), c.first);
        EXPECT_EQ(LessonLocations::secondLookupPath(file), c.second);
        EXPECT_EQ(LessonLocations::serverAddress("lessons.test", file), c.server);
    }
    // The write path follows the user directory; the look-up paths never do.
    const DeviceFileStore elsewhere("/nonexistent-root", "/home/user", "/data/other");
    EXPECT_EQ(LessonLocations::writePath(elsewhere, "Deaf_L02_V.swf"),
              "/home/user/VelmoraGroup/Orvid_Public/Download/Deaf_L02_V.swf");
    // The host is placed in the address as given, port included.
    EXPECT_EQ(LessonLocations::serverAddress("127.0.0.1:8080", "Autism_L02_S.swf"),
              "http://127.0.0.1:8080/swfs/Orvid_Public_Download/Autism_L02_S.swf");
}

// Lesson counts come from the catalogue, while the topic counts, four for Deaf and one for each
// other category, are fixed here. The sum is 4 general labels, 15 for the categories with their
// Say and Advices, 37 lessons and 8 topics, which is 64.
std::vector<std::string> screenLabels() {
    std::vector<std::string> labels{"main", "brief", "lessons", "Contact_US"};
    for (const auto& c : LessonCatalogue::categories()) {
        const std::string cat(c.name);
        labels.push_back(cat);
        for (int n = 1; n <= c.lessons; ++n) {
            labels.push_back(LessonCatalogue::lessonBaseName(cat, n, ""));
        }
        for (int t = 1; t <= (cat == "Deaf" ? 4 : 1); ++t) {
            labels.push_back(cat + (t < 10 ? "_T0" : "_T") + std::to_string(t));
        }
        labels.push_back(cat + "Say");
        labels.push_back(cat + "Advices");
    }
    return labels;
}

TEST(LessonPlacements, EveryFileStandsOnExactlyOneScreenWithinTheStage) {
    const auto labels = screenLabels();
    ASSERT_EQ(labels.size(), 64u);
    AppSettings settings;
    std::map<std::string, std::vector<std::string>> screensOf;
    for (const auto& label : labels) {
        std::vector<Rect> boxes;
        for (const auto& p : lessonPlacements(label, settings)) {
            // make() builds the actual object, so position and size are read from the panel itself
            // rather than from the placement's data. Anything but a download panel ends the test
            // here.
            auto panel = std::dynamic_pointer_cast<LessonDownloadPanel>(p.make());
            ASSERT_TRUE(panel) << label << " " << p.name;
            screensOf[panel->baseName()].push_back(label);
            const Rect box{panel->x(), panel->y(), panel->width(), panel->height()};
            // The top 100 units of the screen must stay free of panels.
            EXPECT_GE(box.y, 100) << label;
            EXPECT_LE(box.x + box.w, 1280) << label;
            EXPECT_LE(box.y + box.h, 720) << label;
            // Comparing with the earlier boxes only is enough, since overlap is symmetric and each
            // pair is met once.
            for (const auto& other : boxes) {
                EXPECT_TRUE(box.intersect(other).empty()) << label;
            }
            boxes.push_back(box);
        }
        if (label.find("_L") != std::string::npos) {
            EXPECT_EQ(boxes.size(), 2u) << label;
            // back() is the entry added during this pass, so it has to be the current label. With
            // exactly two boxes, a lesson screen shows its own pair and nothing else.
            EXPECT_EQ(screensOf[label + "_S"].back(), label);
            EXPECT_EQ(screensOf[label + "_V"].back(), label);
        }
    }
    // Counted before the loop below, whose [] lookup would add an empty entry for a name that no
    // panel uses.
    EXPECT_EQ(screensOf.size(), 80u);
    for (const auto& name : LessonCatalogue::baseNames()) {
        EXPECT_EQ(screensOf[name].size(), 1u) << name;
    }
    EXPECT_EQ(screensOf["brief_S"], std::vector<std::string>{"brief"});
    // These names do not tell which category they belong to, so just the ending of the screen
    // label is checked.
    EXPECT_TRUE(screensOf["Advices_V"].front().ends_with("Advices"));
    EXPECT_TRUE(screensOf["Say_00_S"].front().ends_with("Say"));
}

} // namespace
} // namespace orvid
