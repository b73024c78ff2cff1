#pragma once

#include "platform/timeline/TimelineClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// The names of the Say movies of the application package, in order.
[[nodiscard]] std::vector<std::string> sayMovieNames();

/// The Say movie of that name (its root clip, holding the main video clip), or null.
[[nodiscard]] std::shared_ptr<TimelineClip> makeSayMovie(std::string_view name);

} // namespace orvid
