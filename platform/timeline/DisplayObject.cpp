/*
 * Keeps a tree of shared display objects consistent while handlers and start() run in the middle
 * of changes to it. Adding ends in attach(), which links the child, hands it the stage, marks its
 * subtree, runs start() once and then dispatches AddedToStage; removing unlinks and unmarks first
 * and dispatches RemovedFromStage afterwards. Handlers thus see the tree in its new state, and
 * both paths walk a list of shared pointers collected beforehand. Changes of look reach the stage
 * through invalidate().
 */
#include "platform/timeline/DisplayObject.h"

#include "platform/timeline/Stage.h"

#include <algorithm>

namespace orvid {

// Children that someone else still holds outlive this object, so their plain parent pointer must
// be cleared here or it would dangle. They get no RemovedFromStage event on this path.
DisplayObject::~DisplayObject() {
    for (auto& c : m_children) {
        c->m_parent = nullptr;
        // Only the surface goes while children stand on it: with the stage, they leave it.
        if (c->m_onStage) {
            setOnStage(*c, false, 0);
        }
    }
}

DisplayObject::Ptr DisplayObject::childByName(std::string_view name) const {
    for (const auto& c : m_children) {
        if (c->m_name == name) {
            return c;
        }
    }
    return nullptr;
}

DisplayObject* DisplayObject::ancestor(int steps) {
    DisplayObject* o = this;
    for (int i = 0; i < steps && o; ++i) {
        o = o->m_parent;
    }
    return o;
}

void DisplayObject::addChild(const Ptr& child) {
    addChildAt(child, m_children.size());
}

void DisplayObject::addChildAt(const Ptr& child, std::size_t index) {
    // Refusing the object itself and its ancestors keeps the tree free of cycles, which the
    // recursive walks and parent loops rely on to end.
    if (!child || child.get() == this || child->isAncestorOf(*this)) {
        return;
    }
    // The argument may refer to an entry of the old parent's child list, which removeChild()
    // erases, so a copy keeps the object alive and reachable.
    auto keep = child;
    if (child->m_parent) {
        child->m_parent->removeChild(*child);
    }
    // The index counts after the removal: with children A, B, C, adding A at 3 leaves two, is
    // clamped to 2 and gives B, C, A.
    attach(keep, std::min(index, m_children.size()));
}

void DisplayObject::attach(const Ptr& child, std::size_t index) {
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->m_parent = this;
    child->adopt(m_home);
    invalidate();
    // The objects already below the child join the stage with it and hear of it after it;
    // those its start makes below it hear of it as each of them is attached.
    std::vector<Ptr> joining;
    if (onStage()) {
        setOnStage(*child, true, m_home ? m_home->m_pass : 0);
        collectDescendants(*child, joining);
    }
    if (!child->m_started) {
        // Set before the call, so that a start() that attaches this object again does not run
        // twice.
        child->m_started = true;
        child->start();
    }
    // start() may have removed or moved the child, in which case this call has nothing to
    // announce.
    if (child->m_parent != this || !child->onStage()) {
        return;
    }
    joining.insert(joining.begin(), child);
    for (const auto& o : joining) {
        if (o->onStage() && o->hasListeners(EventType::AddedToStage)) {
            o->dispatch(Event{EventType::AddedToStage, o.get()});
        }
    }
}

void DisplayObject::collectDescendants(const DisplayObject& o, std::vector<Ptr>& out) {
    for (const auto& c : o.m_children) {
        out.push_back(c);
        collectDescendants(*c, out);
    }
}

void DisplayObject::setOnStage(DisplayObject& o, bool on, std::uint64_t pass) {
    o.m_onStage = on;
    o.m_joinedPass = pass;
    for (auto& c : o.m_children) {
        setOnStage(*c, on, pass);
    }
}

void DisplayObject::adopt(Stage* home) {
    // The first stage stays for good, and a subtree that already has one is not walked again.
    if (m_home || !home) {
        return;
    }
    m_home = home;
    for (auto& c : m_children) {
        c->adopt(home);
    }
}

bool DisplayObject::removeChild(const DisplayObject& child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const Ptr& c) { return c.get() == &child; });
    if (it == m_children.end()) {
        return false;
    }
    const Ptr removed = *it; // the object hears of its leaving even when only we held it
    removed->m_parent = nullptr;
    m_children.erase(it);
    invalidate();
    if (removed->m_onStage) {
        setOnStage(*removed, false, 0);
        std::vector<Ptr> leaving{removed};
        collectDescendants(*removed, leaving);
        for (const auto& o : leaving) {
            // An earlier handler may have put this object back on stage; it is then skipped.
            if (!o->m_onStage && o->hasListeners(EventType::RemovedFromStage)) {
                o->dispatch(Event{EventType::RemovedFromStage, o.get()});
            }
        }
    }
    return true;
}

void DisplayObject::removeFromParent() {
    if (m_parent) {
        m_parent->removeChild(*this);
    }
}

bool DisplayObject::hasChild(const DisplayObject& child) const {
    return child.m_parent == this;
}

bool DisplayObject::isAncestorOf(const DisplayObject& other) const {
    for (const DisplayObject* o = other.m_parent; o; o = o->m_parent) {
        if (o == this) {
            return true;
        }
    }
    return false;
}

Rect DisplayObject::globalBounds() const {
    // Positions are relative to the parent: x 5 inside a parent at 20 inside one at 100 gives 125.
    // Masks do not reduce the box.
    double gx = m_x, gy = m_y;
    for (const DisplayObject* o = m_parent; o; o = o->m_parent) {
        gx += o->m_x;
        gy += o->m_y;
    }
    return {gx, gy, m_w, m_h};
}

void DisplayObject::invalidate() {
    if (!m_home || !m_onStage || m_home->changed()) {
        return;
    }
    // A hidden clip that goes on playing (a busy indicator at rest) must not redraw the window.
    for (const DisplayObject* o = this; o; o = o->m_parent) {
        if (!o->m_visible) {
            return;
        }
    }
    m_home->invalidate();
}

void DisplayObject::paint(Painter& painter, const Rect& bounds) const {
    const Look& l = m_look;
    if (!l.fill.transparent()) {
        if (l.ellipse) {
            painter.fillEllipse(bounds, l.fill);
        } else {
            painter.fillRect(bounds, l.fill, l.radius);
        }
    }
    if (!l.stroke.transparent() && l.strokeWidth > 0) {
        painter.strokeRect(bounds, l.stroke, l.strokeWidth, l.radius);
    }
    if (!l.text.empty()) {
        // Text is inset by 8 on the left and right, so a box 100 wide leaves it 84.
        Rect inner{bounds.x + 8, bounds.y, bounds.w - 16, bounds.h};
        painter.text(inner, l.text, l.textSize, l.textColor, l.align, l.bold);
    }
}

bool DisplayObject::on(EventType type, std::string key, Handler handler) {
    return m_listeners.add(type, std::move(key), std::move(handler));
}

bool DisplayObject::off(EventType type, std::string_view key) {
    return m_listeners.remove(type, key);
}

bool DisplayObject::hasListener(EventType type, std::string_view key) const {
    return m_listeners.has(type, key);
}

void DisplayObject::dispatch(const Event& event) {
    auto self = shared_from_this(); // a handler may remove this object; it lives until we return
    m_listeners.dispatch(event);
}

} // namespace orvid
