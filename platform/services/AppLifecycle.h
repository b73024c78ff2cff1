#pragma once

#include "platform/timeline/Event.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

enum class LifecycleEvent { Activate, Deactivate, KeyDown };

/// The application's activate, deactivate and key-down events, and quitting. The back end
/// feeds the events in; the application registers keyed listeners.
class AppLifecycle {
public:
    using Listener = std::function<void()>;

    /// Registers a listener under a key; the same key again has no further effect.
    bool on(LifecycleEvent event, std::string key, Listener listener) {
        return m_listeners.add(event, std::move(key), std::move(listener));
    }
    bool off(LifecycleEvent event, std::string_view key) { return m_listeners.remove(event, key); }
    [[nodiscard]] std::size_t listenerCount(LifecycleEvent event) const {
        return m_listeners.count(event);
    }

    /// Delivers an event to its listeners (back end); nothing after a quit.
    void emit(LifecycleEvent event);

    /// Ends the run with the status: from now on nothing further is dispatched.
    void quit(int status);
    [[nodiscard]] bool quitRequested() const { return m_exitStatus.has_value(); }
    [[nodiscard]] std::optional<int> exitStatus() const { return m_exitStatus; }

private:
    KeyedListeners<LifecycleEvent, Listener> m_listeners;
    std::optional<int> m_exitStatus;
};

} // namespace orvid
