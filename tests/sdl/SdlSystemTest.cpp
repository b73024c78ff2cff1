/*
 * Checks the system services on a hidden SDL window: a permission answer that arrives through the
 * event queue, the screen saver and full screen.
 */
#include "platform/sdl/SdlSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <optional>

namespace orvid {
namespace {

TEST(SdlSystem, FullScreenKeepAwakeAndAPermissionGrantedOnALaterTurn) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 180, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EventQueue events;
    SdlSystem system(window, events);

    std::optional<bool> answer;
    system.requestStoragePermission("/storage/emulated/0/x",
                                    [&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer) << "the answer comes on a later turn of the loop";
    EXPECT_EQ(system.permissionRequests(), 1u);
    EventQueue::Task task;
    while (events.pop(task)) {
        task();
    }
    EXPECT_EQ(answer, true);

    // Switched on first, so that the check below shows keepScreenOn() switching it off.
    SDL_EnableScreenSaver();
    system.keepScreenOn();
    EXPECT_TRUE(system.keepAwake());
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);

    system.setFullScreen();
    EXPECT_TRUE(system.fullScreen());
    // The desktop flag contains the bit of plain full screen too, so either kind passes.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace
} // namespace orvid
