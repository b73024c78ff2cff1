#include "platform/services/LoadedMovie.h"

#include <algorithm>

namespace orvid {

LoadedMovie::LoadedMovie(int totalFrames, double stageWidth, double stageHeight, Color background)
    : TimelineClip(totalFrames), m_stageWidth(std::max(1.0, stageWidth)),
      m_stageHeight(std::max(1.0, stageHeight)), m_background(background) {
    setSize(m_stageWidth, m_stageHeight);
}

DisplayObject::Values LoadedMovie::values() const {
    return {{"frame", std::to_string(currentFrame())},
            {"totalFrames", std::to_string(totalFrames())},
            {"label", currentLabel()}};
}

Rect LoadedMovie::fitted(const Rect& area) const {
    if (area.empty()) {
        return {area.x, area.y, m_stageWidth, m_stageHeight};
    }
    const double scale = std::min(area.w / m_stageWidth, area.h / m_stageHeight);
    return {area.x, area.y, m_stageWidth * scale, m_stageHeight * scale};
}

void LoadedMovie::paint(Painter& painter, const Rect& bounds) const {
    // A loader with a box of its own gets the movie scaled into it; one without shows the
    // movie at its own size.
    const DisplayObject* holder = parent();
    const Rect box = fitted(holder ? holder->globalBounds() : bounds);
    painter.fillRect(box, m_background);
    const Color ink = (m_background.r * 3 + m_background.g * 6 + m_background.b) / 10 > 128
                          ? Color::rgb(0x202020)
                          : Color::rgb(0xF0F0F0);
    const double size = std::max(8.0, box.h / 10);
    const Rect upper{box.x, box.y, box.w, box.h / 2};
    const Rect lower{box.x, box.y + box.h / 2, box.w, box.h / 2};
    painter.text(upper, "Frame " + std::to_string(currentFrame()), size, ink);
    painter.text(lower, currentLabel(), size, ink);
}

} // namespace orvid
