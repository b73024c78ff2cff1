#include "navigation/NavigationSteps.h"

namespace orvid {

TimelineClip* clipAbove(DisplayObject& from, int steps) {
    return dynamic_cast<TimelineClip*>(from.ancestor(steps));
}

} // namespace orvid
