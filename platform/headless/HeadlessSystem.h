#pragma once

#include "platform/services/System.h"
#include "platform/timeline/EventQueue.h"

#include <string>
#include <vector>

namespace orvid {

/// The system services without a device: it records what it was asked and grants the storage
/// permission, answering on a later turn of the loop.
class HeadlessSystem final : public System, public UrlOpener {
public:
    explicit HeadlessSystem(EventQueue& events) : m_events(events) {}

    void setFullScreen() override { ++m_fullScreen; }
    void keepScreenOn() override { ++m_keepAwake; }
    void requestStoragePermission(const std::string& devicePath,
                                  std::function<void(bool)> onStatus) override;
    void open(const std::string& url) override { m_urls.push_back(url); }

    [[nodiscard]] bool fullScreen() const { return m_fullScreen > 0; }
    [[nodiscard]] int fullScreenCount() const { return m_fullScreen; }
    [[nodiscard]] bool keepAwake() const { return m_keepAwake > 0; }
    [[nodiscard]] int keepAwakeCount() const { return m_keepAwake; }
    [[nodiscard]] const std::vector<std::string>& permissionRequests() const {
        return m_permissionRequests;
    }
    [[nodiscard]] const std::vector<std::string>& urls() const { return m_urls; }

private:
    EventQueue& m_events;
    int m_fullScreen = 0;
    int m_keepAwake = 0;
    std::vector<std::string> m_permissionRequests;
    std::vector<std::string> m_urls;
};

} // namespace orvid
