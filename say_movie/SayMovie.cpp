/*
 * Wraps the main video in a one-frame root clip, built by a placement factory from captured
 * values. The video gets the tail frames on top of its stop frame: 450 makes a clip of 474.
 */
#include "say_movie/SayMovie.h"

#include "say_movie/MainVideoClip.h"

namespace orvid {

SayMovie::SayMovie(std::string name, int stopFrame, int variant, std::string title, double width,
                   double height)
    : TimelineClip(1), m_name(std::move(name)) {
    setSize(width, height);
    place("main_video", 1, 1, [title = std::move(title), stopFrame, variant, width, height] {
        return make<MainVideoClip>(stopFrame, stopFrame + tailFrames, SayScene(title, variant),
                                   width, height);
    });
}

DisplayObject::Values SayMovie::values() const {
    return {{"name", m_name}};
}

} // namespace orvid
