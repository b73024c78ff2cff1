#pragma once

#include "platform/timeline/Placement.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// The Say movies that the screen of that label offers, in order (none for most screens).
/// The package's movies, in number order, fill the Say and Advices screens of Autism,
/// Paralysis and Retardation in that order, Say before Advices, as evenly as they go: four on
/// the first screen, three on each of the others.
[[nodiscard]] std::vector<std::string> sayMoviesOn(std::string_view screenLabel);

/// The shelf of Say movies that the screen of that label shows, if it offers any.
[[nodiscard]] std::vector<Placement> sayPlacements(std::string_view screenLabel);

} // namespace orvid
