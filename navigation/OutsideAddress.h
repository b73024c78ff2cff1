#pragma once

#include "platform/timeline/Event.h"

#include <string>

namespace orvid {

/// A handler that hands `address` to the system's URL opener of the stage the event's target
/// lives on, and does nothing else.
[[nodiscard]] Handler openAddress(std::string address);

} // namespace orvid
