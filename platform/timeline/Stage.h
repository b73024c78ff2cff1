#pragma once

#include "platform/services/Services.h"
#include "platform/timeline/Clock.h"
#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/EventQueue.h"
#include "platform/timeline/Sound.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvid {

class TimelineClip;

/// The root of the display list and the one thread's dispatcher: frame ticks, pointer input,
/// screen-wide listeners, millisecond timers, posted events and the start of frame sounds.
/// Every entry point (tick, pointer, timer, posted event) starts the sounds that the frames it
/// entered queued, once all its scripts have run.
class Stage {
public:
    using TimerId = std::uint64_t;

    /// The frame rate of the application unless a stage is made with another.
    static constexpr int defaultFrameRate = 24;

    Stage(Services services, const Clock& clock, int frameRate = defaultFrameRate,
          double width = 1280, double height = 720);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    [[nodiscard]] Services& services() { return m_services; }
    [[nodiscard]] const Services& services() const { return m_services; }
    [[nodiscard]] const Clock& clock() const { return m_clock; }
    [[nodiscard]] int frameRate() const { return m_frameRate; }
    [[nodiscard]] int frameMs() const { return 1000 / m_frameRate; }
    /// How far a loop that moves the clock itself (the driver, tests) moves it before the next
    /// tick: whole milliseconds that add up to the exact frame time, so that 24 ticks at 24
    /// per second take 1000 ms and timers keep pace with the frames.
    [[nodiscard]] std::int64_t msToNextFrame() const {
        const auto rate = static_cast<std::uint64_t>(m_frameRate);
        return static_cast<std::int64_t>((m_ticks + 1) * 1000 / rate - m_ticks * 1000 / rate);
    }
    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double height() const { return m_height; }

    /// The display surface: the top of the tree. Its screen-wide listeners hear every tap.
    [[nodiscard]] DisplayObject& surface() { return *m_surface; }
    /// Puts the application's root on the surface (it starts there: a clip enters frame 1).
    void setRoot(const DisplayObject::Ptr& root);
    [[nodiscard]] const DisplayObject::Ptr& root() const { return m_root; }

    /// One frame: playing clips advance (parents first; clips made or removed in this tick are
    /// not advanced), enter-frame listeners run, then the frames' sounds start.
    void tick();
    [[nodiscard]] std::uint64_t tickCount() const { return m_ticks; }

    // --- pointer input at stage coordinates (hit testing) ----------------------------------
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    /// The pointer left the display (a touch ended, the mouse left the window).
    void pointerGone();
    /// Keeps the click of the press in progress from the object under the pointer and its
    /// ancestors; its release is still delivered, and the screen-wide listeners still hear the
    /// click, for a tap is a tap wherever it lands. A control that takes the gesture over (a
    /// list that starts scrolling, or that the press stops) calls this, at the latest from a
    /// listener of the release. The object under the pointer rolls out, and nothing rolls over
    /// until the pointer is let go: what passes under a scrolling finger is not pointed at.
    void cancelClick();
    /// The object pressed now: the press began on it, the pointer is still over it and no
    /// control took the gesture over. Null otherwise. Drawing shows it as pressed.
    [[nodiscard]] DisplayObject::Ptr pressedTarget() const;
    /// The topmost visible interactive object at a point, or null.
    [[nodiscard]] DisplayObject::Ptr hitTest(double x, double y) const;

    /// A pointer event aimed at an object, delivered as a tap on it would deliver it: to the
    /// object, then its ancestors, then (press, release, click) the screen-wide listeners.
    /// Roll-over, roll-out and pointer-leaves reach the object alone.
    void deliver(EventType type, DisplayObject& target);

    /// Screen-wide listeners (press, release, click, pointer move), keyed.
    bool onSurface(EventType type, std::string key, Handler handler);
    bool offSurface(EventType type, std::string_view key);
    [[nodiscard]] bool hasSurfaceListener(EventType type, std::string_view key) const;

    // --- time --------------------------------------------------------------------------------
    /// Runs `fn` once, `ms` from now on the clock.
    TimerId setTimeout(std::int64_t ms, std::function<void()> fn);
    /// Runs `fn` every `ms` until cancelled.
    TimerId setInterval(std::int64_t ms, std::function<void()> fn);
    void cancelTimer(TimerId id);
    /// Runs the timers that are due by the clock.
    void runTimers();
    /// Milliseconds until the next timer is due (-1: none).
    [[nodiscard]] std::int64_t msToNextTimer() const;

    // --- posted events -----------------------------------------------------------------------
    void post(EventQueue::Task task) { m_services.events->post(std::move(task)); }
    /// Runs the events posted so far (and those they post), one after another.
    void runPosted();

    // --- sounds ------------------------------------------------------------------------------
    /// Queues a sound that a frame of `owner` starts (or stops, for a stop request); it starts
    /// when the current entry point has finished, if the owner is still on the stage then.
    void queueSound(Sound sound, const std::shared_ptr<DisplayObject>& owner,
                    SoundPlayOptions options = {});
    void flushSounds();

    // --- what the window must draw again -------------------------------------------------
    /// Marks the stage as changed. Objects call it through DisplayObject::invalidate(); the
    /// stage itself marks every pointer event, timer and posted event that ran.
    void invalidate() { m_changed = true; }
    /// Whether anything changed since the last takeChanged() (true before the first).
    [[nodiscard]] bool changed() const { return m_changed; }
    /// Returns whether anything changed and clears the mark: a window draws when it is true.
    bool takeChanged() { return std::exchange(m_changed, false); }

    [[nodiscard]] bool quitRequested() const {
        return m_services.lifecycle && m_services.lifecycle->quitRequested();
    }

private:
    friend class DisplayObject;
    /// Visits what stands below `node`, parents first, each object once, in the tree as the
    /// visits change it; leaves out what joined the stage during this pass and what left it
    /// before its turn. False when a visit asked to stop.
    template <class Visit> static bool walk(DisplayObject& node, std::uint64_t pass, Visit& visit);
    /// Delivers to the target and its ancestors (unless `surfaceOnly`), then the surface.
    void deliverPath(EventType type, const DisplayObject::Ptr& target, double x, double y,
                     bool surfaceOnly = false);
    void updateHover(double x, double y);

    struct Timer {
        std::int64_t due;
        std::int64_t interval;
        std::function<void()> fn;
    };

    Services m_services;
    EventQueue m_ownQueue;
    const Clock& m_clock;
    int m_frameRate;
    double m_width, m_height;
    std::shared_ptr<DisplayObject> m_surface;
    DisplayObject::Ptr m_root;
    std::uint64_t m_ticks = 0;
    /// Counts the walks of the tree; an object that joins the stage takes the current count.
    std::uint64_t m_pass = 1;
    std::weak_ptr<DisplayObject> m_hover;
    std::weak_ptr<DisplayObject> m_pressed;
    bool m_pressActive = false;
    bool m_clickWithheld = false;
    // Set while a control has taken the gesture over: the pointer rolls over nothing.
    bool m_hoverHeld = false;
    bool m_changed = true;
    double m_px = -1, m_py = -1;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimer = 1;
    struct Pending {
        Sound sound;
        SoundPlayOptions options;
        std::weak_ptr<DisplayObject> owner;
    };
    std::vector<Pending> m_pendingSounds;
};

} // namespace orvid
