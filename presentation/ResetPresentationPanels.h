#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// Puts the sound panel `ss` and then the sign panel `vv` of the screen the controller shows
/// back to their idle frame 1, halted; a panel the screen lacks is passed over.
void resetPresentationPanels(TimelineClip& controller);

} // namespace orvid
