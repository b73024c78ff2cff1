#pragma once

#include "platform/services/System.h"
#include "platform/timeline/EventQueue.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace orvid {

/// The system services of the desktop: full screen and keep-awake on the SDL window, addresses
/// handed to the desktop's handler, and the storage permission, which a desktop always has,
/// answered granted on a later turn of the loop.
class SdlSystem final : public System, public UrlOpener {
public:
    SdlSystem(SDL_Window* window, EventQueue& events) : m_window(window), m_events(events) {}

    void setFullScreen() override;
    void keepScreenOn() override;
    void requestStoragePermission(const std::string& devicePath,
                                  std::function<void(bool)> onStatus) override;
    void open(const std::string& url) override;

    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    [[nodiscard]] bool keepAwake() const { return m_keepAwake; }
    [[nodiscard]] const std::vector<std::string>& urls() const { return m_urls; }
    [[nodiscard]] std::size_t permissionRequests() const { return m_permissionRequests; }

private:
    SDL_Window* m_window;
    EventQueue& m_events;
    bool m_fullScreen = false;
    bool m_keepAwake = false;
    std::vector<std::string> m_urls;
    std::size_t m_permissionRequests = 0;
};

} // namespace orvid
