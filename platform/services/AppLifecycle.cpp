#include "platform/services/AppLifecycle.h"

#include <algorithm>
#include <memory>

namespace orvid {

bool AppLifecycle::on(LifecycleEvent event, std::string key, Listener listener) {
    auto same = [&](const Entry& e) { return e.event == event && e.key == key; };
    if (std::any_of(m_entries.begin(), m_entries.end(), same)) {
        return false;
    }
    m_entries.push_back({event, std::move(key), std::make_shared<Listener>(std::move(listener))});
    return true;
}

bool AppLifecycle::off(LifecycleEvent event, std::string_view key) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.event == event && e.key == key; });
    if (it == m_entries.end()) {
        return false;
    }
    m_entries.erase(it);
    return true;
}

std::size_t AppLifecycle::listenerCount(LifecycleEvent event) const {
    return static_cast<std::size_t>(std::count_if(
        m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.event == event; }));
}

void AppLifecycle::emit(LifecycleEvent event) {
    std::vector<std::shared_ptr<Listener>> snapshot;
    for (const auto& e : m_entries) {
        if (e.event == event) {
            snapshot.push_back(e.fn);
        }
    }
    for (const auto& fn : snapshot) {
        if (quitRequested()) {
            return;
        }
        (*fn)();
    }
}

void AppLifecycle::quit(int status) {
    if (!m_exitStatus) {
        m_exitStatus = status;
    }
}

} // namespace orvid
