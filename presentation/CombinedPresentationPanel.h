#pragma once

#include "platform/timeline/TimelineClip.h"

#include <vector>

namespace orvid {

/// One clip that shows the sound and the sign presentations of 22 items: item i's sound
/// presentation on frame 3 + i, its sign presentation on frame 25 + i. It has no frame scripts
/// of its own: changing frame neither halts it nor stops sound. It rests on frame 1 (its
/// content brings it to rest there) until a card sends it to an item's frame.
class CombinedPresentationPanel : public TimelineClip {
public:
    static constexpr int itemCount = 22;
    static constexpr int firstSoundFrame = 4;
    static constexpr int firstSignFrame = 26;
    static constexpr int frameCount = 47;

    /// `soundClips[i]` and `signClips[i]` are the presentation numbers of item i + 1 (0: none).
    CombinedPresentationPanel(std::vector<int> soundClips, std::vector<int> signClips);

    [[nodiscard]] std::string kind() const override { return "CombinedPresentationPanel"; }
    [[nodiscard]] Values values() const override;
    void paint(Painter& painter, const Rect& bounds) const override;

protected:
    /// An item's sound ends when the panel leaves its frame, so that quick taps on one item
    /// after another never pile their sounds up.
    void frameShown(int frame) override;

private:
    [[nodiscard]] Rect clipArea() const;
    /// The presentation number on a frame (0: none).
    [[nodiscard]] int clipOn(int frame) const;

    std::vector<int> m_sound, m_sign;
    int m_shownClip = 0;
};

} // namespace orvid
