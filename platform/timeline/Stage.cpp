#include "platform/timeline/Stage.h"

#include "platform/timeline/TimelineClip.h"

#include <algorithm>

namespace orvid {

namespace {

/// The surface is an ordinary object marked as the top of the stage's tree.
class Surface final : public DisplayObject {
public:
    [[nodiscard]] std::string kind() const override { return "Stage"; }
};

DisplayObject::Ptr hitIn(const DisplayObject::Ptr& o, double x, double y, double ox, double oy) {
    if (!o->visible()) {
        return nullptr;
    }
    if (o->mask() && !o->mask()->translated(ox, oy).contains(x, y)) {
        return nullptr;
    }
    const double gx = ox + o->x(), gy = oy + o->y();
    if (o->childrenInteractive()) {
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (auto hit = hitIn(*it, x, y, gx, gy)) {
                return hit;
            }
        }
    }
    if (o->interactive() && o->hits(x, y, Rect{gx, gy, o->width(), o->height()})) {
        return o;
    }
    return nullptr;
}

} // namespace

Stage::Stage(Services services, const Clock& clock, int frameRate, double width, double height)
    : m_services(services), m_clock(clock), m_frameRate(std::max(1, frameRate)), m_width(width),
      m_height(height), m_surface(std::make_shared<Surface>()) {
    if (!m_services.events) {
        m_services.events = &m_ownQueue;
    }
    m_surface->m_onStage = true;
    m_surface->m_started = true;
    m_surface->m_home = this;
    m_surface->setSize(width, height);
}

Stage::~Stage() {
    m_timers.clear();
    m_pendingSounds.clear();
    m_services.events->clear();
}

void Stage::setRoot(const DisplayObject::Ptr& root) {
    if (m_root) {
        m_surface->removeChild(*m_root);
    }
    m_root = root;
    if (root) {
        m_surface->addChild(root);
    }
    flushSounds();
}

template <class Visit> bool Stage::walk(DisplayObject& node, std::uint64_t pass, Visit& visit) {
    const auto& kids = node.m_children;
    for (std::size_t i = 0; i < kids.size();) {
        const DisplayObject::Ptr child = kids[i]; // held while its visit runs
        auto due = [&] { return child->m_onStage && child->m_joinedPass < pass; };
        if (child->m_visitedPass != pass && due()) {
            child->m_visitedPass = pass;
            if (!visit(*child) || (due() && !walk(*child, pass, visit))) {
                return false;
            }
        }
        // The visit may have moved siblings: go on after the child where it stands now, or
        // from the start when it is gone (the marks skip what was visited).
        if (i < kids.size() && kids[i] == child) {
            ++i;
        } else {
            auto it = std::find(kids.begin(), kids.end(), child);
            i = it == kids.end() ? 0 : static_cast<std::size_t>(it - kids.begin()) + 1;
        }
    }
    return true;
}

void Stage::tick() {
    if (quitRequested()) {
        return;
    }
    ++m_ticks;
    // Clips made during the advance joined in its pass and are not advanced in it.
    auto advance = [this](DisplayObject& o) {
        auto* clip = dynamic_cast<TimelineClip*>(&o);
        if (clip && clip->isPlaying()) {
            clip->advance();
        }
        return !quitRequested();
    };
    if (!walk(*m_surface, ++m_pass, advance)) {
        return;
    }
    // Objects made during the advance have enter-frame listeners too (a control's frame-1
    // script registers them), so the enter-frame pass is a pass of its own.
    auto enterFrame = [this](DisplayObject& o) {
        if (o.hasListeners(EventType::EnterFrame)) {
            o.dispatch(Event{EventType::EnterFrame, &o});
        }
        return !quitRequested();
    };
    if (!enterFrame(*m_surface) || !walk(*m_surface, ++m_pass, enterFrame)) {
        return;
    }
    flushSounds();
}

DisplayObject::Ptr Stage::hitTest(double x, double y) const {
    return hitIn(m_surface, x, y, -m_surface->x(), -m_surface->y());
}

void Stage::updateHover(double x, double y) {
    m_px = x;
    m_py = y;
    invalidate();
    auto hit = m_hoverHeld ? nullptr : hitTest(x, y);
    auto old = m_hover.lock();
    if (hit == old) {
        return;
    }
    m_hover = hit;
    if (old) {
        old->dispatch(Event{EventType::RollOut, old.get(), x, y});
        old->dispatch(Event{EventType::PointerLeave, old.get(), x, y});
    }
    if (hit && !quitRequested()) {
        hit->dispatch(Event{EventType::RollOver, hit.get(), x, y});
    }
}

void Stage::deliverPath(EventType type, const DisplayObject::Ptr& target, double x, double y,
                        bool surfaceOnly) {
    // The path is fixed before anyone runs: a handler that changes the screen does not cut
    // the delivery short, and the screen-wide listeners run last.
    std::vector<DisplayObject::Ptr> path;
    for (DisplayObject* o = surfaceOnly ? nullptr : target.get(); o && o != m_surface.get();
         o = o->parent()) {
        path.push_back(o->shared_from_this());
    }
    Event e{type, target.get(), x, y};
    for (const auto& o : path) {
        if (quitRequested()) {
            return;
        }
        o->dispatch(e);
    }
    if (!quitRequested()) {
        m_surface->dispatch(e);
    }
}

void Stage::pointerDown(double x, double y) {
    if (quitRequested()) {
        return;
    }
    updateHover(x, y);
    auto target = hitTest(x, y);
    m_pressed = target;
    m_pressActive = true;
    m_clickWithheld = false;
    deliverPath(EventType::Press, target, x, y);
    flushSounds();
}

