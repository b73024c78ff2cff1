#pragma once

#include "platform/services/Services.h"
#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Stage.h"

#include <functional>
#include <string>

namespace orvid {

struct SdlAppOptions {
    std::string title = "Orvid";
    int logicalWidth = 1280;
    int logicalHeight = 720;
    int frameRate = Stage::defaultFrameRate;
    /// The window's first size in screen pixels (the stage letterboxes into any size).
    int windowWidth = 1280;
    int windowHeight = 720;
    /// Adds the services beyond the window's own (file store, network) before the stage is
    /// made; `services.events` is the loop's queue by then. Whatever it plugs in must outlive
    /// the run.
    std::function<void(Services& services)> plugServices;
};

/// Runs a root in an SDL2 window until it quits or the window closes: sets up the window,
/// audio and the system services, puts `makeRoot(stage)` on the stage, sends the first
/// activate and runs the main loop on this thread. Returns the exit status (1 when the window
/// cannot be made).
int runSdlApp(const SdlAppOptions& options,
              const std::function<DisplayObject::Ptr(Stage&)>& makeRoot);

} // namespace orvid
