/*
 * Turns the loose edges of a shape into fill contours and strokes, and offers tests and changes on
 * the resulting paths. Fill edges are sorted by style and given a direction, then `link` chains
 * them by matching end points, while line edges keep their drawing order and are cut into runs.
 * Coordinates stay integers until a segment is emitted, so end points are compared exactly,
 * without a tolerance. A morph shape goes through `morphEdges` first, and its edges can then take
 * the same route as a plain shape's.
 */
#include "platform/movie/ShapePaths.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace orvid::movie {

namespace {

// An edge with its direction of travel fixed, from f by way of c to t; cx and cy count only when
// `curved` is set.
struct Directed {
    std::int32_t fx, fy, cx, cy, tx, ty;
    bool curved;
};

// Packs a point into one hash key. Going through uint32_t keeps a negative y from spreading its
// sign bits over x: (1, -1) gives 0x00000001FFFFFFFF.
std::uint64_t pointKey(std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

void emit(Path& path, const Directed& d) {
    if (d.curved) {
        path.push_back(
            {PathSegment::Curve, double(d.cx), double(d.cy), double(d.tx), double(d.ty)});
    } else {
        path.push_back({PathSegment::Line, 0, 0, double(d.tx), double(d.ty)});
    }
}

// Follows each chain of edges from where it starts to where it returns (or runs out). The edge
// drawn next in the file is preferred, so contours come out as they were drawn.
Path link(const std::vector<Directed>& edges) {
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> starts;
    starts.reserve(edges.size());
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        starts[pointKey(edges[i].fx, edges[i].fy)].push_back(i);
    }
    // Later edges are found first by the stack below; reverse so earlier ones come first.
    for (auto& [key, list] : starts) {
        std::reverse(list.begin(), list.end());
    }
    std::vector<bool> used(edges.size(), false);
    Path path;
    path.reserve(edges.size() + edges.size() / 4 + 2);
    for (std::uint32_t first = 0; first < edges.size(); ++first) {
        if (used[first]) {
            continue;
        }
        const std::uint64_t startKey = pointKey(edges[first].fx, edges[first].fy);
        path.push_back({PathSegment::Move, 0, 0, double(edges[first].fx), double(edges[first].fy)});
        std::uint32_t cur = first;
        for (;;) {
            used[cur] = true;
            emit(path, edges[cur]);
            const std::uint64_t endKey = pointKey(edges[cur].tx, edges[cur].ty);
            // Coming back to the start closes the contour at once, even if further edges leave
            // from that point; those are left for another contour.
            if (endKey == startKey) {
                path.push_back({PathSegment::Close});
                break;
            }
            std::uint32_t next = UINT32_MAX;
            if (cur + 1 < edges.size() && !used[cur + 1] &&
                pointKey(edges[cur + 1].fx, edges[cur + 1].fy) == endKey) {
                next = cur + 1;
            } else if (auto it = starts.find(endKey); it != starts.end()) {
                auto& list = it->second;
                // Edges taken by the shortcut above, or as the first of a contour, are still in
                // this list, so used ones are dropped from the back before one is picked.
                while (!list.empty() && used[list.back()]) {
                    list.pop_back();
                }
                if (!list.empty()) {
                    next = list.back();
                }
            }
            if (next == UINT32_MAX) {
                break;
            }
            cur = next;
        }
    }
    return path;
}

std::int32_t lerp(std::int32_t a, std::int32_t b, double t) {
    // Widening b before the subtraction keeps far-apart values from overflowing 32 bits. The
    // result is rounded, so 10 and 13 at 0.5 give 11.5 and then 12.
    return static_cast<std::int32_t>(std::lround(a + (static_cast<double>(b) - a) * t));
}

} // namespace

std::vector<Path> fillPaths(const std::vector<swf::ShapeEdge>& edges, std::size_t fillCount) {
    std::vector<std::vector<Directed>> perStyle(fillCount);
    for (const auto& e : edges) {
        if (e.fill0 == e.fill1) {
            continue; // the same fill on both sides: the edge bounds nothing
        }
        // Style indices count from 1, and 0 fails both range checks. With fill0 = 1 and fill1 = 2
        // the edge goes into perStyle[1] as drawn and into perStyle[0] reversed, so both
        // neighbours get their shared border.
        if (e.fill1 >= 1 && e.fill1 <= fillCount) {
            perStyle[e.fill1 - 1u].push_back(
                {e.fromX, e.fromY, e.controlX, e.controlY, e.toX, e.toY, e.curved});
        }
        if (e.fill0 >= 1 && e.fill0 <= fillCount) {
            perStyle[e.fill0 - 1u].push_back(
                {e.toX, e.toY, e.controlX, e.controlY, e.fromX, e.fromY, e.curved});
        }
    }
    std::vector<Path> out;
    out.reserve(fillCount);
    for (const auto& list : perStyle) {
        out.push_back(link(list));
    }
    return out;
}

