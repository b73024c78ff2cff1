#pragma once

#include "platform/timeline/TimelineClip.h"
#include "presentation/ContentVersion.h"

namespace orvid {

/// The face of an item card's sound or sign button: it rests on frame 1, plays its roll-over
/// animation from the label `s1` to a highlighted resting frame, and its roll-out animation
/// from `s2` back to frame 1. It has no frame scripts; resting frames hold a RestPoint.
class CardFace : public TimelineClip {
public:
    explicit CardFace(ContentVersion version);

    [[nodiscard]] std::string kind() const override { return "CardFace"; }
    [[nodiscard]] Values values() const override;
    /// How far the face is highlighted on the frame shown (0 at rest, 1 fully rolled over).
    [[nodiscard]] double highlight() const;
    void paint(Painter& painter, const Rect& bounds) const override;

    static constexpr int rollOverFrame = 2; ///< label s1
    static constexpr int hoverRestFrame = 10;
    static constexpr int rollOutFrame = 11; ///< label s2
    static constexpr int frameCount = 18;

private:
    ContentVersion m_version;
};

} // namespace orvid
