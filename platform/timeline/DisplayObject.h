#pragma once

#include "platform/timeline/Event.h"
#include "platform/timeline/Geometry.h"
#include "platform/timeline/Painter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvid {

class Stage;

/// A node of the display list. Parents hold their children strongly; a child knows its parent
/// by a plain pointer that is cleared when it is removed.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    using Ptr = std::shared_ptr<DisplayObject>;
    using Values = std::vector<std::pair<std::string, std::string>>;

    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();

    // --- identity -------------------------------------------------------------------------
    [[nodiscard]] const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    /// The kind of control (its class name), as the automation driver reports it.
    [[nodiscard]] virtual std::string kind() const { return "DisplayObject"; }
    /// The values that tell this instance apart from others of its kind.
    [[nodiscard]] virtual Values values() const { return {}; }

    // --- tree -----------------------------------------------------------------------------
    [[nodiscard]] DisplayObject* parent() const { return m_parent; }
    [[nodiscard]] const std::vector<Ptr>& children() const { return m_children; }
    /// The first child of that instance name, or null.
    [[nodiscard]] Ptr childByName(std::string_view name) const;
    template <class T> [[nodiscard]] std::shared_ptr<T> child(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(childByName(name));
    }
    /// The object `steps` parent steps up (0: this one), or null when the chain is shorter.
    [[nodiscard]] DisplayObject* ancestor(int steps);
    /// Adds on top of the other children (removing it from any earlier parent first). An object
    /// that was never in a tree starts here: a clip enters its frame 1.
    void addChild(const Ptr& child);
    /// Adds at a position in the child list (0: bottom).
    void addChildAt(const Ptr& child, std::size_t index);
    /// Removes the child; no effect if it is not a child of this object.
    bool removeChild(const DisplayObject& child);
    void removeFromParent();
    [[nodiscard]] bool hasChild(const DisplayObject& child) const;
    [[nodiscard]] bool isAncestorOf(const DisplayObject& other) const;

    /// The stage the object was made for; stays set after the object is removed, so work that
    /// outlives a screen still reaches the services.
    [[nodiscard]] Stage* home() const { return m_home; }
    /// Whether the object is part of the stage's tree now.
    [[nodiscard]] bool onStage() const { return m_onStage; }

    // --- geometry and look ----------------------------------------------------------------
    // Every setter below that changes what is shown tells the stage (see invalidate()).
    [[nodiscard]] bool visible() const { return m_visible; }
    void setVisible(bool v) {
        if (m_visible != v) {
            m_visible = true; // counted as shown, so that hiding it tells the stage too
            invalidate();
            m_visible = v;
        }
    }
    [[nodiscard]] double x() const { return m_x; }
    [[nodiscard]] double y() const { return m_y; }
    [[nodiscard]] double width() const { return m_w; }
    [[nodiscard]] double height() const { return m_h; }
    void setPosition(double x, double y) {
        if (m_x != x || m_y != y) {
            m_x = x;
            m_y = y;
            invalidate();
        }
    }
    void setSize(double w, double h) {
        if (m_w != w || m_h != h) {
            m_w = w;
            m_h = h;
            invalidate();
        }
    }
    void setBounds(const Rect& r) {
        setPosition(r.x, r.y);
        setSize(r.w, r.h);
    }
    /// The object's own box in stage coordinates.
    [[nodiscard]] Rect globalBounds() const;
    /// Limits drawing and hit testing of the object and its subtree to a rectangle in the
    /// parent's coordinates (a mask).
    void setMask(std::optional<Rect> mask) {
        m_mask = mask;
        invalidate();
    }
    [[nodiscard]] const std::optional<Rect>& mask() const { return m_mask; }
    /// Whether the object takes pointer input itself (buttons do).
    [[nodiscard]] bool interactive() const { return m_interactive; }
    void setInteractive(bool v) { m_interactive = v; }
    /// Whether a point (stage coordinates) hits the object, given its box in stage coordinates:
    /// anywhere in the box, unless a kind that covers only part of it says otherwise.
    [[nodiscard]] virtual bool hits(double x, double y, const Rect& box) const {
        return box.contains(x, y);
    }
    /// What the pressed mark rings while a finger holds the object down, given its box in
    /// stage coordinates: the whole box, unless a kind pressed in a part of it says which.
    [[nodiscard]] virtual Rect pressedBox(const Rect& box) const { return box; }
    /// Whether hit testing looks into the children.
    [[nodiscard]] bool childrenInteractive() const { return m_childrenInteractive; }
    void setChildrenInteractive(bool v) { m_childrenInteractive = v; }

    /// The look to change: taking it for writing counts as a change of what is shown.
    Look& look() {
        invalidate();
        return m_look;
    }
    [[nodiscard]] const Look& look() const { return m_look; }
    /// Draws the object itself (not its children) into `bounds`, its box in stage coordinates.
    virtual void paint(Painter& painter, const Rect& bounds) const;
    /// Tells the stage that what this object shows has changed, so that the window draws the
    /// stage again. The setters, frame changes and tree changes call it; a kind whose paint()
    /// reads state of its own (a movie's picture, a fading bar) calls it when that state
    /// changes. No effect on an object that is not in a stage's tree or is hidden (itself or
    /// through an ancestor): what it would show is not drawn.
    void invalidate();

    // --- events ---------------------------------------------------------------------------
    /// Registers a handler under a key; registering a key that is there has no effect.
    bool on(EventType type, std::string key, Handler handler);
    /// Removes the handler of that key; no effect when absent.
    bool off(EventType type, std::string_view key);
    [[nodiscard]] bool hasListener(EventType type, std::string_view key) const;
    [[nodiscard]] bool hasListeners(EventType type) const { return m_listeners.any(type); }
    [[nodiscard]] std::size_t listenerCount(EventType type) const {
        return m_listeners.count(type);
    }
    /// Runs this object's handlers for the event (no bubbling; the stage does the path).
    void dispatch(const Event& event);

