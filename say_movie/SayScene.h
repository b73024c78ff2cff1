#pragma once

#include "platform/timeline/Painter.h"

#include <string>

namespace orvid {

/// The picture of one Say movie, drawn by the program frame by frame: a signing figure among
/// moving shapes, with the movie's title, the time played of the movie's length and a time
/// bar. Scenes differ only in their title and variant (colours, gesture rhythm, shapes).
class SayScene {
public:
    SayScene() = default;
    SayScene(std::string title, int variant);

    [[nodiscard]] const std::string& title() const { return m_title; }
    [[nodiscard]] int variant() const { return m_variant; }
    /// Draws `frame` of a clip whose movie ends on its stop frame `stop` into `area`; frames
    /// past the stop frame count as its end. `atEnd`: the clip rests there, and the picture
    /// says how to watch it again.
    void paint(Painter& painter, const Rect& area, int frame, int stop, bool atEnd) const;

private:
    std::string m_title;
    int m_variant = 0;
};

} // namespace orvid
