#pragma once

#include "app/layout/ScreenContent.h"
#include "settings/AppSettings.h"

#include <string_view>

namespace orvid {

/// The presentation panels `ss` and `vv`, the item cards (on the screen or in its scroll
/// list) and the combined panel's container that the screen of that label shows.
[[nodiscard]] ScreenContent presentationPlacements(std::string_view screenLabel,
                                                   const AppSettings& settings);

} // namespace orvid
