#pragma once

#include "platform/services/HttpDownloader.h"
#include "platform/services/Pollable.h"
#include "platform/timeline/EventQueue.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>

namespace orvid {

/// Downloads and connectivity probes on libcurl's multi interface, driven by the loop on its
/// one thread: poll() waits on the transfers' sockets, hands the body's pieces to their
/// downloads as they arrive, and posts progress, completions, failures and probe reports to
/// the loop's queue, so they arrive on later turns.
///
/// Our choices: an answer with a status other than 2xx is a failure, so an error page is never
/// taken for a lesson; redirects are followed (at most 5, to http or https); a transfer that
/// receives less than a kilobyte a second over a minute (nothing at all, or a trickle) fails;
/// downloads have no other time-out. A probe is a HEAD request that counts any HTTP answer as
/// the network being available and gives up after a few seconds. No connection is ever used
/// twice, so no request reads what an earlier answer left on one. Destroying the object
/// abandons what runs and posts nothing more.
class CurlNetwork final : public HttpDownloader, public NetworkMonitorFactory, public Pollable {
public:
    struct Options {
        /// A transfer that receives fewer than `minBytesPerWindow` bytes in a window fails.
        std::chrono::milliseconds speedWindow{60'000};
        std::uint64_t minBytesPerWindow = 60 * 1024;
        /// How long a probe waits for an answer.
        std::chrono::milliseconds probeTimeout{5000};
        /// The largest body that any download takes, whatever its caller allows.
        std::uint64_t maxBodyBytes = std::numeric_limits<std::uint64_t>::max();
    };

    explicit CurlNetwork(EventQueue& events) : CurlNetwork(events, Options{}) {}
    CurlNetwork(EventQueue& events, const Options& options);
    ~CurlNetwork() override;
    CurlNetwork(const CurlNetwork&) = delete;
    CurlNetwork& operator=(const CurlNetwork&) = delete;

    void get(const std::string& url, Callbacks callbacks, std::uint64_t maxBytes) override;
    [[nodiscard]] std::size_t running() const override;
    [[nodiscard]] std::shared_ptr<NetworkMonitor> make(const std::string& address) override;
    [[nodiscard]] bool active() const override;
    void poll(int timeoutMs) override;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace orvid
