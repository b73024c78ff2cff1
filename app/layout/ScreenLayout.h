#pragma once

#include "app/ScreenController.h"
#include "settings/AppSettings.h"

namespace orvid {

/// Labels the controller's screen frames and places on each frame what its screen shows: the
/// navigation controls, and what the lesson, presentation and contact subsystems put there.
void layOutScreens(ScreenController& controller, const AppSettings& settings);

} // namespace orvid
