/*
 * Creates the controller first, then has the layout fill it using the settings before returning
 * it.
 */
#include "app/Application.h"

#include "app/ScreenController.h"
#include "app/layout/ScreenLayout.h"

namespace orvid {

std::shared_ptr<TimelineClip> makeApplication(const AppSettings& settings) {
    auto controller = make<ScreenController>();
    layOutScreens(*controller, settings);
    return controller;
}

} // namespace orvid
