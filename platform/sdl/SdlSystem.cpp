#include "platform/sdl/SdlSystem.h"

#include <algorithm>

namespace orvid {

void SdlSystem::setFullScreen() {
    if (!m_window) {
        return;
    }
    // Without a window manager nobody carries out the full-screen request: the window would
    // keep its size and place while SDL draws and maps the pointer for the whole screen. So the
    // window first covers its display itself; a window manager then makes it full screen.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &display) == 0) {
        SDL_SetWindowPosition(m_window, display.x, display.y);
        SDL_SetWindowSize(m_window, display.w, display.h);
    }
    // Desktop mode keeps the screen's own resolution; the logical size letterboxes into it.
    if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        m_fullScreen = true;
    }
}

void SdlSystem::keepScreenOn() {
    SDL_DisableScreenSaver();
    m_keepAwake = true;
}

void SdlSystem::requestStoragePermission(const std::string& /*devicePath*/,
                                         std::function<void(bool)> onStatus) {
    ++m_permissionRequests;
    if (onStatus) {
        m_events.post([fn = std::move(onStatus)] { fn(true); });
    }
}

void SdlSystem::open(const std::string& url) {
    m_urls.push_back(url);
    // Nothing comes back to the application: a failure to open is not its concern.
    (void)SDL_OpenURL(url.c_str());
}

} // namespace orvid
