#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// Puts the sound panel `ss` and then the sign panel `vv` of the controller back to their idle
/// frame 1, halted; a panel the screen shown does not have is passed over.
void resetPresentationPanels(TimelineClip& controller);

} // namespace orvid
