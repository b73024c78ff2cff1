#pragma once

#include "platform/timeline/TimelineClip.h"
#include "settings/AppSettings.h"

#include <memory>

namespace orvid {

/// The application's root clip (the screen controller with every screen laid out), made with
/// the settings it reads. Put it on a stage with Stage::setRoot(); it starts there.
[[nodiscard]] std::shared_ptr<TimelineClip> makeApplication(const AppSettings& settings);

} // namespace orvid
