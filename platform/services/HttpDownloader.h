#pragma once

#include "platform/services/FileStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvid {

/// Fetches whole resources by plain HTTP GET. Progress and completion come on later turns of
/// the loop, never inside get(). A request either completes once with the whole body or fails
/// without a completion.
class HttpDownloader {
public:
    struct Callbacks {
        /// Bytes loaded so far and bytes in all (0 when the server gives no size).
        std::function<void(std::uint64_t loaded, std::uint64_t total)> progress;
        std::function<void(Bytes body)> complete;
        std::function<void()> failed;
    };
    virtual ~HttpDownloader() = default;
    virtual void get(const std::string& url, Callbacks callbacks) = 0;
    /// How many requests run now.
    [[nodiscard]] virtual std::size_t running() const = 0;
};

/// Probes one HTTP address. Made stopped; every start ends in one report on the loop
/// (available when any HTTP answer came back); a stopped monitor reports nothing.
class NetworkMonitor {
public:
    virtual ~NetworkMonitor() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool running() const = 0;
    /// The status listener (one; a later call replaces it).
    virtual void onStatus(std::function<void(bool available)> listener) = 0;
    [[nodiscard]] virtual const std::string& address() const = 0;
};

/// Makes network monitors.
class NetworkMonitorFactory {
public:
    virtual ~NetworkMonitorFactory() = default;
    [[nodiscard]] virtual std::shared_ptr<NetworkMonitor> make(const std::string& address) = 0;
};

} // namespace orvid
