/*
 * Decides which presentations and cards go on which screen and builds the clips that hold them.
 * The screen table drives the ordinary screens: a row gives the panel length, the first
 * presentation number and which panel closes, and the panel and card functions derive the rest
 * from it. The combined area is built separately, with its panel on the left and a grid of cards
 * on the right. Its parts are handed to place() as factories nested inside each other, so each
 * level creates its own children.
 */
#include "presentation/PresentationLayout.h"

#include <algorithm>
#include <array>
#include <string>

namespace orvid {

namespace {

// In order, each screen takes the next presentations: 2 × (panel frames − 1) of them. The long
// panels stand on category screens, whose scroll lists carry the cards with three parent steps
// (frames 2 to 8); topic screens carry the cards that stand on the screen (frames 2 to 4).
constexpr std::array<PresentationScreen, 11> kScreens{{
    {"Blind", 8, true, "BlindList", 1},
    {"Autism", 6, false, "AutismList", 15},
    {"Retardation", 5, true, "RetardationList", 25},
    {"Deaf_T01", 4, false, "", 33},
    {"Deaf_T02", 3, true, "", 39},
    {"Deaf_T03", 3, false, "", 43},
    {"Deaf_T04", 3, true, "", 47},
    {"Blind_T01", 3, false, "", 51},
    {"Autism_T01", 3, true, "", 55},
    {"Paralysis_T01", 3, false, "", 59},
    {"Retardation_T01", 3, true, "", 63},
}};

// Five columns of five rows leave every card's two buttons well above the size of a finger.
constexpr int kCombinedColumns = 5;
constexpr double kGap = 10;
constexpr double kCombinedPanelWidth = 400;

std::string itemCaption(int item) {
    return "Item " + std::to_string(item);
}

std::shared_ptr<TimelineClip> container(double x, double y, double w, double h) {
    auto clip = make<TimelineClip>(1);
    clip->setBounds({x, y, w, h});
    return clip;
}

} // namespace

std::span<const PresentationScreen> presentationScreenTable() {
    return kScreens;
}

// Labels must match exactly. The pointer leads into the constant table, so it stays valid and must
// not be deleted.
const PresentationScreen* presentationScreen(std::string_view label) {
    auto it = std::find_if(kScreens.begin(), kScreens.end(),
                           [label](const PresentationScreen& s) { return s.label == label; });
    return it == kScreens.end() ? nullptr : &*it;
}

std::vector<int> screenPanelClips(const PresentationScreen& screen, ContentVersion version) {
    // Frame 1 is idle and takes no presentation. For "Blind", 8 frames leave 7 items: sound gets 1
    // to 7 and sign 8 to 14.
    const int items = screen.panelFrames - 1;
    const int first = screen.firstClip + (version == ContentVersion::SoundVersion ? 0 : items);
    std::vector<int> clips;
    for (int i = 0; i < items; ++i) {
        clips.push_back(first + i);
    }
    return clips;
}

std::shared_ptr<PresentationPanel> makeScreenPanel(const PresentationScreen& screen,
                                                   ContentVersion version) {
    const bool sound = version == ContentVersion::SoundVersion;
    // Comparing the two flags gives exactly one panel of the pair the close button: the sound
    // panel when closeOnSound is true, otherwise the sign panel.
    const bool closed = sound == screen.closeOnSound;
    return make<PresentationPanel>(PresentationPanelConfig{screen.panelFrames, closed},
                                   screenPanelClips(screen, version), version);
}

std::vector<ItemCardConfig> screenCardConfigs(const PresentationScreen& screen) {
    const int steps = screen.list.empty() ? 1 : 3;
    std::vector<ItemCardConfig> cards;
    for (const ItemCardConfig& config : itemCardTable()) {
        // Matching on steps keeps cards made for another nesting depth off the screen, and the
        // frame limit drops those whose item the panel does not have. The order is that of the
        // card table.
        if (config.steps == steps && config.soundFrame <= screen.panelFrames) {
            cards.push_back(config);
        }
    }
    return cards;
}

std::shared_ptr<ItemCard> makeScreenCard(const ItemCardConfig& config) {
    // Item 1 sits on frame 2, hence the minus one; the panel numbers its clips the same way.
    return make<ItemCard>(config, itemCaption(config.soundFrame - 1));
}

std::pair<std::vector<int>, std::vector<int>> combinedPanelClips() {
    std::pair<std::vector<int>, std::vector<int>> clips;
    // With 22 items, sound takes 23 to 44 and sign 45 to 66, the end of the clip table. These
    // numbers are also used by the screens above, so a changed clip shows in both places.
    for (int item = 1; item <= CombinedPresentationPanel::itemCount; ++item) {
        clips.first.push_back(22 + item);
        clips.second.push_back(44 + item);
    }
    return clips;
}

std::shared_ptr<TimelineClip> makeCombinedPresentationArea(const Rect& bounds) {
    auto area = container(bounds.x, bounds.y, bounds.w, bounds.h);
    const double panelW = std::min(kCombinedPanelWidth, bounds.w * 0.4);
    area->place("sv", 1, 1, [panelW, h = bounds.h] {
        // Fetched inside the factory, so each run has fresh vectors to move from.
        auto [sound, sign] = combinedPanelClips();
        auto sv = make<CombinedPresentationPanel>(std::move(sound), std::move(sign));
        sv->setBounds({0, 0, panelW, h});
        return sv;
    });

    // items → row → cell → card: three containers between the area and each card.
    const auto cards = combinedCardTable();
    const int count = static_cast<int>(cards.size());
    // Rounds up: 22 cards in 5 columns need 5 rows, the last holding 2.
    const int rows = (count + kCombinedColumns - 1) / kCombinedColumns;
    // One extra gap is added to the grid because each card leaves a gap at its right and bottom;
    // the last ones then end flush with the area. At width 1000 the panel takes 400, the grid
    // starts at 420 and cells are 118 wide, so the fifth card ends at 420 + 472 + 108 = 1000.
    const double gridX = panelW + 2 * kGap, gridW = std::max(0.0, bounds.w - gridX + kGap);
    const double cellW = gridW / kCombinedColumns, cellH = (bounds.h + kGap) / std::max(1, rows);
    // The nested factories capture by value, so they do not depend on this function's locals still
    // existing when they run. Positions are relative to the direct parent: a row sets only y, a
    // cell only x.
    area->place("items", 1, 1, [=] {
        auto items = container(gridX, 0, gridW, bounds.h);
        for (int r = 0; r < rows; ++r) {
            items->place("row" + std::to_string(r + 1), 1, 1, [=] {
                auto row = container(0, r * cellH, gridW, cellH);
                for (int c = 0; c < kCombinedColumns; ++c) {
                    const int index = r * kCombinedColumns + c;
                    if (index >= count) {
                        break;
                    }
                    row->place("cell" + std::to_string(index + 1), 1, 1, [=] {
                        auto cell = container(c * cellW, 0, cellW, cellH);
                        cell->place("item", 1, 1, [=] {
                            auto card = make<ItemCard>(cards[static_cast<std::size_t>(index)],
                                                       itemCaption(index + 1));
                            card->setBounds({0, 0, cellW - kGap, cellH - kGap});
                            return card;
                        });
                        return cell;
                    });
                }
                return row;
            });
        }
        return items;
    });
    return area;
}

} // namespace orvid
