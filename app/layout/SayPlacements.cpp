/*
 * Splits the list of movie names into consecutive runs, one per label of a fixed array, and wraps
 * a screen's run in one deferred shelf placement; an unlisted label or an empty run gives no
 * placement.
 */
#include "app/layout/SayPlacements.h"

#include "app/layout/ScreenRegions.h"
#include "say_movie/SayMovieShelf.h"
#include "say_movie/SayMovies.h"

#include <algorithm>
#include <array>

namespace orvid {

namespace {

// The position here picks the run, so reordering moves movies between screens.
constexpr std::array<std::string_view, 6> kShelfScreens{
    "AutismSay",        "AutismAdvices",  "ParalysisSay",
    "ParalysisAdvices", "RetardationSay", "RetardationAdvices",
};

} // namespace

std::vector<std::string> sayMoviesOn(std::string_view screenLabel) {
    const auto it = std::find(kShelfScreens.begin(), kShelfScreens.end(), screenLabel);
    if (it == kShelfScreens.end()) {
        return {};
    }
    const auto names = sayMovieNames();
    const std::size_t screens = kShelfScreens.size();
    const auto k = static_cast<std::size_t>(it - kShelfScreens.begin());
    const std::size_t each = names.size() / screens, more = names.size() % screens;
    // Earlier screens took min(k, more) extra names. With 19 names, each = 3 and more = 1: k = 0
    // takes 0 to 3, k = 1 starts at 4.
    const std::size_t first = k * each + std::min(k, more);
    const std::size_t count = each + (k < more ? 1 : 0);
    return {names.begin() + static_cast<std::ptrdiff_t>(first),
            names.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

std::vector<Placement> sayPlacements(std::string_view screenLabel) {
    auto movies = sayMoviesOn(screenLabel);
    if (movies.empty()) {
        return {};
    }
    return {{"sayShelf", [movies] {
                 return DisplayObject::Ptr(make<SayMovieShelf>(movies, regions::content));
             }}};
}

} // namespace orvid
