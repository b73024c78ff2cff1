#pragma once

#include "platform/timeline/Painter.h"

#include <string>

namespace orvid {

/// The picture of one Say movie, drawn by the program frame by frame: a signing figure among
/// moving shapes, with the movie's title, the frame counter and a time bar. Scenes differ only
/// in their title and variant (colours, gesture rhythm, shapes).
class SayScene {
public:
    SayScene() = default;
    SayScene(std::string title, int variant);

    [[nodiscard]] const std::string& title() const { return m_title; }
    [[nodiscard]] int variant() const { return m_variant; }
    /// Draws `frame` of a clip of `total` frames whose stop frame is `stop` into `area`.
    void paint(Painter& painter, const Rect& area, int frame, int total, int stop) const;

private:
    std::string m_title;
    int m_variant = 0;
};

} // namespace orvid
