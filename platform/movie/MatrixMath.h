#pragma once

#include "platform/swf/SwfCharacters.h"

#include <cmath>
#include <optional>

// The few operations on the format's affine matrices that drawing and hit testing need.

namespace orvid::movie {

/// `outer` after `inner`: a point goes through `inner` first.
[[nodiscard]] inline swf::Matrix multiply(const swf::Matrix& outer, const swf::Matrix& inner) {
    return {outer.a * inner.a + outer.c * inner.b,
            outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,
            outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx,
            outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

[[nodiscard]] inline double determinant(const swf::Matrix& m) {
    return m.a * m.d - m.b * m.c;
}

/// Whether every entry is a finite number and the matrix does not collapse the plane.
[[nodiscard]] inline bool usable(const swf::Matrix& m) {
    const double det = determinant(m);
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(det) &&
           std::abs(det) > 1e-12;
}

[[nodiscard]] inline std::optional<swf::Matrix> inverted(const swf::Matrix& m) {
    if (!usable(m)) {
        return std::nullopt;
    }
    const double det = determinant(m);
    swf::Matrix r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

inline void transformPoint(const swf::Matrix& m, double& x, double& y) {
    const double nx = m.a * x + m.c * y + m.tx;
    y = m.b * x + m.d * y + m.ty;
    x = nx;
}

} // namespace orvid::movie