void Stage::pointerMove(double x, double y) {
    if (quitRequested()) {
        return;
    }
    updateHover(x, y);
    if (!quitRequested()) {
        m_surface->dispatch(Event{EventType::PointerMove, nullptr, x, y});
    }
    flushSounds();
}

void Stage::pointerUp(double x, double y) {
    if (quitRequested()) {
        return;
    }
    updateHover(x, y);
    auto target = hitTest(x, y);
    auto pressed = m_pressed.lock();
    m_pressed.reset();
    deliverPath(EventType::Release, target, x, y);
    // A listener of the release may still take the gesture over (a list that only now sees
    // the finger has moved far enough to scroll), so the click is decided after it.
    const bool clicked = m_pressActive && pressed == target;
    const bool withheld = m_clickWithheld;
    m_pressActive = m_clickWithheld = false;
    // After a scroll the pointer points at something again once it moves.
    m_hoverHeld = false;
    if (clicked) {
        deliverPath(EventType::Click, target, x, y, withheld);
    }
    flushSounds();
}

void Stage::cancelClick() {
    if (!m_pressActive || m_clickWithheld) {
        return;
    }
    m_clickWithheld = true;
    m_hoverHeld = true;
    invalidate();
    if (auto old = m_hover.lock()) {
        m_hover.reset();
        old->dispatch(Event{EventType::RollOut, old.get(), m_px, m_py});
        old->dispatch(Event{EventType::PointerLeave, old.get(), m_px, m_py});
    }
}

DisplayObject::Ptr Stage::pressedTarget() const {
    auto pressed = m_pressed.lock();
    if (!m_pressActive || m_clickWithheld || !pressed || pressed != m_hover.lock() ||
        !pressed->onStage()) {
        return nullptr;
    }
    return pressed;
}

void Stage::pointerGone() {
    invalidate();
    if (auto old = m_hover.lock()) {
        m_hover.reset();
        old->dispatch(Event{EventType::RollOut, old.get(), m_px, m_py});
        old->dispatch(Event{EventType::PointerLeave, old.get(), m_px, m_py});
    }
    flushSounds();
}

void Stage::deliver(EventType type, DisplayObject& target) {
    if (quitRequested()) {
        return;
    }
    invalidate();
    auto t = target.shared_from_this();
    Rect b = target.globalBounds();
    const double x = b.x + b.w / 2, y = b.y + b.h / 2;
    switch (type) {
    case EventType::Press:
    case EventType::Release:
    case EventType::Click:
        if (type == EventType::Press) {
            m_pressed = t;
            m_pressActive = true;
            m_clickWithheld = false;
        }
        deliverPath(type, t, x, y);
        break;
    default:
        t->dispatch(Event{type, t.get(), x, y});
        break;
    }
    flushSounds();
}

bool Stage::onSurface(EventType type, std::string key, Handler handler) {
    return m_surface->on(type, std::move(key), std::move(handler));
}

bool Stage::offSurface(EventType type, std::string_view key) {
    return m_surface->off(type, key);
}

bool Stage::hasSurfaceListener(EventType type, std::string_view key) const {
    return m_surface->hasListener(type, key);
}

Stage::TimerId Stage::setTimeout(std::int64_t ms, std::function<void()> fn) {
    TimerId id = m_nextTimer++;
    m_timers[id] = Timer{m_clock.nowMs() + std::max<std::int64_t>(0, ms), 0, std::move(fn)};
    return id;
}

Stage::TimerId Stage::setInterval(std::int64_t ms, std::function<void()> fn) {
    TimerId id = m_nextTimer++;
    ms = std::max<std::int64_t>(1, ms);
    m_timers[id] = Timer{m_clock.nowMs() + ms, ms, std::move(fn)};
    return id;
}

void Stage::cancelTimer(TimerId id) {
    m_timers.erase(id);
}

void Stage::runTimers() {
    const std::int64_t now = m_clock.nowMs();
    // Each pass runs the earliest due timer; a timer set by a handler runs in a later pass if
    // it is due too. An interval that fell behind runs once per due period, as a real loop
    // would, bounded so that a long stall does not replay minutes of timers.
    for (int guard = 0; guard < 10000 && !quitRequested(); ++guard) {
        auto it =
            std::min_element(m_timers.begin(), m_timers.end(), [](const auto& a, const auto& b) {
                return a.second.due < b.second.due;
            });
        if (it == m_timers.end() || it->second.due > now) {
            break;
        }
        TimerId id = it->first;
        auto fn = it->second.fn;
        if (it->second.interval > 0) {
            it->second.due += it->second.interval;
        } else {
            m_timers.erase(it);
        }
        fn();
        (void)id;
        invalidate();
        flushSounds();
    }
}

std::int64_t Stage::msToNextTimer() const {
    if (m_timers.empty()) {
        return -1;
    }
    std::int64_t due = m_timers.begin()->second.due;
    for (const auto& [id, t] : m_timers) {
        due = std::min(due, t.due);
    }
    return std::max<std::int64_t>(0, due - m_clock.nowMs());
}

void Stage::runPosted() {
    EventQueue::Task task;
    while (!quitRequested() && m_services.events->pop(task)) {
        task();
        task = nullptr;
        invalidate();
        flushSounds();
    }
}

void Stage::queueSound(Sound sound, const std::shared_ptr<DisplayObject>& owner,
                       SoundPlayOptions options) {
    if (sound) {
        m_pendingSounds.push_back({std::move(sound), std::move(options), owner});
    }
}

void Stage::flushSounds() {
    auto pending = std::move(m_pendingSounds);
    m_pendingSounds.clear();
    if (!m_services.mixer || quitRequested()) {
        return;
    }
    for (auto& p : pending) {
        auto owner = p.owner.lock();
        if (owner && owner->onStage()) {
            m_services.mixer->play(p.sound, p.options);
        }
    }
}

} // namespace orvid
