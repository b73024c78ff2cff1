#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>

namespace orvid {

/// A Say movie of the application package: a root clip of one frame that runs no script of its
/// own and holds the movie's main video clip as `main_video`.
class SayMovie : public TimelineClip {
public:
    /// Frames the main video clip runs on past its stop frame before it comes round again.
    static constexpr int tailFrames = 24;

    /// The movie `name` whose main video clip halts on `stopFrame`; `variant` picks its picture,
    /// `title` is what the picture calls it, and the movie takes a box of `width` x `height`.
    SayMovie(std::string name, int stopFrame, int variant, std::string title, double width = 1280,
             double height = 720);

    [[nodiscard]] std::string kind() const override { return "SayMovie"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] const std::string& movieName() const { return m_name; }

private:
    std::string m_name;
};

} // namespace orvid
