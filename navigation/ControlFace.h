#pragma once

#include "platform/timeline/Painter.h"

#include <string_view>

namespace orvid {

/// Draws the face of a navigation control: a rounded plate in `colour` with a white caption.
/// `lift` (0..1) is how far a hover animation has gone: the plate grows a little, deepens and
/// gains a light rim. An `outlined` face (a control on a coloured band) always has a rim.
void paintControlFace(Painter& painter, const Rect& bounds, Color colour, std::string_view caption,
                      double lift, double textSize, bool outlined = false);

} // namespace orvid
