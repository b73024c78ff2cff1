#pragma once

#include "platform/swf/SwfCharacters.h"

#include <cstdint>
#include <vector>

// A shape's edges turned into paths: the closed contours of each fill style and the strokes of
// each line style, in shape coordinates (twips). Curves stay quadratic here; the renderer
// hands them on as cubics.

namespace orvid::movie {

struct PathSegment {
    enum Kind : std::uint8_t { Move, Line, Curve, Close };
    Kind kind = Move;
    double cx = 0, cy = 0; // control point of a curve
    double x = 0, y = 0;   // end point (Move: the new start)
};

using Path = std::vector<PathSegment>;

/// The paths of one style group: `fills[i]` for fill style i + 1, `lines[i]` for line style
/// i + 1.
struct GroupPaths {
    std::vector<Path> fills;
    std::vector<Path> lines;
};

/// Each fill style's closed contours: edges with the style on their fill1 side as drawn, those
/// with it on their fill0 side reversed, linked end to start. A chain that does not come back to
/// its start is left open (a fill closes it). Indices outside `fillCount` are ignored.
[[nodiscard]] std::vector<Path> fillPaths(const std::vector<swf::ShapeEdge>& edges,
                                          std::size_t fillCount);

/// Each line style's strokes: its edges in drawing order, joined where one ends at the next's
/// start, closed where a run comes back to where it began (unless its style says not to).
[[nodiscard]] std::vector<Path> linePaths(const std::vector<swf::ShapeEdge>& edges,
                                          const std::vector<swf::LineStyle>& styles);

/// Both, for a style group.
[[nodiscard]] GroupPaths groupPaths(const swf::ShapeStyleGroup& group);

/// The edges of a morph shape at `t` (0 = start, 1 = end), with the start edges' styles. A
/// straight edge paired with a curved one becomes a curve with its control point halfway.
[[nodiscard]] std::vector<swf::ShapeEdge> morphEdges(const swf::MorphShape& morph, double t);

/// Whether the point lies inside the path by the even-odd rule (curves flattened finely).
[[nodiscard]] bool pathContains(const Path& path, double x, double y);

/// The path run backwards, contour by contour (the same area, opposite winding).
[[nodiscard]] Path reversed(const Path& path);

} // namespace orvid::movie
