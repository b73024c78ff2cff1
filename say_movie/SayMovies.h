#pragma once

#include "platform/timeline/TimelineClip.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// One Say movie of the application package: its name and the stop frame of its main video.
struct SayMovieEntry {
    std::string_view name;
    int stopFrame;
};

/// The Say movies of the application package, in order.
[[nodiscard]] std::span<const SayMovieEntry> sayMovieTable();

/// The names of the Say movies of the application package, in order.
[[nodiscard]] std::vector<std::string> sayMovieNames();

/// The Say movie of that name (its root clip, holding the main video clip) in a box of
/// `width` x `height`, or null.
[[nodiscard]] std::shared_ptr<TimelineClip> makeSayMovie(std::string_view name, double width = 1280,
                                                         double height = 720);
/// What the user reads as a movie's name: "Say movie 7" for `Say_07_S`.
[[nodiscard]] std::string sayMovieTitle(std::string_view name);

} // namespace orvid
