#include "presentation/ResetPresentationPanels.h"

namespace orvid {

void resetPresentationPanels(TimelineClip& controller) {
    // The names are looked up one after the other: going to frame 1 of `ss` may run a script,
    // and `vv` is whatever the controller shows under that name afterwards.
    for (const char* name : {"ss", "vv"}) {
        if (auto panel = controller.child<TimelineClip>(name)) {
            panel->gotoAndStop(1);
        }
    }
}

} // namespace orvid
