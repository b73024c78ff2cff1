#pragma once

#include "platform/timeline/DisplayObject.h"

#include <functional>
#include <string>

namespace orvid {

/// A child that a screen of the screen controller (or a list on it) shows: its instance name
/// and how to make it (the factory sets its position and size).
struct Placement {
    std::string name;
    std::function<DisplayObject::Ptr()> make;
};

} // namespace orvid
