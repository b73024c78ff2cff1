#include "tools/device/DeviceServices.h"

#include <cstdlib>

namespace orvid {

DeviceServices::DeviceServices(std::string deviceRoot)
    : m_root(deviceRoot.empty() ? defaultDeviceRoot() : std::move(deviceRoot)) {}

DeviceServices::~DeviceServices() = default;

void DeviceServices::plugInto(Services& /*services*/) {
    // The device file store and the libcurl network plug in here: each is made once, on the
    // loop's queue, set into `services` and, when it works in the background, appended to
    // `services.pollables`.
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
