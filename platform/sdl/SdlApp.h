#pragma once

#include "platform/timeline/DisplayObject.h"

#include <functional>
#include <string>

namespace orvid {

class Stage;

struct SdlAppOptions {
    std::string title = "Orvid";
    int logicalWidth = 1280;
    int logicalHeight = 720;
    int frameRate = 24;
    /// Folder that device paths ("/storage/emulated/0/...") map into.
    std::string deviceRoot;
};

/// Runs a root in an SDL2 window until it quits or the window closes: sets up the window,
/// audio and the real services, puts `makeRoot(stage)` on the stage and runs the main loop.
/// Returns the exit status.
int runSdlApp(const SdlAppOptions& options,
              const std::function<DisplayObject::Ptr(Stage&)>& makeRoot);

} // namespace orvid
