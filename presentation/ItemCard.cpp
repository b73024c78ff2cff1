/*
 * Builds the item cards and connects their buttons to other clips. Entering frame 1 places faces
 * and buttons, then the frame script registers the handlers, which depend on those buttons being
 * there. Hovering plays an animation on the card's own faces, while a click goes through drive(),
 * which climbs a fixed number of parents and sends a named child there to a frame. The two tables
 * supply the step counts, target names and frames.
 */
#include "presentation/ItemCard.h"

#include "platform/timeline/Button.h"
#include "presentation/CardFace.h"

#include <algorithm>
#include <vector>

namespace orvid {

namespace {

std::vector<ItemCardConfig> makePanelCards() {
    std::vector<ItemCardConfig> cards;
    for (int frame = 2; frame <= 4; ++frame) {
        cards.push_back({1, "ss", "vv", frame, frame});
    }
    for (int frame = 2; frame <= 8; ++frame) {
        cards.push_back({3, "ss", "vv", frame, frame});
    }
    return cards;
}

std::vector<ItemCardConfig> makeCombinedCards() {
    std::vector<ItemCardConfig> cards;
    for (int item = 1; item <= 22; ++item) {
        // Item 1 gets frames 4 and 26, item 22 gets 25 and 47. These must match the first sound
        // and sign frames in CombinedPresentationPanel, or cards would open the wrong item.
        cards.push_back({4, "sv", "sv", 3 + item, 25 + item});
    }
    return cards;
}

constexpr double kCaptionShare = 0.30;
// Between the two buttons and around them: wide enough that a finger meant for one does not
// land on the other.
constexpr double kGap = 8;

} // namespace

std::span<const ItemCardConfig> itemCardTable() {
    // Built on the first call and kept in static storage, so the returned span stays valid after
    // the function returns.
    static const std::vector<ItemCardConfig> cards = makePanelCards();
    return cards;
}

std::span<const ItemCardConfig> combinedCardTable() {
    static const std::vector<ItemCardConfig> cards = makeCombinedCards();
    return cards;
}

ItemCard::ItemCard(ItemCardConfig config, std::string caption)
    : TimelineClip(1), m_config(std::move(config)), m_caption(std::move(caption)) {
    // Faces first, so that the (invisible) buttons lie on top of them.
    place("pSound", 1, 1, [this] {
        auto face = make<CardFace>(ContentVersion::SoundVersion);
        face->setBounds(faceBox(0));
        return face;
    });
    place("pSign", 1, 1, [this] {
        auto face = make<CardFace>(ContentVersion::SignVersion);
        face->setBounds(faceBox(1));
        return face;
    });
    place("btn1", 1, 1, [this] { return make<Button>(faceBox(0)); });
    place("btn2", 1, 1, [this] { return make<Button>(faceBox(1)); });
    setScript(1, [this] {
        halt();
        registerHandlers();
    });
}

void ItemCard::registerHandlers() {
    // The card owns its buttons and they hold these handlers; a strong pointer here would form a
    // cycle that keeps the card alive.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    auto withCard = [weak](auto fn) {
        return [weak, fn](const Event&) {
            if (auto card = std::dynamic_pointer_cast<ItemCard>(weak.lock())) {
                fn(*card);
            }
        };
    };
    // The handlers keep just the two pointers, so pass string literals or other text that outlives
    // them.
    auto hover = [withCard](const char* face, const char* label) {
        return withCard([face, label](ItemCard& card) {
            if (auto clip = card.child<TimelineClip>(face)) {
                // The jump ignores how far the animation has come: rolling out on frame 5 moves
                // the highlight from 4/9 to 8/9 before it fades.
                clip->gotoAndPlay(label);
            }
        });
    };
    if (auto btn1 = childByName("btn1")) {
        btn1->on(EventType::RollOver, "pSoundOver", hover("pSound", "s1"));
        btn1->on(EventType::RollOut, "pSoundOut", hover("pSound", "s2"));
        btn1->on(EventType::Click, "pSoundClick", withCard([](ItemCard& card) {
                     card.drive(card.m_config.soundTarget, card.m_config.soundFrame);
                 }));
    }
    if (auto btn2 = childByName("btn2")) {
        btn2->on(EventType::RollOver, "pSignOver", hover("pSign", "s1"));
        btn2->on(EventType::RollOut, "pSignOut", hover("pSign", "s2"));
        btn2->on(EventType::Click, "pSignClick", withCard([](ItemCard& card) {
                     card.drive(card.m_config.signTarget, card.m_config.signFrame);
                 }));
    }
}

void ItemCard::drive(const std::string& target, int frame) {
    // Exactly the card's number of steps, looked up at the click: no search up or down.
    auto* holder = clipAbove(*this, m_config.steps);
    if (!holder) {
        return;
    }
    if (auto clip = holder->child<TimelineClip>(target)) {
        // For item 5 of the combined table, sound sends `sv` to frame 8 and sign to frame 30. A
        // click for the frame already shown just halts the clip, without entering the frame again.
        clip->gotoAndStop(frame);
    }
}

DisplayObject::Values ItemCard::values() const {
    return {{"steps", std::to_string(m_config.steps)},
            {"soundTarget", m_config.soundTarget},
            {"signTarget", m_config.signTarget},
            {"soundFrame", std::to_string(m_config.soundFrame)},
            {"signFrame", std::to_string(m_config.signFrame)}};
}

Rect ItemCard::faceBox(int column) const {
    const double top = height() * kCaptionShare;
    // Three gaps are taken off for two columns: a 200 by 100 card gets faces 88 wide and 62 high,
    // at x 8 and 104, below a caption strip of 30.
    const double w = std::max(0.0, (width() - 3 * kGap) / 2);
    const double h = std::max(0.0, height() - top - kGap);
    return {kGap + column * (w + kGap), top, w, h};
}

void ItemCard::paint(Painter& painter, const Rect& b) const {
    painter.fillRect(b, Color::rgb(0xFFFFFF), 14);
    painter.strokeRect(b, Color::rgb(0x8A8478), 2, 14);
    if (!m_caption.empty()) {
        painter.text({b.x + 6, b.y + 2, b.w - 12, b.h * kCaptionShare - 2}, m_caption,
                     std::clamp(b.h * 0.16, 18.0, 24.0), Color::rgb(0x2B2B2B), TextAlign::Center,
                     true);
    }
}

} // namespace orvid
