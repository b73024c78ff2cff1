/*
 * Checks which SDL key events count as a press of a device key: a first key-down of a few chosen
 * keys, but not its repeats, its release or other keys.
 */
#include "platform/sdl/DeviceKeys.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

// Value-initialised, so the fields not set here are zero; the defaults describe a first press.
SDL_KeyboardEvent key(SDL_Keycode sym, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN) {
    SDL_KeyboardEvent e{};
    e.type = type;
    e.repeat = repeat;
    e.keysym.sym = sym;
    return e;
}

TEST(DeviceKeys, OnlyTheDesktopKeysThatStandForTheDevicesKeysCountAndOnlyOnce) {
    for (SDL_Keycode sym :
         {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_MENU, SDLK_APPLICATION, SDLK_AC_SEARCH}) {
        EXPECT_TRUE(isDeviceKeyPress(key(sym))) << SDL_GetKeyName(sym);
        EXPECT_FALSE(isDeviceKeyPress(key(sym, 1))) << "repeat of " << SDL_GetKeyName(sym);
        // Prints the key code as a number, not its name.
        EXPECT_FALSE(isDeviceKeyPress(key(sym, 0, SDL_KEYUP))) << "release of " << sym;
    }
    for (SDL_Keycode sym :
         {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RALT, SDLK_LGUI, SDLK_CAPSLOCK,
          SDLK_NUMLOCKCLEAR, SDLK_a, SDLK_SPACE, SDLK_RETURN, SDLK_F11, SDLK_UNKNOWN}) {
        EXPECT_FALSE(isDeviceKeyPress(key(sym))) << SDL_GetKeyName(sym);
    }
}

} // namespace
} // namespace orvid
