#pragma once

#include "platform/timeline/Painter.h"

#include <string_view>

namespace orvid {

/// Draws the face of a navigation control: a rounded plate in `colour` with a caption. `lift`
/// (0..1) is how far a hover animation has gone: the plate brightens, grows a little and
/// gains a rim.
void paintControlFace(Painter& painter, const Rect& bounds, Color colour, std::string_view caption,
                      double lift, double textSize);

} // namespace orvid
