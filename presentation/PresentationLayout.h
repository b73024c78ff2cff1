#pragma once

#include "platform/timeline/Geometry.h"
#include "platform/timeline/TimelineClip.h"
#include "presentation/CombinedPresentationPanel.h"
#include "presentation/ItemCard.h"
#include "presentation/PresentationPanel.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace orvid {

/// A screen that offers item cards beside a pair of panels `ss` and `vv`.
struct PresentationScreen {
    std::string_view label;
    int panelFrames = 3;      ///< the length of its panel pair
    bool closeOnSound = true; ///< whether `ss` is the panel of the pair with the close button
    /// The screen's scroll list whose content holds the cards (three steps); "" for cards
    /// standing on the screen (one step).
    std::string_view list{};
    int firstClip = 1; ///< presentation number on `ss` frame 2; `vv` follows `ss`'s last
};

/// The screens with a panel pair, each with its own presentations; together they show every
/// presentation once on `ss` or `vv`.
[[nodiscard]] std::span<const PresentationScreen> presentationScreenTable();
/// The entry for a screen label, or null when that screen has no panels.
[[nodiscard]] const PresentationScreen* presentationScreen(std::string_view label);

/// The screen's panel `ss` (sound) or `vv` (sign), with its presentations on its item frames.
[[nodiscard]] std::shared_ptr<PresentationPanel> makeScreenPanel(const PresentationScreen& screen,
                                                                 ContentVersion version);
/// The presentation numbers on a screen's `ss` or `vv`, item frame 2 first.
[[nodiscard]] std::vector<int> screenPanelClips(const PresentationScreen& screen,
                                                ContentVersion version);
/// The cards of a screen, one per item frame of its panels (frame 2 first): configured for
/// one parent step, or for three when they stand in a list.
[[nodiscard]] std::vector<ItemCardConfig> screenCardConfigs(const PresentationScreen& screen);
/// A card of a screen's panels, captioned with its item's number.
[[nodiscard]] std::shared_ptr<ItemCard> makeScreenCard(const ItemCardConfig& config);

/// The label of the screen that shows the combined panel.
inline constexpr std::string_view combinedPresentationScreen = "BlindSay";
/// The container holding `sv` and its 22 cards, each card three containers deep below it,
/// laid out in `bounds` (the container's box in its parent).
[[nodiscard]] std::shared_ptr<TimelineClip> makeCombinedPresentationArea(const Rect& bounds);
/// The presentation numbers on `sv`: item i's sound presentation, then its sign presentation.
[[nodiscard]] std::pair<std::vector<int>, std::vector<int>> combinedPanelClips();

} // namespace orvid
