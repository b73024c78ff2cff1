#pragma once

#include "platform/timeline/Placement.h"
#include "platform/timeline/TimelineClip.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvid {

/// What one subsystem puts on a screen: children standing directly on the screen, items for
/// the content clip `vertical` of a scroll list standing there (by the list's instance name),
/// and, for a list whose content is a clip of its own kind, the factory of that clip.
struct ScreenContent {
    std::vector<Placement> onScreen;
    std::map<std::string, std::vector<Placement>, std::less<>> inList;
    std::map<std::string, TimelineClip::Factory, std::less<>> verticals;

    /// Adds another subsystem's content after this one's.
    void merge(ScreenContent other) {
        for (auto& p : other.onScreen) {
            onScreen.push_back(std::move(p));
        }
        for (auto& [list, items] : other.inList) {
            auto& mine = inList[list];
            for (auto& p : items) {
                mine.push_back(std::move(p));
            }
        }
        for (auto& [list, factory] : other.verticals) {
            verticals[list] = std::move(factory);
        }
    }
};

} // namespace orvid
