#pragma once

#include "platform/swf/SwfWriter.h"

namespace orvid::swf {

/// A small movie of two frames holding one of every tag the reader keeps (14 characters, a
/// sprite with a timeline of its own among them), for tests and fuzz seeds.
[[nodiscard]] SwfWriter everyTagMovie();

} // namespace orvid::swf
