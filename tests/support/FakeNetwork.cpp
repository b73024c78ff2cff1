/*
 * Acts out network events by posting tasks to the event queue, so no listener or callback runs
 * until the test works through that queue. A monitor's listener is handed to the network by
 * start() and returns with the next report. A download ends once, by completion or failure, and
 * tasks that come later find it ended and do nothing.
 */
#include "tests/support/FakeNetwork.h"

#include <algorithm>

namespace orvid::test {

void FakeNetwork::Monitor::report(bool available) {
    m_net.m_events.post([this, available] {
        // The listener comes back to the monitor with the report.
        auto& carried = m_net.m_carried;
        auto listener = m_listenerRef.lock();
        if (auto it = std::find(carried.begin(), carried.end(), listener); it != carried.end()) {
            m_listener = std::move(*it);
            carried.erase(it);
        }
        // Checked when the task runs, so a stop() after the report was posted still silences it.
        if (m_running && listener && *listener) {
            auto call = *listener; // it may replace itself while it runs
            call(available);
        }
    });
}

std::size_t FakeNetwork::running() const {
    std::size_t n = 0;
    for (const auto& d : downloads) {
        n += d->ended ? 0 : 1;
    }
    return n;
}

void FakeNetwork::progress(std::size_t i, std::uint64_t loaded, std::uint64_t total) {
    auto d = downloads.at(i);
    m_events.post([d, loaded, total] {
        if (!d->ended && d->callbacks.progress) {
            d->callbacks.progress(loaded, total);
        }
    });
}

void FakeNetwork::complete(std::size_t i, Bytes body) {
    auto d = downloads.at(i);
    m_events.post([d, body = std::move(body)] {
        if (d->ended) {
            return;
        }
        d->ended = true;
        // Taken out before any call, so what the callbacks captured is released when this task
        // ends.
        auto callbacks = std::move(d->callbacks);
        d->callbacks = {};
        // A body over the limit is refused without being handed over; an empty one counts as taken
        // without a call to data.
        const bool taken =
            body.size() <= d->maxBytes && (!callbacks.data || body.empty() || callbacks.data(body));
        if (taken && callbacks.complete) {
            callbacks.complete();
        } else if (!taken && callbacks.failed) {
            callbacks.failed();
        }
    });
}

void FakeNetwork::fail(std::size_t i) {
    auto d = downloads.at(i);
    m_events.post([d] {
        if (!d->ended) {
            d->ended = true;
            auto fn = std::move(d->callbacks.failed);
            d->callbacks = {};
            if (fn) {
                fn();
            }
        }
    });
}

} // namespace orvid::test
