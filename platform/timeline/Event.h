#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvid {

class DisplayObject;

enum class EventType {
    Press,        ///< pointer pressed on the object
    Release,      ///< pointer released over the object, wherever the press began
    Click,        ///< press and release both on the object
    RollOver,     ///< the pointer came onto the object
    RollOut,      ///< the pointer went off the object
    PointerLeave, ///< the pointer left the object (after its roll-out, or a touch ended)
    PointerMove,  ///< the pointer moved (display surface only)
    EnterFrame,   ///< once per tick, after the clips advanced
    AddedToStage, ///< the object became part of the stage's tree
};

/// An event as a listener receives it.
struct Event {
    EventType type{};
    DisplayObject* target = nullptr; ///< the object the event is aimed at (null: the surface)
    double stageX = 0;
    double stageY = 0;
};

using Handler = std::function<void(const Event&)>;

/// Listeners of one object, keyed: adding a key that is there has no further effect and
/// removing a key that is absent has none either. Dispatch runs a copy of the list taken when
/// it starts, so a handler may add or remove listeners, its own included.
class ListenerSet {
public:
    bool add(EventType type, std::string key, Handler handler);
    bool remove(EventType type, std::string_view key);
    [[nodiscard]] bool has(EventType type, std::string_view key) const;
    [[nodiscard]] bool any(EventType type) const;
    [[nodiscard]] std::size_t count(EventType type) const;
    void dispatch(const Event& event) const;
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        EventType type;
        std::string key;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace orvid
