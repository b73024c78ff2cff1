#pragma once

#include "platform/services/HttpDownloader.h"
#include "platform/services/SharedBytes.h"
#include "platform/timeline/EventQueue.h"

#include <memory>
#include <string>
#include <vector>

namespace orvid::test {

/// A network that does only what the test tells it: probes report and downloads progress,
/// complete or fail when the test says so, posted to the loop's queue like the real ones.
class FakeNetwork final : public HttpDownloader, public NetworkMonitorFactory {
public:
    class Monitor final : public NetworkMonitor {
    public:
        explicit Monitor(FakeNetwork& net, std::string address)
            : m_net(net), m_address(std::move(address)) {}
        /// Like the real one, the probe on its way (here: the network) holds the listener.
        void start() override {
            m_running = true;
            ++starts;
            if (m_listener) {
                m_net.m_carried.push_back(std::move(m_listener));
            }
        }
        void stop() override { m_running = false; }
        [[nodiscard]] bool running() const override { return m_running; }
        void onStatus(std::function<void(bool)> listener) override {
            if (auto l = m_listenerRef.lock()) {
                *l = std::move(listener);
                return;
            }
            m_listener = std::make_shared<std::function<void(bool)>>(std::move(listener));
            m_listenerRef = m_listener;
        }
        [[nodiscard]] const std::string& address() const override { return m_address; }
        /// Posts a report; it reaches the listener of the moment if the monitor still runs.
        void report(bool available);
        int starts = 0;

    private:
        FakeNetwork& m_net;
        std::string m_address;
        bool m_running = false;
        std::shared_ptr<std::function<void(bool)>> m_listener;
        std::weak_ptr<std::function<void(bool)>> m_listenerRef;
    };

    struct Download {
        std::string url;
        Callbacks callbacks;
        std::uint64_t maxBytes = 0;
        bool ended = false;
    };

    explicit FakeNetwork(EventQueue& events) : m_events(events) {}

    void get(const std::string& url, Callbacks callbacks, std::uint64_t maxBytes) override {
        downloads.push_back(
            std::make_shared<Download>(Download{url, std::move(callbacks), maxBytes}));
    }
    [[nodiscard]] std::size_t running() const override;
    [[nodiscard]] std::shared_ptr<NetworkMonitor> make(const std::string& address) override {
        auto m = std::make_shared<Monitor>(*this, address);
        monitors.push_back(m);
        return m;
    }

    /// Posts a progress report, a completion (the body handed over, then the end) or a
    /// failure of download `i`. A body that the download refuses ends it in a failure.
    void progress(std::size_t i, std::uint64_t loaded, std::uint64_t total);
    void complete(std::size_t i, Bytes body);
    void fail(std::size_t i);
    /// The latest monitor made.
    [[nodiscard]] Monitor& lastMonitor() { return *monitors.back(); }

    std::vector<std::shared_ptr<Monitor>> monitors;
    std::vector<std::shared_ptr<Download>> downloads;

private:
    EventQueue& m_events;
    // The listeners of the probes on their way.
    std::vector<std::shared_ptr<std::function<void(bool)>>> m_carried;
};

} // namespace orvid::test
