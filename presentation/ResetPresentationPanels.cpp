#include "presentation/ResetPresentationPanels.h"

namespace orvid {

void resetPresentationPanels(TimelineClip& controller) {
    // Looked up one after the other: resetting `ss` runs its frame-1 script, which may change
    // what the controller holds, so `vv` is taken only afterwards.
    for (const char* name : {"ss", "vv"}) {
        if (auto panel = controller.child<TimelineClip>(name)) {
            panel->gotoAndStop(1);
        }
    }
}

} // namespace orvid
