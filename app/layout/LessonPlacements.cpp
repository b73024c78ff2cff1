#include "app/layout/LessonPlacements.h"

#include "lessons/LessonCatalogue.h"
#include "lessons/LessonDownloadPanel.h"

namespace orvid {

namespace {

// The screen that shows each pair of general files. Every lesson screen shows its own pair;
// the general pairs each stand on one screen, so that each file has exactly one panel.
constexpr std::pair<std::string_view, std::string_view> kGeneralScreens[] = {
    {"brief", "brief"},
    {"Advices", "DeafAdvices"},
    {"Say_00", "DeafSay"},
};

// Below the screen's header, the sound version on the left and the sign version on the right.
constexpr double kTop = 128;
constexpr double kLeft = 40;
constexpr double kGap = 1280 - 2 * kLeft - 2 * LessonDownloadPanel::panelWidth;

std::string stemOf(std::string_view screenLabel) {
    for (const auto& [stem, screen] : kGeneralScreens) {
        if (screen == screenLabel) {
            return std::string(stem);
        }
    }
    // A lesson screen "<Category>_L<nn>" is the stem of its two files.
    if (LessonCatalogue::contains(std::string(screenLabel) + "_S")) {
        return std::string(screenLabel);
    }
    return {};
}

} // namespace

std::vector<Placement> lessonPlacements(std::string_view screenLabel, const AppSettings& settings) {
    const std::string stem = stemOf(screenLabel);
    if (stem.empty()) {
        return {};
    }
    std::vector<Placement> out;
    int column = 0;
    for (std::string_view suffix : {"_S", "_V"}) {
        const std::string baseName = stem + std::string(suffix);
        const double x = kLeft + column * (LessonDownloadPanel::panelWidth + kGap);
        out.push_back({"lesson_" + baseName, [baseName, settings, x] {
                           auto panel = makeLessonDownloadPanel(baseName, settings);
                           panel->setPosition(x, kTop);
                           return DisplayObject::Ptr(panel);
                       }});
        ++column;
    }
    return out;
}

} // namespace orvid
