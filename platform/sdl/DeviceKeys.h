#pragma once

#include <SDL.h>

namespace orvid {

/// Whether a key event of the desktop stands for a key press of the device: Escape and the
/// system's Back key for the back key, the Menu and context-menu keys for the menu key, the
/// Search key for the search key. Modifiers alone, every other key and key repeats are not.
[[nodiscard]] bool isDeviceKeyPress(const SDL_KeyboardEvent& event);

} // namespace orvid
