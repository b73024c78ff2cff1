#include "platform/sdl/SdlApp.h"

#include "platform/sdl/DeviceKeys.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/services/AppLifecycle.h"
#include "platform/services/WorkerThread.h"
#include "platform/timeline/Clock.h"
#include "platform/timeline/DisplayListDrawing.h"
#include "platform/timeline/EventQueue.h"
#include "platform/timeline/Stage.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace orvid {

namespace {

constexpr int kFramesAfterWindowChange = 2;

/// The window, its renderer and the loop that feeds the stage.
class SdlLoop {
public:
    SdlLoop(const SdlAppOptions& options, SDL_Window* window, SDL_Renderer* renderer)
        : m_options(options), m_renderer(renderer), m_system(window, m_events),
          m_painter(renderer) {}

    int run(const std::function<DisplayObject::Ptr(Stage&)>& makeRoot);

private:
    [[nodiscard]] Services services();
    void handle(const SDL_Event& e);
    void lifecycle(LifecycleEvent event);
    void setActive(bool active);
    void draw();
    void wait(std::int64_t ms);
    [[nodiscard]] bool quit() const { return m_stage->quitRequested() || m_closed; }

    const SdlAppOptions& m_options;
    SDL_Renderer* m_renderer;
    SteadyClock m_clock;
    EventQueue m_events;
    // Reads movies off the loop's thread. It posts into m_events, so it is joined before the
    // queue goes (members end in reverse order).
    WorkerThread m_worker;
    AppLifecycle m_lifecycle;
    SdlMixer m_mixer;
    SdlSystem m_system;
    SdlPainter m_painter;
    std::unique_ptr<Stage> m_stage;
    bool m_active = false;
    bool m_closed = false;
    // Frames to draw whatever the stage says: after the window changed, the driver may show
    // the first frame drawn into its old buffer.
    int m_mustDraw = kFramesAfterWindowChange;
};

Services SdlLoop::services() {
    Services s;
    s.mixer = &m_mixer;
    s.system = &m_system;
    s.lifecycle = &m_lifecycle;
    s.urls = &m_system;
    s.events = &m_events;
    s.worker = &m_worker;
    if (m_options.plugServices) {
        m_options.plugServices(s);
    }
    return s;
}

int SdlLoop::run(const std::function<DisplayObject::Ptr(Stage&)>& makeRoot) {
    m_stage = std::make_unique<Stage>(services(), m_clock, m_options.frameRate,
                                      m_options.logicalWidth, m_options.logicalHeight);
    if (makeRoot) {
        m_stage->setRoot(makeRoot(*m_stage));
    }
    // The platform sends an activate right after launch.
    setActive(true);

    const double frameMs = 1000.0 / m_stage->frameRate();
    double nextFrame = static_cast<double>(m_clock.nowMs());
    while (!quit()) {
        SDL_Event e;
        while (!quit() && SDL_PollEvent(&e)) {
            handle(e);
        }
        if (quit()) {
            break;
        }
        m_stage->runPosted();
        m_stage->runTimers();
        m_stage->runPosted();
        const auto now = static_cast<double>(m_clock.nowMs());
        if (now >= nextFrame) {
            m_stage->tick();
            nextFrame += frameMs;
            // After a stall (a debugger, a suspended laptop) the loop goes on from now rather
            // than racing through the frames it missed.
            if (now - nextFrame > 4 * frameMs) {
                nextFrame = now + frameMs;
            }
            // Only a stage that changed is drawn again; an idle window costs next to nothing.
            if (!quit() && (m_stage->takeChanged() || m_mustDraw > 0)) {
                m_mustDraw = std::max(0, m_mustDraw - 1);
                draw();
            }
            continue;
        }
        // Rounded up: a wait of 0 ms while the frame is a fraction of a millisecond away
        // would spin.
        auto timeout = static_cast<std::int64_t>(std::ceil(nextFrame - now));
        if (const auto timer = m_stage->msToNextTimer(); timer >= 0) {
            timeout = std::min(timeout, timer);
        }
        wait(std::max<std::int64_t>(0, timeout));
    }
    return m_closed ? 0 : m_lifecycle.exitStatus().value_or(0);
}

void SdlLoop::wait(std::int64_t ms) {
    if (!m_events.empty()) {
        return;
    }
    // Services with work in flight wait on their own sockets; otherwise the loop sleeps in
    // SDL until input comes or the next frame is due.
    bool waited = false;
    for (Pollable* p : m_stage->services().pollables) {
        if (p && p->active()) {
            p->poll(waited ? 0 : static_cast<int>(ms));
            waited = true;
        }
    }
    // The event that ends the wait is handled at once.
    SDL_Event e;
    if (!waited && SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
        handle(e);
    }
}

void SdlLoop::lifecycle(LifecycleEvent event) {
    m_lifecycle.emit(event);
    m_stage->flushSounds();
}

void SdlLoop::setActive(bool active) {
    // Focus and the enter-foreground event both report coming to the front: one activate
    // per change is what the application hears.
    if (active == m_active) {
        return;
    }
    m_active = active;
    lifecycle(active ? LifecycleEvent::Activate : LifecycleEvent::Deactivate);
}

void SdlLoop::handle(const SDL_Event& e) {
    const double lw = m_options.logicalWidth, lh = m_options.logicalHeight;
    switch (e.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_KEYDOWN:
        if (isDeviceKeyPress(e.key)) {
            lifecycle(LifecycleEvent::KeyDown);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            setActive(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            setActive(false);
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
            m_stage->pointerGone();
        } else {
            // Shown, exposed, resized, moved to another display: what the window showed may
            // be gone.
            m_mustDraw = kFramesAfterWindowChange;
        }
        break;
    // Mouse coordinates arrive in logical units (the renderer maps them); touches also make
    // mouse events, which are left out so that a tap is not delivered twice.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            m_stage->pointerDown(e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            m_stage->pointerUp(e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            m_stage->pointerMove(e.motion.x, e.motion.y);
        }
        break;
    // Touch positions come normalised to the logical area.
    case SDL_FINGERDOWN:
        m_stage->pointerDown(e.tfinger.x * lw, e.tfinger.y * lh);
        break;
    case SDL_FINGERMOTION:
        m_stage->pointerMove(e.tfinger.x * lw, e.tfinger.y * lh);
        break;
    case SDL_FINGERUP:
        m_stage->pointerUp(e.tfinger.x * lw, e.tfinger.y * lh);
        m_stage->pointerGone();
        break;
    default:
        break;
    }
}

void SdlLoop::draw() {
    m_painter.beginFrame(Color{255, 255, 255, 255});
    drawDisplayList(m_stage->surface(), m_painter);
    SDL_RenderPresent(m_renderer);
}

/// Whether SDL fell back to a video driver that shows nothing (no display answered) without
/// being asked for it by name (SDL_VIDEODRIVER=offscreen, for one, is a choice).
bool fellBackToNoDisplay() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current ||
        (SDL_strcasecmp(current, "offscreen") != 0 && SDL_strcasecmp(current, "dummy") != 0 &&
         SDL_strcasecmp(current, "evdev") != 0)) {
        return false;
    }
    const std::string asked =
        SDL_GetHint(SDL_HINT_VIDEODRIVER) ? SDL_GetHint(SDL_HINT_VIDEODRIVER) : "";
    std::size_t start = 0;
    while (start <= asked.size()) {
        const std::size_t end = std::min(asked.find(',', start), asked.size());
        if (SDL_strcasecmp(asked.substr(start, end - start).c_str(), current) == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

int runSdlApp(const SdlAppOptions& options,
              const std::function<DisplayObject::Ptr(Stage&)>& makeRoot) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "orvid: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (fellBackToNoDisplay()) {
        std::fprintf(stderr, "orvid: no display found (set DISPLAY or WAYLAND_DISPLAY, or "
                             "SDL_VIDEODRIVER=offscreen to run without showing anything)\n");
        SDL_Quit();
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.windowWidth), std::max(1, options.windowHeight),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer) {
        std::fprintf(stderr, "orvid: cannot open a window: %s\n", SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, options.logicalWidth, options.logicalHeight);
    int status = 0;
    {
        SdlLoop loop(options, window, renderer);
        status = loop.run(makeRoot);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

} // namespace orvid
