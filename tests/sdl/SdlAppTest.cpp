#include "platform/sdl/SdlApp.h"

#include "platform/services/MovieLoader.h"
#include "platform/swf/SwfWriter.h"
#include "platform/timeline/Button.h"
#include "platform/timeline/Stage.h"
#include "platform/timeline/TimelineClip.h"
#include "tests/support/TestStage.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace orvid {
namespace {

/// A pollable with nothing to do: the loop must not wait on it.
class IdlePollable final : public Pollable {
public:
    [[nodiscard]] bool active() const override { return false; }
    void poll(int) override { ++polls; }
    int polls = 0;
};

// The whole window loop on the offscreen driver: the root asks to quit on its third tick, so
// the run ends by itself after about three frames.
TEST(SdlApp, RunsTheLoopUntilTheApplicationQuitsAndReturnsItsStatus) {
    test::Recorder rec;
    IdlePollable idle;
    SdlAppOptions options;
    options.windowWidth = 320;
    options.windowHeight = 180;
    bool plugged = false;
    options.plugServices = [&](Services& s) {
        plugged = s.events != nullptr && s.mixer != nullptr && s.system != nullptr;
        s.pollables.push_back(&idle);
    };
    const int status = runSdlApp(options, [&](Stage& stage) -> DisplayObject::Ptr {
        auto root = make<TimelineClip>(1);
        root->setSize(1280, 720);
        root->look().fill = Color::rgb(0x336699);
        stage.services().lifecycle->on(LifecycleEvent::Activate, "a", rec.fn("activate"));
        stage.post(rec.fn("posted"));
        stage.setTimeout(0, rec.fn("timer"));
        root->on(EventType::EnterFrame, "count", [&rec, &stage](const Event&) {
            rec("tick");
            if (rec.count("tick") == 3) {
                stage.services().lifecycle->quit(7);
            }
        });
        return root;
    });
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(plugged);
    EXPECT_EQ(idle.polls, 0);
    EXPECT_EQ(rec.count("activate"), 1);
    EXPECT_EQ(rec.count("posted"), 1);
    EXPECT_EQ(rec.count("timer"), 1);
    EXPECT_EQ(rec.count("tick"), 3);
    EXPECT_EQ(rec.log().front(), "activate");
}

// The window reads movies on a worker of its own, so that a big one does not stall the loop;
// the movie appears on a later turn all the same.
TEST(SdlApp, ReadsMoviesOnAWorkerAndShowsThemOnALaterTurn) {
    bool hasWorker = false;
    int ticksUntilShown = 0;
    std::shared_ptr<MovieLoader> loader;
    const int status = runSdlApp({}, [&](Stage& stage) -> DisplayObject::Ptr {
        hasWorker = stage.services().worker != nullptr;
        auto root = make<TimelineClip>(1);
        loader = make<MovieLoader>();
        root->addChild(loader);
        swf::SwfWriter movie;
        movie.showFrame(3);
        loader->loadBytes(movie.bytes(swf::SwfForm::Zlib));
        root->on(EventType::EnterFrame, "wait", [&](const Event&) {
            ++ticksUntilShown;
            if (loader->content() || ticksUntilShown == 48) {
                stage.services().lifecycle->quit(0);
            }
        });
        return root;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(hasWorker);
    ASSERT_NE(loader->content(), nullptr);
    EXPECT_EQ(loader->content()->totalFrames(), 3);
    EXPECT_LT(ticksUntilShown, 48);
}

/// Sets an environment variable for one scope and puts back what stood there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Without a display SDL would fall back to a window nobody sees, and the program would run
// for ever unseen: it says so and ends instead. Asked for by name, that window is a choice.
TEST(SdlApp, WithoutADisplayEndsAtOnceUnlessTheInvisibleWindowIsAskedFor) {
    ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr);
    bool made = false;
    auto root = [&](Stage& stage) -> DisplayObject::Ptr {
        made = true;
        stage.services().lifecycle->quit(0);
        return make<TimelineClip>(1);
    };
    {
        ScopedEnv unnamed("SDL_VIDEODRIVER", nullptr);
        const int status = runSdlApp({}, root);
        if (made) {
            GTEST_SKIP() << "this machine has a display without DISPLAY or WAYLAND_DISPLAY";
        }
        EXPECT_NE(status, 0);
    }
    ScopedEnv named("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(runSdlApp({}, root), 0);
    EXPECT_TRUE(made);
}

SDL_Window* windowTitled(const char* title) {
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id);
            w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) {
            return w;
        }
    }
    return nullptr;
}

// Input as SDL delivers it reaches the stage in stage coordinates: the 320x240 window shows
// the 1280x720 stage at a quarter size with 30-pixel bars above and below.
TEST(SdlApp, MapsMouseTouchKeysAndFocusToTheStageAndLifecycle) {
    test::Recorder rec;
    SdlAppOptions options;
    options.title = "input test";
    options.windowWidth = 320;
    options.windowHeight = 240;
    const int status = runSdlApp(options, [&](Stage& stage) -> DisplayObject::Ptr {
        auto root = make<TimelineClip>(1);
        auto target = make<Button>(Rect{300, 160, 40, 40});
        target->on(EventType::Click, "c", rec.handler("click"));
        root->addChild(target);
        auto* life = stage.services().lifecycle;
        life->on(LifecycleEvent::Activate, "a", rec.fn("activate"));
        life->on(LifecycleEvent::Deactivate, "d", rec.fn("deactivate"));
        life->on(LifecycleEvent::KeyDown, "k", rec.fn("key"));
        root->on(EventType::EnterFrame, "quit",
                 [&stage](const Event&) { stage.services().lifecycle->quit(0); });

        SDL_Window* window = windowTitled("input test");
        EXPECT_NE(window, nullptr);
        const Uint32 id = window ? SDL_GetWindowID(window) : 0;
        auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
        SDL_Event e{};
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            e = SDL_Event{};
            e.type = type;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 80; // stage (320, 180)
            e.button.y = 75;
            push(e);
        }
        // A modifier alone and a repeat are no key press of the device; Escape is one.
        for (auto [sym, repeat] :
             {std::pair{SDLK_LSHIFT, 0}, std::pair{SDLK_ESCAPE, 1}, std::pair{SDLK_ESCAPE, 0}}) {
            e = SDL_Event{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = id;
            e.key.keysym.sym = sym;
            e.key.repeat = static_cast<Uint8>(repeat);
            push(e);
        }
        for (Uint8 focus : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST,
                            SDL_WINDOWEVENT_FOCUS_GAINED}) {
            e = SDL_Event{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = focus;
            push(e);
        }
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            e = SDL_Event{};
            e.type = type;
            e.tfinger.windowID = id;
            e.tfinger.x = 80.0f / 320; // normalised to the window
            e.tfinger.y = 75.0f / 240;
            push(e);
        }
        return root;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rec.log(), (std::vector<std::string>{"activate", "click", "key", "deactivate",
                                                   "activate", "click"}));
}

} // namespace
} // namespace orvid
