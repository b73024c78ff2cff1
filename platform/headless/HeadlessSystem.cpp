/*
 * Logs each permission request, then posts the grant to the event queue instead of calling back
 * directly.
 */
#include "platform/headless/HeadlessSystem.h"

namespace orvid {

void HeadlessSystem::requestStoragePermission(const std::string& devicePath,
                                              std::function<void(bool)> onStatus) {
    m_permissionRequests.push_back(devicePath);
    if (onStatus) {
        m_events.post([fn = std::move(onStatus)] { fn(true); });
    }
}

} // namespace orvid
