#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace orvid {

/// Fetches whole resources by plain HTTP GET. The body is handed over piece by piece as it
/// arrives; progress and the end come on later turns of the loop, never inside get(). A request
/// either completes once, after its whole body went to `data`, or fails without a completion.
class HttpDownloader {
public:
    struct Callbacks {
        /// Bytes loaded so far and bytes in all (0 when the server gives no size).
        std::function<void(std::uint64_t loaded, std::uint64_t total)> progress;
        /// Each piece of the body in order, on the loop's thread while the network is driven
        /// (never inside get()); false fails the request. It may not start or end requests.
        std::function<bool(std::span<const std::uint8_t> piece)> data;
        std::function<void()> complete;
        std::function<void()> failed;
    };
    virtual ~HttpDownloader() = default;
    /// Starts a GET of `url`. A body larger than `maxBytes`, announced or received, fails it
    /// as soon as that shows.
    virtual void get(const std::string& url, Callbacks callbacks, std::uint64_t maxBytes) = 0;
    /// How many requests run now.
    [[nodiscard]] virtual std::size_t running() const = 0;
};

/// Probes one HTTP address. Made stopped; every start ends in one report on the loop
/// (available when any HTTP answer came back); a stopped monitor reports nothing. While a
/// probe runs, its listener is held by the probe on its way rather than by the monitor, so a
/// listener that holds the monitor's owner makes no cycle, and is let go with a probe that can
/// never report (its network gone).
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