protected:
    /// Called once, when the object first enters a tree. A clip enters its frame 1 here.
    virtual void start() {}

private:
    friend class Stage;
    void attach(const Ptr& child, std::size_t index);
    void adopt(Stage* home);
    static void collectDescendants(const DisplayObject& o, std::vector<Ptr>& out);
    /// Marks the object and what stands below it as part of the stage's tree or no longer.
    static void setOnStage(DisplayObject& o, bool on, std::uint64_t pass);

    std::string m_name;
    DisplayObject* m_parent = nullptr;
    std::vector<Ptr> m_children;
    Stage* m_home = nullptr;
    bool m_started = false;
    bool m_onStage = false;
    // The stage's walk counter when the object last joined the stage and when a walk last
    // reached it, so that a tick walks the tree in place, each object once.
    std::uint64_t m_joinedPass = 0;
    std::uint64_t m_visitedPass = 0;

    bool m_visible = true;
    bool m_interactive = false;
    bool m_childrenInteractive = true;
    double m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    std::optional<Rect> m_mask;
    Look m_look;
    ListenerSet m_listeners;

protected:
    /// Depth slot of a child placed by a timeline (-1 for children added by code).
    int m_placementIndex = -1;
    friend class TimelineClip;
};

/// A handler that calls the member `fn` of `owner` while the owner lives. It holds the owner
/// weakly, so a listener on a child never keeps its owner alive nor calls it after it went.
template <class Owner> Handler weakHandler(Owner& owner, void (Owner::*fn)(const Event&)) {
    std::weak_ptr<Owner> weak = std::static_pointer_cast<Owner>(owner.shared_from_this());
    return [weak, fn](const Event& e) {
        if (auto o = weak.lock()) {
            ((*o).*fn)(e);
        }
    };
}

/// Makes a display object held by a shared pointer.
template <class T, class... Args> std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace orvid
