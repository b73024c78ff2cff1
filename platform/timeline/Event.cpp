/*
 * Keeps listeners in one list in the order they were added, identified by event type and key
 * together, and calls those that match an event. The results of add and remove tell the caller
 * whether the list changed. Dispatch first collects shared handles and then calls through them, so
 * handlers can edit the list meanwhile.
 */
#include "platform/timeline/Event.h"

#include <algorithm>
#include <memory>

namespace orvid {

bool ListenerSet::add(EventType type, std::string key, Handler handler) {
    // The handler already registered stays and the new one is dropped; replacing it takes a remove
    // first.
    if (has(type, key)) {
        return false;
    }
    m_entries.push_back({type, std::move(key), std::make_shared<Handler>(std::move(handler))});
    return true;
}

bool ListenerSet::remove(EventType type, std::string_view key) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.type == type && e.key == key; });
    if (it == m_entries.end()) {
        return false;
    }
    m_entries.erase(it);
    return true;
}

bool ListenerSet::has(EventType type, std::string_view key) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.type == type && e.key == key; });
}

bool ListenerSet::any(EventType type) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.type == type; });
}

std::size_t ListenerSet::count(EventType type) const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [&](const Entry& e) { return e.type == type; }));
}

void ListenerSet::dispatch(const Event& event) const {
    // A handler removed by an earlier one still runs in this dispatch, its handle keeping it
    // alive; one added now waits for the next.
    std::vector<std::shared_ptr<Handler>> snapshot;
    for (const auto& e : m_entries) {
        if (e.type == event.type) {
            snapshot.push_back(e.handler);
        }
    }
    for (const auto& h : snapshot) {
        (*h)(event);
    }
}

} // namespace orvid
