/*
 * A hidden one-frame clip whose script halts its parent, if that is a TimelineClip.
 */
#include "presentation/RestPoint.h"

namespace orvid {

RestPoint::RestPoint() : TimelineClip(1) {
    setVisible(false);
    setScript(1, [this] {
        if (auto* holder = dynamic_cast<TimelineClip*>(parent())) {
            holder->halt();
        }
    });
}

} // namespace orvid
