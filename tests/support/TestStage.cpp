/*
 * Drives a stage by hand: moves its clock, runs its queues and delivers events in a fixed order,
 * so tests get the same result every run.
 */
#include "tests/support/TestStage.h"

#include <algorithm>

namespace orvid::test {

void TestStage::ticks(int n) {
    for (int i = 0; i < n; ++i) {
        // The clock moves first, so timers due by the coming frame run before its tick.
        platform.clock.advance(stage.msToNextFrame());
        settle();
        stage.tick();
    }
}

void TestStage::settle() {
    stage.runPosted();
    stage.runTimers();
    // A timer may post events itself, hence the second pass.
    stage.runPosted();
}

void TestStage::tap(DisplayObject& target) {
    // A handler may drop the target, so this reference keeps it alive until the click.
    auto keep = target.shared_from_this();
    stage.deliver(EventType::Press, target);
    stage.deliver(EventType::Release, target);
    stage.deliver(EventType::Click, target);
}

int Recorder::count(const std::string& what) const {
    return static_cast<int>(std::count(m_log.begin(), m_log.end(), what));
}

std::string pathOf(const DisplayObject& o) {
    std::string path;
    // The topmost object is left out: b inside a inside the root gives "/a/b".
    for (const DisplayObject* p = &o; p && p->parent(); p = p->parent()) {
        path = "/" + p->name() + path;
    }
    return path.empty() ? "/" : path;
}

} // namespace orvid::test

namespace orvid {
void PrintTo(const TimelineClip& clip, std::ostream* os) {
    *os << clip.kind() << " '" << clip.name() << "' frame " << clip.currentFrame() << "/"
        << clip.totalFrames() << (clip.isPlaying() ? " playing" : " halted");
}
} // namespace orvid
