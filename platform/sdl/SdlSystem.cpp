#include "platform/sdl/SdlSystem.h"

namespace orvid {

void SdlSystem::setFullScreen() {
    // Desktop mode keeps the screen's own resolution; the logical size letterboxes into it.
    if (m_window && SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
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
