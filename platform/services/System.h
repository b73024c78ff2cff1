#pragma once

#include <functional>
#include <string>

namespace orvid {

/// The device's display state and permissions.
class System {
public:
    virtual ~System() = default;
    /// Switches the display to full-screen interactive.
    virtual void setFullScreen() = 0;
    /// Keeps the screen awake (never cleared).
    virtual void keepScreenOn() = 0;
    /// Asks for the storage permission on a file (a device path); the answer arrives later, on
    /// the loop, as a status event (true: granted).
    virtual void requestStoragePermission(const std::string& devicePath,
                                          std::function<void(bool granted)> onStatus) = 0;
};

/// Hands a web, "tel:" or "mailto:" address to the system; nothing comes back.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

} // namespace orvid
