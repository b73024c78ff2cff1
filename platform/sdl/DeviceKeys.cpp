/*
 * Picks out the first press of five keys: a release or an auto-repeat fails before the key is
 * looked at.
 */
#include "platform/sdl/DeviceKeys.h"

namespace orvid {

bool isDeviceKeyPress(const SDL_KeyboardEvent& event) {
    if (event.type != SDL_KEYDOWN || event.repeat) {
        return false;
    }
    switch (event.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
    case SDLK_MENU:
    case SDLK_APPLICATION:
    case SDLK_AC_SEARCH:
        return true;
    default:
        return false;
    }
}

} // namespace orvid
