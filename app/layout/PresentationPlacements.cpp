/*
 * Places the sound and sign panels and the item cards of a presentation screen. The combined
 * screen gets a single area and nothing else, and a label without a presentation gives empty
 * content. For the rest, the panels always go on the screen, while the cards go into the scroll
 * list if the screen names one, and directly on the screen if not. A category grid, where there is
 * one, supplies the panel area and the card width.
 */
#include "app/layout/PresentationPlacements.h"

#include "app/layout/CategoryGrid.h"
#include "app/layout/ScreenRegions.h"
#include "navigation/ScrollContent.h"
#include "platform/timeline/TextDisplay.h"
#include "presentation/PresentationLayout.h"

#include <string>

namespace orvid {

namespace {

// The panels stand one above the other beside the cards: sound on top, sign below.
constexpr double kPanelGap = 14;

// Cards standing on the screen fill the list window from the top; in a list they take the
// cells of the screen's grid, under a heading that says what they are for.
constexpr double kCardHeight = 150;
constexpr double kCardGap = 20;
constexpr double kListCardHeight = 100;
constexpr double kHeadingHeight = 30;

// Halves the area after taking out the gap between the panels: a height of 400 gives two panels of
// 193, the lower one starting 207 below the top.
Rect panelBox(const Rect& area, bool sound) {
    const double h = (area.h - kPanelGap) / 2;
    return {area.x, sound ? area.y : area.y + h + kPanelGap, area.w, h};
}

Placement panelPlacement(const PresentationScreen& screen, ContentVersion version,
                         const Rect& area) {
    const bool sound = version == ContentVersion::SoundVersion;
    // The screen is captured by reference, so the entry passed in must outlive the factory. The
    // box is worked out here and stored by value.
    return {sound ? "ss" : "vv", [&screen, version, box = panelBox(area, sound)] {
                auto panel = makeScreenPanel(screen, version);
                panel->setBounds(box);
                return DisplayObject::Ptr(panel);
            }};
}

std::string cardName(const ItemCardConfig& config) {
    // Names count from one less than the sound frame: a card with soundFrame 2 is called "item1".
    return "item" + std::to_string(config.soundFrame - 1);
}

Placement heading(double width) {
    return {"itemsHeading", [width] {
                auto text = make<TextDisplay>("Items: tap Sound or Sign to play one");
                text->setSize(width, kHeadingHeight);
                Look& l = text->look();
                l.textSize = 20;
                l.bold = true;
                l.align = TextAlign::Left;
                l.textColor = Color::rgb(0x2B2B2B);
                return text;
            }};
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
    const CategoryGrid* grid = categoryGrid(screenLabel);
    // The grid's panel area is optional; without a grid, or with one that sets no panels, the
    // shared side region is used.
    const Rect panels = grid && grid->panels ? *grid->panels : regions::side;
    content.onScreen.push_back(panelPlacement(*screen, ContentVersion::SoundVersion, panels));
    content.onScreen.push_back(panelPlacement(*screen, ContentVersion::SignVersion, panels));

    const auto configs = screenCardConfigs(*screen);
    if (!screen->list.empty()) {
        // Two containers deep: in the content `vertical` of the screen's own scroll list.
        auto& items = content.inList[std::string(screen->list)];
        const Rect window = grid ? grid->listWindow : regions::listWindow;
        items.push_back(heading(ScrollContent::rowWidth(window.w)));
        // Under a grid a card is one column wide, so it lines up with the buttons; without one it
        // fills the row. The heading takes the full row either way.
        const double width = grid ? grid->cellWidth() : ScrollContent::rowWidth(window.w);
        for (const ItemCardConfig& config : configs) {
            items.push_back({cardName(config), [config, width] {
                                 auto card = makeScreenCard(config);
                                 // Only the size is set here and the position stays at 0, 0,
                                 // unlike the cards below, whose box fixes their place on the
                                 // screen.
                                 card->setBounds({0, 0, width, kListCardHeight});
                                 return DisplayObject::Ptr(card);
                             }});
        }
        return content;
    }
    double y = regions::listWindow.y;
    for (const ItemCardConfig& config : configs) {
        const Rect box{regions::listWindow.x, y, regions::listWindow.w, kCardHeight};
        // The config is copied into the factory because `configs` is local and is gone once this
        // function returns.
        content.onScreen.push_back({cardName(config), [config, box] {
                                        auto card = makeScreenCard(config);
                                        card->setBounds(box);
                                        return DisplayObject::Ptr(card);
                                    }});
        // Cards start 170 apart, 150 for the card and 20 for the gap, with no check against the
        // window's height.
        y += kCardHeight + kCardGap;
    }
    return content;
}

} // namespace orvid
