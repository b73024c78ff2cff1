/*
 * Keeps drawing calls as geometry, so that the colour at a point is computed from a list of shapes
 * and no pixels are rasterised. The shape calls fill in a Fill and hand it to add(), which
 * attaches the clip in force and appends it; text() keeps a separate list, noting how many fills
 * came before. colourAt() replays the first fills in drawing order, asking covers() of each one.
 * Passing a text's fillsBefore therefore gives the background behind that text, which
 * contrastRatio() can compare with the text's colour.
 */
#include "tests/support/PaintRecorder.h"

#include <algorithm>
#include <cmath>

namespace orvid::test {

namespace {

bool inRounded(const Rect& r, double radius, double x, double y) {
    if (!r.contains(x, y)) {
        return false;
    }
    // A radius of 20 in a 30 by 10 box becomes 5. The limit also keeps the low bounds of the
    // clamps below from passing their high bounds.
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    // Outside the corner squares the rectangle is whole; inside them, within the corner circle.
    const double cx = std::clamp(x, r.x + radius, r.x + r.w - radius);
    const double cy = std::clamp(y, r.y + radius, r.y + r.h - radius);
    return std::hypot(x - cx, y - cy) <= radius;
}

double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace

bool PaintRecorder::Fill::covers(double x, double y) const {
    if (clip && !clip->contains(x, y)) {
        return false;
    }
    switch (shape) {
    case Shape::Rect:
        return inRounded(box, radius, x, y);
    case Shape::Ellipse: {
        if (box.empty()) {
            return false;
        }
        // Offsets from the centre in half axes: in a 20 by 10 box at the origin, the point (15, 5)
        // gives dx 0.5 and dy 0, which is inside.
        const double dx = (x - box.x - box.w / 2) / (box.w / 2);
        const double dy = (y - box.y - box.h / 2) / (box.h / 2);
        return dx * dx + dy * dy <= 1;
    }
    case Shape::Ring: {
        // The ring lies wholly inside the box, and its width travels in x1. A 10 by 10 box with
        // width 2 leaves a 6 by 6 hole; when the width leaves no hole, the whole box counts as
        // covered.
        const double w = x1;
        const Rect inner{box.x + w, box.y + w, box.w - 2 * w, box.h - 2 * w};
        return inRounded(box, radius, x, y) &&
               (inner.empty() || !inRounded(inner, std::max(0.0, radius - w), x, y));
    }
    case Shape::Line: {
        const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
        // The nearest point of the segment, as a fraction of its length. Clamping rounds the ends,
        // and a line of no length becomes a dot.
        const double t =
            len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0;
        return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= radius / 2;
    }
    }
    return false;
}

void PaintRecorder::add(Fill f) {
    if (!m_clips.empty()) {
        f.clip = m_clips.back();
    }
    // Wholly transparent fills are dropped, so they don't count towards fillsBefore either.
    if (!f.colour.transparent()) {
        m_fills.push_back(f);
    }
}

void PaintRecorder::fillRect(const Rect& r, Color c, double radius) {
    Fill f;
    f.box = r, f.colour = c, f.radius = radius;
    add(f);
}

void PaintRecorder::strokeRect(const Rect& r, Color c, double width, double radius) {
    Fill f;
    f.shape = Shape::Ring, f.box = r, f.colour = c, f.radius = radius, f.x1 = width;
    add(f);
}

void PaintRecorder::fillEllipse(const Rect& r, Color c) {
    Fill f;
    f.shape = Shape::Ellipse, f.box = r, f.colour = c;
    add(f);
}

void PaintRecorder::line(double x1, double y1, double x2, double y2, Color c, double width) {
    Fill f;
    f.shape = Shape::Line, f.colour = c, f.radius = std::max(1.0, width);
    f.box = {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    f.x1 = x1, f.y1 = y1, f.x2 = x2, f.y2 = y2;
    add(f);
}

void PaintRecorder::text(const Rect& r, std::string_view text, double size, Color c,
                         TextAlign align, bool bold) {
    if (text.empty() || c.transparent()) {
        return;
    }
    std::optional<Rect> clip;
    if (!m_clips.empty()) {
        clip = m_clips.back();
    }
    m_texts.push_back({r, std::string(text), size, c, align, bold, clip, m_fills.size()});
}

void PaintRecorder::pushClip(const Rect& r) {
    // Each entry is already cut by the ones below it, so the last one alone is the clip in force.
    m_clips.push_back(m_clips.empty() ? r : m_clips.back().intersect(r));
}

void PaintRecorder::popClip() {
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
}

Color PaintRecorder::colourAt(double x, double y, std::size_t fills) const {
    Color c = m_page;
    for (std::size_t i = 0; i < fills && i < m_fills.size(); ++i) {
        if (m_fills[i].covers(x, y)) {
            c = blend(m_fills[i].colour, c);
        }
    }
    return c;
}

double contrastRatio(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color blend(Color top, Color under) {
    // The alpha serves only as the mixing weight: 51 gives 0.2.
    const double t = top.a / 255.0;
    Color out = under.mix(Color{top.r, top.g, top.b, 255}, t);
    out.a = 255;
    return out;
}

} // namespace orvid::test
