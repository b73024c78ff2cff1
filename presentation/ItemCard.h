#pragma once

#include "platform/timeline/TimelineClip.h"

#include <span>
#include <string>

namespace orvid {

/// The values of an item card: how many parent steps up lies the clip holding its targets,
/// the names of the clips its sound and sign buttons drive there, and the frames they send.
struct ItemCardConfig {
    int steps = 1;
    std::string soundTarget = "ss";
    std::string signTarget = "vv";
    int soundFrame = 2;
    int signFrame = 2;
    friend bool operator==(const ItemCardConfig&, const ItemCardConfig&) = default;
};

/// One item offered in its sound and its sign version: the sound button `btn1` and the sign
/// button `btn2` send their target clip to their frame, halted; the faces `pSound` and `pSign`
/// play their hover animations as the pointer rolls over and out of the buttons.
class ItemCard : public TimelineClip {
public:
    /// `caption` names the item on the card (look only).
    explicit ItemCard(ItemCardConfig config, std::string caption = {});

    [[nodiscard]] std::string kind() const override { return "ItemCard"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] const ItemCardConfig& config() const { return m_config; }
    void paint(Painter& painter, const Rect& bounds) const override;

private:
    void registerHandlers();
    /// Sends the clip named `target`, `steps` parent steps up, to `frame` and halts it; does
    /// nothing when any link of that chain is missing.
    void drive(const std::string& target, int frame);
    [[nodiscard]] Rect faceBox(int column) const;

    ItemCardConfig m_config;
    std::string m_caption;
};

/// The cards that drive the panels `ss` and `vv`: three placed directly on a screen, seven two
/// containers deep.
[[nodiscard]] std::span<const ItemCardConfig> itemCardTable();
/// The cards of the combined panel `sv`, item 1 first.
[[nodiscard]] std::span<const ItemCardConfig> combinedCardTable();

} // namespace orvid
