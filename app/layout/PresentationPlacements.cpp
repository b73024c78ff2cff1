#include "app/layout/PresentationPlacements.h"

#include "app/layout/ScreenRegions.h"
#include "navigation/ScrollList.h"
#include "presentation/PresentationLayout.h"

#include <string>

namespace orvid {

namespace {

// The panels stand one above the other in the side area: sound on top, sign below.
constexpr double kPanelGap = 14;
constexpr double kPanelHeight = (regions::side.h - kPanelGap) / 2;
constexpr Rect kSoundPanel{regions::side.x, regions::side.y, regions::side.w, kPanelHeight};
constexpr Rect kSignPanel{regions::side.x, regions::side.y + kPanelHeight + kPanelGap,
                          regions::side.w, kPanelHeight};

// Cards standing on the screen fill the list window from the top; in a list they take its
// item width.
constexpr double kCardHeight = 150;
constexpr double kCardGap = 20;
constexpr double kListCardHeight = 140;

Placement panelPlacement(const PresentationScreen& screen, ContentVersion version) {
    const bool sound = version == ContentVersion::SoundVersion;
    return {sound ? "ss" : "vv", [&screen, version, box = sound ? kSoundPanel : kSignPanel] {
                auto panel = makeScreenPanel(screen, version);
                panel->setBounds(box);
                return DisplayObject::Ptr(panel);
            }};
}

std::string cardName(const ItemCardConfig& config) {
    return "item" + std::to_string(config.soundFrame - 1);
}

} // namespace

ScreenContent presentationPlacements(std::string_view screenLabel, const AppSettings&) {
    ScreenContent content;
    if (screenLabel == combinedPresentationScreen) {
        content.onScreen.push_back(
            {"combined",
             [] { return DisplayObject::Ptr(makeCombinedPresentationArea(regions::content)); }});
        return content;
    }
    const PresentationScreen* screen = presentationScreen(screenLabel);
    if (!screen) {
        return content;
    }
    content.onScreen.push_back(panelPlacement(*screen, ContentVersion::SoundVersion));
    content.onScreen.push_back(panelPlacement(*screen, ContentVersion::SignVersion));

    const auto configs = screenCardConfigs(*screen);
    if (!screen->list.empty()) {
        // Two containers deep: in the content `vertical` of the screen's own scroll list.
        auto& items = content.inList[std::string(screen->list)];
        const double width = ScrollList::itemWidth(regions::listWindow);
        for (const ItemCardConfig& config : configs) {
            items.push_back({cardName(config), [config, width] {
                                 auto card = makeScreenCard(config);
                                 card->setBounds({0, 0, width, kListCardHeight});
                                 return DisplayObject::Ptr(card);
                             }});
        }
        return content;
    }
    double y = regions::listWindow.y;
    for (const ItemCardConfig& config : configs) {
        const Rect box{regions::listWindow.x, y, regions::listWindow.w, kCardHeight};
        content.onScreen.push_back({cardName(config), [config, box] {
                                        auto card = makeScreenCard(config);
                                        card->setBounds(box);
                                        return DisplayObject::Ptr(card);
                                    }});
        y += kCardHeight + kCardGap;
    }
    return content;
}

} // namespace orvid
