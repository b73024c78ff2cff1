#pragma once

#include "platform/services/AppLifecycle.h"
#include "platform/services/FileStore.h"
#include "platform/services/HttpDownloader.h"
#include "platform/services/Pollable.h"
#include "platform/services/SoundMixer.h"
#include "platform/services/System.h"
#include "platform/services/WorkerThread.h"
#include "platform/timeline/EventQueue.h"

#include <vector>

namespace orvid {

/// The platform services the application runs on, put together by a back end (SDL window or
/// headless). The application reaches them through the stage; it never picks a back end.
struct Services {
    SoundMixer* mixer = nullptr;
    System* system = nullptr;
    AppLifecycle* lifecycle = nullptr;
    UrlOpener* urls = nullptr;
    FileStore* files = nullptr;
    HttpDownloader* http = nullptr;
    NetworkMonitorFactory* monitors = nullptr;
    /// The loop's queue: services post their results here.
    EventQueue* events = nullptr;
    /// Where slow work such as reading a movie runs, its result posted to `events`. Without
    /// one, that work runs in a posted event on the loop's thread.
    WorkerThread* worker = nullptr;
    /// Services the loop must drive between frames.
    std::vector<Pollable*> pollables;
};

} // namespace orvid
