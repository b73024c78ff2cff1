#include "app/layout/LessonPlacements.h"

#include "app/layout/ScreenRegions.h"
#include "lessons/LessonCatalogue.h"
#include "lessons/LessonDownloadPanel.h"

namespace orvid {

namespace {

// The screen that shows each pair of general files. Every lesson screen shows its own pair;
// the general pairs each stand on one screen, so that each file has exactly one panel.
constexpr std::pair<std::string_view, std::string_view> kGeneralScreens[] = {
    {"brief", "brief"},
    {"Advices", "BlindAdvices"},
    {"Say_00", "DeafSay"},
};

// The sound version on the left and the sign version on the right of the content area; on
// `brief`, whose left column and foot hold its own content, both stand compact in the side area.
constexpr double kInset = 10;
constexpr const char* kCompactScreen = "brief";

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
    const bool compact = screenLabel == kCompactScreen;
    const auto size = compact ? LessonPanelSize::Compact : LessonPanelSize::Regular;
    const Rect box = LessonDownloadPanel::boundsOf(size);
    const Rect& area = compact ? regions::side : regions::content;
    std::vector<Placement> out;
    int index = 0;
    for (std::string_view suffix : {"_S", "_V"}) {
        const std::string baseName = stem + std::string(suffix);
        const double x = compact      ? area.x + (area.w - box.w) / 2
                         : index == 0 ? area.x + kInset
                                      : area.x + area.w - kInset - box.w;
        const double y = compact && index == 1 ? area.y + area.h - kInset - box.h : area.y + kInset;
        out.push_back({"lesson_" + baseName, [baseName, settings, size, x, y] {
                           auto panel = makeLessonDownloadPanel(baseName, settings, size);
                           panel->setPosition(x, y);
                           return DisplayObject::Ptr(panel);
                       }});
        ++index;
    }
    return out;
}

} // namespace orvid
