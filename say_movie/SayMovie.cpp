#include "say_movie/SayMovie.h"

#include "say_movie/MainVideoClip.h"

namespace orvid {

SayMovie::SayMovie(std::string name, int stopFrame, int variant)
    : TimelineClip(1), m_name(std::move(name)) {
    setSize(MainVideoClip::width, MainVideoClip::height);
    place("main_video", 1, 1, [title = m_name, stopFrame, variant] {
        return make<MainVideoClip>(stopFrame, stopFrame + tailFrames, SayScene(title, variant));
    });
}

DisplayObject::Values SayMovie::values() const {
    return {{"name", m_name}};
}

} // namespace orvid
