#pragma once

#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Placement.h"
#include "settings/AppSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// The lesson download panels that the screen of that label shows.
[[nodiscard]] std::vector<Placement> lessonPlacements(std::string_view screenLabel,
                                                      const AppSettings& settings);

} // namespace orvid
