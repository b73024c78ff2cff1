#pragma once

#include "platform/timeline/DisplayObject.h"

#include <functional>
#include <string>

namespace orvid {

/// A named child and how to make it (the factory sets its position and size): what a screen,
/// or the content of a list on it, shows.
struct Placement {
    std::string name;
    std::function<DisplayObject::Ptr()> make;
};

} // namespace orvid
