#pragma once

#include "app/AppSettings.h"
#include "platform/timeline/DisplayObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// A child that a screen of the screen controller shows: its instance name and how to make it
/// (the factory sets its position and size).
struct Placement {
    std::string name;
    std::function<DisplayObject::Ptr()> make;
};

/// The lesson download panels that the screen of that label shows.
[[nodiscard]] std::vector<Placement> lessonPlacements(std::string_view screenLabel,
                                                      const AppSettings& settings);

} // namespace orvid
