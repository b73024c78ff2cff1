#pragma once

#include "platform/services/HttpDownloader.h"
#include "platform/services/Pollable.h"
#include "platform/timeline/EventQueue.h"

#include <memory>

namespace orvid {

/// Downloads and connectivity probes on libcurl's multi interface, driven by the loop on its
/// one thread: poll() waits on the transfers' sockets and posts progress, completions,
/// failures and probe reports to the loop's queue, so they arrive on later turns.
///
/// Our choices: an answer with a status other than 2xx is a failure, so an error page is never
/// taken for a lesson; a connection that delivers nothing for about a minute fails; downloads
/// have no other time-out. A probe is a HEAD request that counts any HTTP answer as the network
/// being available and gives up after a few seconds. Destroying the object abandons what runs
/// and posts nothing more.
class CurlNetwork final : public HttpDownloader, public NetworkMonitorFactory, public Pollable {
public:
    /// How long a transfer may deliver nothing before it fails.
    static constexpr long stallSeconds = 60;
    /// How long a probe waits for an answer.
    static constexpr long probeTimeoutMs = 5000;

    explicit CurlNetwork(EventQueue& events);
    ~CurlNetwork() override;
    CurlNetwork(const CurlNetwork&) = delete;
    CurlNetwork& operator=(const CurlNetwork&) = delete;

    void get(const std::string& url, Callbacks callbacks) override;
    [[nodiscard]] std::size_t running() const override;
    [[nodiscard]] std::shared_ptr<NetworkMonitor> make(const std::string& address) override;
    [[nodiscard]] bool active() const override;
    void poll(int timeoutMs) override;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace orvid
