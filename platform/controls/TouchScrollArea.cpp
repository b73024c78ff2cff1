#include "platform/controls/TouchScrollArea.h"

#include <cmath>

namespace orvid {

namespace {

// The feel of the list. Velocities are in pixels per step of stepMs.
constexpr double kDecay = 0.96;         // momentum kept per step
constexpr double kRestSpeed = 0.05;     // slower than this, the content has come to rest
constexpr double kMaxSpeed = 64;        // a fling never runs faster than 4 px/ms
constexpr double kCatchSpeed = 4;       // a press on a list faster than this only stops it
constexpr double kBrake = 0.5;          // momentum kept per step once past an end
constexpr double kSpringBack = 0.8;     // over-pull kept per step while springing back
constexpr double kMaxOverrun = 0.3;     // momentum overruns an end by at most this share
constexpr double kElastic = 0.55;       // how stiff an over-pull feels
constexpr std::int64_t kSampleMs = 100; // the release speed is taken over this last stretch
constexpr std::int64_t kFadeDelayMs = 400;
constexpr std::int64_t kFadeStepMs = 30;
constexpr double kFadeStep = 0.125;
constexpr double kBarThickness = 5;
constexpr double kBarInset = 3;
constexpr double kMinBar = 28;
constexpr Color kBarColor = Color::rgb(0x2b2f36, 150);

std::uint64_t g_nextArea = 1;

/// How far content pulled `raw` pixels past an end is shown past it: less and less the further
/// it is pulled, never a whole window.
double resist(double raw, double window) {
    if (window <= 0 || raw <= 0) {
        return 0;
    }
    return (1 - 1 / (raw * kElastic / window + 1)) * window;
}

double unresist(double shown, double window) {
    if (window <= 0 || shown <= 0) {
        return 0;
    }
    shown = std::min(shown, window * 0.999);
    return window / kElastic * (1 / (1 - shown / window) - 1);
}

/// The content's length along an axis: its own size or, when its children reach further, theirs.
double extentOf(const DisplayObject& content, bool vertical) {
    double e = vertical ? content.height() : content.width();
    for (const auto& c : content.children()) {
        e = std::max(e, vertical ? c->y() + c->height() : c->x() + c->width());
    }
    return e;
}

const char* directionName(ScrollDirection d) {
    switch (d) {
    case ScrollDirection::Horizontal:
        return "horizontal";
    case ScrollDirection::Both:
        return "both";
    case ScrollDirection::Vertical:
        break;
    }
    return "vertical";
}

} // namespace

double TouchScrollArea::Axis::overPull() const {
    if (offset > 0) {
        return offset;
    }
    return offset < end() ? offset - end() : 0;
}

void TouchScrollArea::Axis::follow(double pointer) {
    const double raw = pressOffset + (pointer - pressPointer);
    if (raw > 0) {
        offset = resist(raw, window);
    } else if (raw < end()) {
        offset = end() - resist(end() - raw, window);
    } else {
        offset = raw;
    }
}

bool TouchScrollArea::Axis::step() {
    const double over = overPull();
    if (over == 0) {
        offset += velocity;
        velocity *= kDecay;
        if (std::abs(velocity) < kRestSpeed) {
            velocity = 0;
        }
        return velocity != 0 || overPull() != 0;
    }
    if (velocity != 0 && (velocity > 0) == (over > 0)) {
        // Still running outwards: brake hard, and never run far past the end.
        offset += velocity;
        velocity *= kBrake;
        const double bound = over > 0 ? 0 : end(), limit = window * kMaxOverrun;
        if (std::abs(offset - bound) > limit) {
            offset = bound + (over > 0 ? limit : -limit);
            velocity = 0;
        }
        if (std::abs(velocity) < 0.5) {
            velocity = 0;
        }
        return true;
    }
    velocity = 0;
    const double bound = over > 0 ? 0 : end();
    offset = bound + over * kSpringBack;
    if (std::abs(offset - bound) < 0.5) {
        offset = bound;
    }
    return offset != bound;
}

DisplayObject::Values TouchScrollArea::values() const {
    auto c = content();
    return {{"content", c ? c->name() : std::string{}},
            {"direction", directionName(m_direction)},
            {"scrollX", std::to_string(std::lround(m_x.offset))},
            {"scrollY", std::to_string(std::lround(m_y.offset))}};
}

void TouchScrollArea::configure(const DisplayObject::Ptr& content, ScrollDirection direction) {
    if (!content || !parent() || content->parent() != parent()) {
        return;
    }
    stopMotion();
    m_tracking = m_dragging = false;
    m_content = content;
    m_direction = direction;
    m_x = Axis{direction != ScrollDirection::Vertical, content->x()};
    m_y = Axis{direction != ScrollDirection::Horizontal, content->y()};
    measure();
    content->setMask(Rect{x(), y(), width(), height()});

    on(EventType::EnterFrame, "TouchScrollArea", [this](const Event&) { onEnterFrame(); });
    // The area hears the whole screen while it stands on the stage and no longer: a list
    // whose screen is left takes its screen-wide listeners with it.
    on(EventType::AddedToStage, "TouchScrollArea", [this](const Event&) { listen(true); });
    on(EventType::RemovedFromStage, "TouchScrollArea", [this](const Event&) { listen(false); });
    if (onStage()) {
        listen(true);
    }
}

void TouchScrollArea::listen(bool on) {
    Stage* stage = home();
    if (!stage) {
        return;
    }
    if (m_key.empty()) {
        m_key = "TouchScrollArea#" + std::to_string(g_nextArea++);
    }
    using Route = std::pair<EventType, void (TouchScrollArea::*)(const Event&)>;
    for (auto [type, fn] : {Route{EventType::Press, &TouchScrollArea::onPress},
                            Route{EventType::PointerMove, &TouchScrollArea::onPointerMove},
                            Route{EventType::Release, &TouchScrollArea::onRelease}}) {
        if (on) {
            stage->onSurface(type, m_key, weakHandler(*this, fn));
        } else {
            stage->offSurface(type, m_key);
        }
    }
    if (!on) {
        m_tracking = m_dragging = false;
        stopMotion();
    }
}

bool TouchScrollArea::shown() const {
    if (!onStage()) {
        return false;
    }
    for (const DisplayObject* o = this; o; o = o->parent()) {
        if (!o->visible()) {
            return false;
        }
    }
    return true;
}

void TouchScrollArea::onPress(const Event& e) {
    if (!content() || !shown() || !globalBounds().contains(e.stageX, e.stageY)) {
        return;
    }
    // A finger on the list stops it where it stands; catching a list that still runs fast is
    // no tap on the row that happens to pass under the finger, though it is a tap on the
    // screen for the screen-wide listeners.
    if (m_motionTimer != 0 &&
        std::max(std::abs(m_x.velocity), std::abs(m_y.velocity)) > kCatchSpeed) {
        home()->cancelClick();
    }
    cancelTimer(m_motionTimer);
    measure();
    m_tracking = true;
    m_dragging = false;
    m_pointerMoved = false;
    m_pressX = m_pointerX = e.stageX;
    m_pressY = m_pointerY = e.stageY;
    for (auto [axis, pointer] : {std::pair{&m_x, e.stageX}, std::pair{&m_y, e.stageY}}) {
        axis->velocity = 0;
        axis->pressPointer = pointer;
        const double o = axis->offset, end = axis->end();
        axis->pressOffset = o > 0     ? unresist(o, axis->window)
                            : o < end ? end - unresist(end - o, axis->window)
                                      : o;
    }
    m_samples.clear();
    m_samples.push_back({home()->clock().nowMs(), m_x.offset, m_y.offset});
}

void TouchScrollArea::onPointerMove(const Event& e) {
    if (m_tracking) {
        m_pointerX = e.stageX;
        m_pointerY = e.stageY;
        m_pointerMoved = true;
    }
}

void TouchScrollArea::onEnterFrame() {
    if (m_tracking && m_pointerMoved) {
        m_pointerMoved = false;
        applyPointer(m_pointerX, m_pointerY);
    }
}

void TouchScrollArea::applyPointer(double px, double py) {
    if (!m_dragging) {
        const double dx = m_x.enabled ? px - m_pressX : 0, dy = m_y.enabled ? py - m_pressY : 0;
        if (std::hypot(dx, dy) < dragThreshold) {
            return;
        }
        // From here on the gesture is a scroll, not a tap on the control under the finger.
        m_dragging = true;
        home()->cancelClick();
        showBar();
    }
    if (m_x.enabled) {
        m_x.follow(px);
    }
    if (m_y.enabled) {
        m_y.follow(py);
    }
    place();
    const std::int64_t now = home()->clock().nowMs();
    m_samples.push_back({now, m_x.offset, m_y.offset});
    while (m_samples.size() > 2 && m_samples.front().ms < now - kSampleMs) {
        m_samples.pop_front();
    }
}

void TouchScrollArea::onRelease(const Event& e) {
    if (!m_tracking) {
        return;
    }
    m_tracking = false;
    if (!shown()) {
        m_dragging = false;
        return;
    }
    applyPointer(e.stageX, e.stageY);
    if (m_dragging) {
        m_dragging = false;
        const std::int64_t now = home()->clock().nowMs();
        while (!m_samples.empty() && m_samples.front().ms < now - kSampleMs) {
            m_samples.pop_front();
        }
        if (m_samples.size() >= 2 && m_samples.back().ms > m_samples.front().ms) {
            const auto& a = m_samples.front();
            const auto& b = m_samples.back();
            const double perStep = static_cast<double>(stepMs) / static_cast<double>(b.ms - a.ms);
            m_x.velocity = std::clamp((b.x - a.x) * perStep, -kMaxSpeed, kMaxSpeed);
            m_y.velocity = std::clamp((b.y - a.y) * perStep, -kMaxSpeed, kMaxSpeed);
        }
    }
    m_samples.clear();
    startMotion();
}

void TouchScrollArea::place() {
    if (auto c = content()) {
        c->setPosition(m_x.rest + m_x.offset, m_y.rest + m_y.offset);
    }
}

void TouchScrollArea::measure() {
    auto c = content();
    if (!c) {
        return;
    }
    m_x.window = width();
    m_y.window = height();
    m_x.extent = extentOf(*c, false);
    m_y.extent = extentOf(*c, true);
}

void TouchScrollArea::startMotion() {
    const bool runs =
        m_x.velocity != 0 || m_y.velocity != 0 || m_x.overPull() != 0 || m_y.overPull() != 0;
    if (!runs) {
        fadeBarLater();
        return;
    }
    showBar();
    if (m_motionTimer == 0) {
        m_motionTimer = every(stepMs, &TouchScrollArea::motionStep, true);
    }
}

void TouchScrollArea::motionStep() {
    bool more = false;
    for (Axis* axis : {&m_x, &m_y}) {
        if (axis->enabled && axis->step()) {
            more = true;
        }
    }
    place();
    if (!more) {
        cancelTimer(m_motionTimer);
        fadeBarLater();
    }
}

void TouchScrollArea::stopMotion() {
    cancelTimer(m_motionTimer);
    m_x.velocity = m_y.velocity = 0;
}

void TouchScrollArea::showBar() {
    cancelTimer(m_fadeTimer);
    m_barOpacity = 1;
}

void TouchScrollArea::fadeBarLater() {
    cancelTimer(m_fadeTimer);
    if (m_barOpacity > 0) {
        m_fadeTimer = every(kFadeDelayMs, &TouchScrollArea::beginFade, false);
    }
}

void TouchScrollArea::beginFade() {
    m_fadeTimer = every(kFadeStepMs, &TouchScrollArea::fadeStep, true);
}

void TouchScrollArea::fadeStep() {
    m_barOpacity = std::max(0.0, m_barOpacity - kFadeStep);
    if (m_barOpacity == 0) {
        cancelTimer(m_fadeTimer);
    }
}

void TouchScrollArea::cancelTimer(Stage::TimerId& id) {
    if (id != 0 && home()) {
        home()->cancelTimer(id);
    }
    id = 0;
}

void TouchScrollArea::forgetTimer(Stage::TimerId id) {
    for (Stage::TimerId* t : {&m_motionTimer, &m_fadeTimer}) {
        if (*t == id) {
            *t = 0;
        }
    }
}

Stage::TimerId TouchScrollArea::every(std::int64_t ms, void (TouchScrollArea::*fn)(), bool repeat) {
    Stage* stage = home();
    if (!stage) {
        return 0;
    }
    // The timer holds the area weakly and ends itself once the area is gone or off the stage.
    auto id = std::make_shared<Stage::TimerId>(0);
    auto run = [weak = weak_from_this(), stage, id, fn] {
        auto self = std::static_pointer_cast<TouchScrollArea>(weak.lock());
        if (!self || !self->onStage()) {
            stage->cancelTimer(*id);
            if (self) {
                self->forgetTimer(*id);
            }
            return;
        }
        ((*self).*fn)();
    };
    *id = repeat ? stage->setInterval(ms, run) : stage->setTimeout(ms, run);
    return *id;
}

void TouchScrollArea::paint(Painter& painter, const Rect& bounds) const {
    if (m_barOpacity <= 0) {
        return;
    }
    Color colour = kBarColor;
    colour.a = static_cast<std::uint8_t>(colour.a * m_barOpacity);
    auto bar = [](const Axis& a, double origin) {
        // Length and place of the bar along the axis; an over-pull squeezes it.
        const double track = a.window - 2 * kBarInset;
        double length = std::max(kMinBar, track * a.window / a.extent);
        length = std::max(kMinBar / 2, length - std::abs(a.overPull()));
        const double share = a.end() < 0 ? std::clamp(a.offset / a.end(), 0.0, 1.0) : 0;
        return std::pair{origin + kBarInset + share * (track - length), length};
    };
    if (m_y.enabled && m_y.extent > m_y.window) {
        auto [top, length] = bar(m_y, bounds.y);
        painter.fillRect(
            {bounds.x + bounds.w - kBarInset - kBarThickness, top, kBarThickness, length}, colour,
            kBarThickness / 2);
    }
    if (m_x.enabled && m_x.extent > m_x.window) {
        auto [left, length] = bar(m_x, bounds.x);
        painter.fillRect(
            {left, bounds.y + bounds.h - kBarInset - kBarThickness, length, kBarThickness}, colour,
            kBarThickness / 2);
    }
}

} // namespace orvid
