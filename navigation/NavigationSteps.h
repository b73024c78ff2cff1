#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// The clip `steps` parent steps above `from`, if it is a timeline clip; null otherwise. Controls
/// reach the clip they act on this way at every event and keep no reference to it.
[[nodiscard]] TimelineClip* clipAbove(DisplayObject& from, int steps);

} // namespace orvid
