#pragma once

#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Painter.h"

namespace orvid {

/// Draws an object and its subtree: each visible object paints itself into its box in stage
/// coordinates, then its children on top in order; a hidden object hides its subtree, and a
/// mask limits the object and its subtree to the mask's rectangle.
void drawDisplayList(const DisplayObject& top, Painter& painter);

} // namespace orvid
