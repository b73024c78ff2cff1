#include "lessons/LessonNotice.h"

namespace orvid {

LessonNotice::LessonNotice(std::string message, Color color)
    : TimelineClip(frames), m_message(std::move(message)), m_color(color) {
    // Made halted: the notice must not run its animation before its event comes.
    halt();
    setScript(frames, [this] { halt(); });
    look().radius = 12;
    look().textSize = 26;
    look().bold = true;
}

void LessonNotice::frameShown(int frame) {
    const double t = frame <= 1 ? 0.0 : static_cast<double>(frame - 1) / (frames - 1);
    look().text = frame <= 1 ? std::string{} : m_message;
    look().fill = Color{m_color.r, m_color.g, m_color.b, static_cast<std::uint8_t>(40 * t)};
    look().textColor = Color{m_color.r, m_color.g, m_color.b, static_cast<std::uint8_t>(255 * t)};
}

} // namespace orvid
