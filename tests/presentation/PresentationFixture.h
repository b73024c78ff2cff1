#pragma once

#include "presentation/ItemCard.h"
#include "presentation/PresentationClip.h"
#include "presentation/PresentationPanel.h"
#include "tests/support/TestStage.h"

#include <memory>
#include <string>
#include <vector>

namespace orvid::test {

/// A small screen controller on a test stage. Every frame is a screen whose arrival halts the
/// controller and stops all sound, as the application's screens do:
///   frame 1 "topic": `ss`, `vv`, a card `card` directly on it, and a list `list` whose content
///                    `vertical` holds a card `deep` (three steps up to the controller);
///   frame 2 "bare":  the card `card` again, and no panels;
///   frame 3 "signs": `vv` only, and the card `card`.
struct PanelScreens {
    PresentationPanelConfig ssConfig{6, true};
    std::vector<int> ssClips{1, 2, 3, 4, 5};
    PresentationPanelConfig vvConfig{6, true};
    std::vector<int> vvClips{6, 7, 8, 9, 10};
    ItemCardConfig cardConfig{1, "ss", "vv", 2, 2};
    ItemCardConfig deepConfig{3, "ss", "vv", 4, 4};
};

class PresentationStage {
public:
    explicit PresentationStage(PanelScreens screens = {});

    [[nodiscard]] std::shared_ptr<PresentationPanel> ss() const;
    [[nodiscard]] std::shared_ptr<PresentationPanel> vv() const;
    [[nodiscard]] std::shared_ptr<ItemCard> card() const;
    [[nodiscard]] std::shared_ptr<ItemCard> deepCard() const;
    /// The presentation clip a panel shows, or null.
    [[nodiscard]] static std::shared_ptr<PresentationClip> clipOf(const TimelineClip& panel);

    /// A go-to as an event handler makes it: the frame's sounds start once it returns.
    void goTo(TimelineClip& clip, int frame) {
        clip.gotoAndStop(frame);
        ts.stage.flushSounds();
    }
    void goToScreen(int frame) { goTo(*controller, frame); }
    void tap(DisplayObject& o) { ts.tap(o); }
    /// A tap on a card's sound (`btn1`) or sign (`btn2`) button.
    void tapButton(const ItemCard& card, const char* button);
    void ticks(int n) { ts.ticks(n); }

    [[nodiscard]] HeadlessMixer& mixer() { return ts.platform.mixer; }
    [[nodiscard]] std::vector<std::string> playing() const {
        return ts.platform.mixer.playingNames();
    }
    [[nodiscard]] int stops() const { return ts.platform.mixer.stopAllCount(); }

    TestStage ts;
    std::shared_ptr<TimelineClip> controller;
};

/// The name under which a presentation's sound plays.
inline std::string soundOf(int clip) {
    return PresentationClip::soundName(clip);
}

} // namespace orvid::test
