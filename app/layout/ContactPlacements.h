#pragma once

#include "app/layout/ScreenContent.h"
#include "settings/AppSettings.h"

#include <string_view>

namespace orvid {

/// The contact screen `ContactUS`, the links list (as the `vertical` of its scroll list), the
/// slide sequences and the auto-advance clip that the screen of that label shows.
[[nodiscard]] ScreenContent contactPlacements(std::string_view screenLabel,
                                              const AppSettings& settings);

} // namespace orvid
