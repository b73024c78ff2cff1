#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvid {

class DisplayObject;

enum class EventType {
    Press,            ///< pointer pressed on the object
    Release,          ///< pointer released over the object, wherever the press began
    Click,            ///< press and release both on the object
    RollOver,         ///< the pointer came onto the object
    RollOut,          ///< the pointer went off the object
    PointerLeave,     ///< the pointer left the object (after its roll-out, or a touch ended)
    PointerMove,      ///< the pointer moved (display surface only)
    EnterFrame,       ///< once per tick, after the clips advanced
    AddedToStage,     ///< the object became part of the stage's tree
    RemovedFromStage, ///< the object left the stage's tree (it or an ancestor was removed)
};

/// An event as a listener receives it.
struct Event {
    EventType type{};
    DisplayObject* target = nullptr; ///< the object the event is aimed at (null: the surface)
    double stageX = 0;
    double stageY = 0;
};

using Handler = std::function<void(const Event&)>;

/// Listeners keyed by kind of event and name: adding a key that is there has no further effect
/// and removing a key that is absent has none either. A dispatch runs a copy of the list taken
/// when it starts, so a listener may add or remove listeners, its own included.
template <class Kind, class Fn> class KeyedListeners {
public:
    bool add(Kind kind, std::string key, Fn fn) {
        if (has(kind, key)) {
            return false;
        }
        m_entries.push_back({kind, std::move(key), std::make_shared<Fn>(std::move(fn))});
        return true;
    }
    bool remove(Kind kind, std::string_view key) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) { return e.kind == kind && e.key == key; });
        if (it == m_entries.end()) {
            return false;
        }
        m_entries.erase(it);
        return true;
    }
    [[nodiscard]] bool has(Kind kind, std::string_view key) const {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.kind == kind && e.key == key; });
    }
    [[nodiscard]] bool any(Kind kind) const { return count(kind) > 0; }
    [[nodiscard]] std::size_t count(Kind kind) const {
        return static_cast<std::size_t>(std::count_if(
            m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.kind == kind; }));
    }
    /// The listeners of a kind as they stand now, in the order they were added.
    [[nodiscard]] std::vector<std::shared_ptr<Fn>> snapshot(Kind kind) const {
        std::vector<std::shared_ptr<Fn>> out;
        for (const auto& e : m_entries) {
            if (e.kind == kind) {
                out.push_back(e.fn);
            }
        }
        return out;
    }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        Kind kind;
        std::string key;
        std::shared_ptr<Fn> fn;
    };
    std::vector<Entry> m_entries;
};

/// The listeners of one display object.
class ListenerSet : public KeyedListeners<EventType, Handler> {
public:
    void dispatch(const Event& event) const {
        for (const auto& h : snapshot(event.type)) {
            (*h)(event);
        }
    }
};

} // namespace orvid
