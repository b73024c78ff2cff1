#pragma once

#include "platform/headless/HeadlessMixer.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/services/AppLifecycle.h"
#include "platform/services/Services.h"
#include "platform/timeline/Clock.h"
#include "platform/timeline/EventQueue.h"

namespace orvid {

/// The services without a window or audio device, on a manual clock: for tests and the
/// automation driver. Further services (file store, network) are plugged into services().
struct HeadlessPlatform {
    ManualClock clock;
    EventQueue events;
    HeadlessMixer mixer{clock};
    HeadlessSystem system{events};
    AppLifecycle lifecycle;

    [[nodiscard]] Services services() {
        Services s;
        s.mixer = &mixer;
        s.system = &system;
        s.lifecycle = &lifecycle;
        s.urls = &system;
        s.events = &events;
        return s;
    }
};

} // namespace orvid
