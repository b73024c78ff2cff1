#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>

namespace orvid {

/// A notice of a lesson download panel (downloaded, no connection). It rests on its blank
/// frame 1 until it is sent to play from frame 2; it then fades its message in and rests,
/// showing it, on its last frame. Instances differ in their message and colour.
class LessonNotice final : public TimelineClip {
public:
    static constexpr int frames = 8;

    LessonNotice(std::string message, Color color);
    [[nodiscard]] std::string kind() const override { return "LessonNotice"; }
    [[nodiscard]] Values values() const override { return {{"message", m_message}}; }

protected:
    void frameShown(int frame) override;

private:
    std::string m_message;
    Color m_color;
};

} // namespace orvid