std::vector<Path> linePaths(const std::vector<swf::ShapeEdge>& edges,
                            const std::vector<swf::LineStyle>& styles) {
    struct Run {
        std::int32_t startX = 0, startY = 0, endX = 0, endY = 0;
        std::size_t segments = 0;
    };
    const std::size_t count = styles.size();
    std::vector<Path> out(count);
    std::vector<Run> runs(count);
    auto finish = [&](std::size_t i) {
        const Run& r = runs[i];
        // A run needs two segments to be closed; a single edge that ends where it began stays
        // open.
        if (r.segments >= 2 && r.startX == r.endX && r.startY == r.endY && !styles[i].noClose) {
            out[i].push_back({PathSegment::Close});
        }
    };
    for (const auto& e : edges) {
        if (e.line < 1 || e.line > count) {
            continue;
        }
        const std::size_t i = e.line - 1u;
        // Runs are kept per style, so edges of another style in between do not break one.
        Run& r = runs[i];
        if (r.segments == 0 || r.endX != e.fromX || r.endY != e.fromY) {
            // The old run must be finished before its record is overwritten, as `finish` reads it.
            // On a style's first edge it has no segments and nothing is added.
            finish(i);
            out[i].push_back({PathSegment::Move, 0, 0, double(e.fromX), double(e.fromY)});
            r = Run{e.fromX, e.fromY, e.fromX, e.fromY, 0};
        }
        emit(out[i], {e.fromX, e.fromY, e.controlX, e.controlY, e.toX, e.toY, e.curved});
        r.endX = e.toX;
        r.endY = e.toY;
        ++r.segments;
    }
    for (std::size_t i = 0; i < count; ++i) {
        finish(i);
    }
    return out;
}

GroupPaths groupPaths(const swf::ShapeStyleGroup& group) {
    return {fillPaths(group.edges, group.fills.size()), linePaths(group.edges, group.lines)};
}

std::vector<swf::ShapeEdge> morphEdges(const swf::MorphShape& morph, double t) {
    // Edges are paired by index; those without a partner in the other list are dropped.
    const std::size_t n = std::min(morph.startEdges.size(), morph.endEdges.size());
    std::vector<swf::ShapeEdge> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const swf::ShapeEdge& s = morph.startEdges[i];
        const swf::ShapeEdge& e = morph.endEdges[i];
        swf::ShapeEdge m = s;
        m.fromX = lerp(s.fromX, e.fromX, t);
        m.fromY = lerp(s.fromY, e.fromY, t);
        m.toX = lerp(s.toX, e.toX, t);
        m.toY = lerp(s.toY, e.toY, t);
        m.curved = s.curved || e.curved;
        if (m.curved) {
            // A straight edge stands in as a curve controlled by its own midpoint: from 0 to 10
            // the control is 5, so it still looks straight at its end of the morph.
            auto control = [](const swf::ShapeEdge& x, bool horizontal) {
                if (x.curved) {
                    return horizontal ? x.controlX : x.controlY;
                }
                return horizontal ? (x.fromX + x.toX) / 2 : (x.fromY + x.toY) / 2;
            };
            m.controlX = lerp(control(s, true), control(e, true), t);
            m.controlY = lerp(control(s, false), control(e, false), t);
        }
        out.push_back(m);
    }
    return out;
}

bool pathContains(const Path& path, double px, double py) {
    bool inside = false;
    double sx = 0, sy = 0, lx = 0, ly = 0;
    bool open = false;
    auto edge = [&](double x0, double y0, double x1, double y1) {
        // The half-open test counts a vertex shared by two edges once and rules out horizontal
        // edges, so y1 - y0 is not zero below. For a square from 0 to 10 and the point (5, 5), the
        // left side crosses at 0 and is passed over, while the right one crosses at 10 and flips
        // `inside`.
        if ((y0 > py) != (y1 > py)) {
            const double xi = x0 + (py - y0) * (x1 - x0) / (y1 - y0);
            if (xi > px) {
                inside = !inside;
            }
        }
    };
    for (const auto& s : path) {
        switch (s.kind) {
        case PathSegment::Move:
            // A contour without a Close still counts as an area, so its missing last side is added
            // before the next one starts.
            if (open) {
                edge(lx, ly, sx, sy);
            }
            sx = lx = s.x;
            sy = ly = s.y;
            open = true;
            break;
        case PathSegment::Line:
            edge(lx, ly, s.x, s.y);
            lx = s.x;
            ly = s.y;
            break;
        case PathSegment::Curve: {
            constexpr int steps = 16;
            double px0 = lx, py0 = ly;
            // lx and ly stay at the curve's start throughout the loop, since each step's formula
            // needs them; px0 and py0 carry the previous step's point.
            for (int k = 1; k <= steps; ++k) {
                const double t = double(k) / steps, u = 1 - t;
                const double x = u * u * lx + 2 * u * t * s.cx + t * t * s.x;
                const double y = u * u * ly + 2 * u * t * s.cy + t * t * s.y;
                edge(px0, py0, x, y);
                px0 = x;
                py0 = y;
            }
            lx = s.x;
            ly = s.y;
            break;
        }
        case PathSegment::Close:
            edge(lx, ly, sx, sy);
            lx = sx;
            ly = sy;
            open = false;
            break;
        }
    }
    if (open) {
        edge(lx, ly, sx, sy);
    }
    return inside;
}

Path reversed(const Path& path) {
    Path out;
    out.reserve(path.size());
    std::size_t begin = 0;
    while (begin < path.size()) {
        std::size_t end = begin + 1;
        while (end < path.size() && path[end].kind != PathSegment::Move) {
            ++end;
        }
        // One contour: path[begin] is its move (or a stray segment at the very start).
        const bool closed = path[end - 1].kind == PathSegment::Close;
        // Move A, Line B, Curve C, Close comes out as Move C, Curve B, Line A, Close: each segment
        // keeps its kind and control point but ends where the one before it ended. Close carries
        // no point, so it is set aside here and put back last.
        const std::size_t last = closed ? end - 1 : end;
        auto pointBefore = [&](std::size_t i) { return path[i - 1]; };
        out.push_back({PathSegment::Move, 0, 0, path[last - 1].x, path[last - 1].y});
        for (std::size_t i = last - 1; i > begin; --i) {
            const PathSegment& prev = pointBefore(i);
            out.push_back({path[i].kind, path[i].cx, path[i].cy, prev.x, prev.y});
        }
        if (closed) {
            out.push_back({PathSegment::Close});
        }
        begin = end;
    }
    return out;
}

} // namespace orvid::movie
