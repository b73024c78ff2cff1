#pragma once

#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Painter.h"

namespace orvid {

/// Draws an object and its subtree: each visible object paints itself into its box in stage
/// coordinates, then its children on top in order; a hidden object hides its subtree, and a
/// mask limits the object and its subtree to the mask's rectangle. The object the stage holds
/// pressed gets the pressed mark over it.
void drawDisplayList(const DisplayObject& top, Painter& painter);

/// The mark of a control held pressed, drawn over its box: a thick two-tone ring.
void drawPressedMark(Painter& painter, const Rect& box);

} // namespace orvid
