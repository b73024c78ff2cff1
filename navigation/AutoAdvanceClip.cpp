/*
 * Plays to its last frame, whose script steps the enclosing clip on by one frame, while paint()
 * draws the progress from the current frame alone.
 */
#include "navigation/AutoAdvanceClip.h"

#include "platform/timeline/TimelineClip.h"

#include <string>

namespace orvid {

AutoAdvanceClip::AutoAdvanceClip() : TimelineClip(advanceFrame) {
    setSize(220, 8);
    setScript(advanceFrame, [this] {
        // Without a clip above there is nothing to advance, and the script does nothing.
        if (auto* parentClip = clipAbove(*this, 1)) {
            parentClip->nextFrame();
        }
    });
}

DisplayObject::Values AutoAdvanceClip::values() const {
    return {{"advanceFrame", std::to_string(advanceFrame)}};
}

void AutoAdvanceClip::paint(Painter& painter, const Rect& bounds) const {
    // Frame 30 of 120 gives 0.25, which fills 55 of a bar 220 wide.
    const double share = static_cast<double>(currentFrame()) / advanceFrame;
    painter.fillRect(bounds, Color::rgb(0xc9d6e2), bounds.h / 2);
    painter.fillRect({bounds.x, bounds.y, bounds.w * share, bounds.h}, Color::rgb(0x2f6f9f),
                     bounds.h / 2);
}

} // namespace orvid
