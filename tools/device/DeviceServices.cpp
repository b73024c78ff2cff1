#include "tools/device/DeviceServices.h"

#include "platform/services/CurlNetwork.h"
#include "platform/services/DeviceFileStore.h"

#include <algorithm>
#include <cstdlib>

namespace orvid {

DeviceServices::DeviceServices(std::string deviceRoot)
    : m_root(deviceRoot.empty() ? defaultDeviceRoot() : std::move(deviceRoot)) {}

DeviceServices::~DeviceServices() = default;

void DeviceServices::plugInto(Services& services) {
    // The user directory is the first look-up root, so a downloaded lesson is found again.
    if (!m_files) {
        m_files = std::make_unique<DeviceFileStore>(m_root);
    }
    services.files = m_files.get();
    if (!services.events) {
        return;
    }
    if (!m_network) {
        m_network = std::make_unique<CurlNetwork>(*services.events);
    }
    services.http = m_network.get();
    services.monitors = m_network.get();
    auto& polled = services.pollables;
    if (std::find(polled.begin(), polled.end(), m_network.get()) == polled.end()) {
        polled.push_back(m_network.get());
    }
}

std::string DeviceServices::defaultDeviceRoot() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::string(data) + "/orvid/device";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/orvid/device";
    }
    return "orvid-device";
}

} // namespace orvid
