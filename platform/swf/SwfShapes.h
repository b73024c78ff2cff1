#pragma once

#include "platform/swf/ByteReader.h"
#include "platform/swf/SwfBudget.h"
#include "platform/swf/SwfCharacters.h"

#include <optional>
#include <vector>

// Shapes, morph shapes and glyph outlines: their styles and edge records, with every edge in
// absolute coordinates and every style index checked against its group.

namespace orvid::swf {

/// The body of DefineShape `version` (1 to 4) after its id; nothing when its styles are broken.
/// Edges are kept as far as they are sound and fit the budget.
std::optional<Shape> readShape(ByteReader& r, int version, Budget& budget);

/// The body of DefineMorphShape `version` (1 or 2) after its id, with start and end edges
/// paired one to one (a straight edge paired with a curve becomes a curve).
std::optional<MorphShape> readMorphShape(std::span<const std::uint8_t> body, int version,
                                         Budget& budget);

/// One glyph's SHAPE (bit counts and records, no styles).
std::vector<ShapeEdge> readGlyphShape(ByteReader& r, Budget& budget);

} // namespace orvid::swf
