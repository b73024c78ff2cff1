#pragma once

#include "platform/services/Services.h"

#include <string>

namespace orvid {

/// The services that reach beyond the back end: device storage under a folder of this
/// machine, HTTP downloads and the connectivity probe. The window and the driver put them
/// together the same way.
class DeviceServices {
public:
    explicit DeviceServices(std::string deviceRoot);
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;
    ~DeviceServices();

    /// Fills in the services it provides (file store, HTTP, network monitors, their pollables);
    /// the others stay as they are. `services.events` must be the loop's queue.
    void plugInto(Services& services);
    /// The folder that device paths map into.
    [[nodiscard]] const std::string& deviceRoot() const { return m_root; }
    /// The folder used when none is given: "orvid/device" in the user's data folder.
    [[nodiscard]] static std::string defaultDeviceRoot();

private:
    std::string m_root;
};

} // namespace orvid
