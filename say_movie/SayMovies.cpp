#include "say_movie/SayMovies.h"

namespace orvid {

std::vector<std::string> sayMovieNames() { return {}; }

std::shared_ptr<TimelineClip> makeSayMovie(std::string_view) { return nullptr; }

} // namespace orvid
