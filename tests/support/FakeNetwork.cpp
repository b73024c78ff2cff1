#include "tests/support/FakeNetwork.h"

namespace orvid::test {

void FakeNetwork::Monitor::report(bool available) {
    m_net.m_events.post([this, available] {
        auto listener = m_listener;
        if (m_running && listener && *listener) {
            (*listener)(available);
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
    m_events.post([d, body = std::move(body)]() mutable {
        if (!d->ended) {
            d->ended = true;
            auto fn = std::move(d->callbacks.complete);
            d->callbacks = {};
            if (fn) {
                fn(std::move(body));
            }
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
