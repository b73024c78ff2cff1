#pragma once

#include "platform/headless/HeadlessPlatform.h"
#include "platform/services/WorkerThread.h"
#include "platform/timeline/Stage.h"
#include "platform/timeline/TimelineClip.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orvid::test {

/// A stage on the headless platform with a manual clock: tests advance it tick by tick.
class TestStage {
public:
    explicit TestStage(int frameRate = Stage::defaultFrameRate)
        : stage(platform.services(), platform.clock, frameRate) {}
    /// The same, with background reads sent to a worker the test drains itself.
    explicit TestStage(WorkerThread& worker, int frameRate = Stage::defaultFrameRate)
        : stage(withWorker(platform.services(), worker), platform.clock, frameRate) {}

    /// N frames: the clock moves one frame, posted events and due timers run, then the tick.
    void ticks(int n = 1);
    /// Posted events and due timers, without a tick.
    void settle();
    /// A tap on the object: press, release and click aimed at it.
    void tap(DisplayObject& target);

    HeadlessPlatform platform;
    Stage stage;

private:
    static Services withWorker(Services services, WorkerThread& worker) {
        services.worker = &worker;
        return services;
    }
};

/// Records what fired, in order, for "fired / not fired" checks.
class Recorder {
public:
    void operator()(std::string what) { m_log.push_back(std::move(what)); }
    [[nodiscard]] std::function<void()> fn(std::string what) {
        return [this, what] { (*this)(what); };
    }
    [[nodiscard]] Handler handler(std::string what) {
        return [this, what](const Event&) { (*this)(what); };
    }
    [[nodiscard]] const std::vector<std::string>& log() const { return m_log; }
    [[nodiscard]] int count(const std::string& what) const;
    void clear() { m_log.clear(); }

private:
    std::vector<std::string> m_log;
};

/// The path of instance names from the stage's root down to an object, for messages.
std::string pathOf(const DisplayObject& o);

} // namespace orvid::test

namespace orvid {
void PrintTo(const TimelineClip& clip, std::ostream* os);
}
