#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string_view>

namespace orvid {

/// What a navigation control's click does: on the screen controller `steps` parent steps above
/// the control, puts the presentation panels back to idle when `resets`, then shows the screen
/// of that label, halted. Nothing when no clip stands there.
void showScreen(DisplayObject& control, int steps, bool resets, std::string_view label);

} // namespace orvid
