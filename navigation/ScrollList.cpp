#include "navigation/ScrollList.h"

#include "navigation/ScrollContent.h"
#include "platform/controls/TouchScrollArea.h"

namespace orvid {

ScrollList::ScrollList(const Rect& bounds, std::vector<orvid::Placement> items)
    : ScrollList(bounds, [w = bounds.w, items = std::move(items)]() -> DisplayObject::Ptr {
          return make<ScrollContent>(w, items);
      }) {}

ScrollList::ScrollList(const Rect& bounds, Factory makeVertical) : TimelineClip(1) {
    setBounds(bounds);
    place("vertical", 1, 1, [makeVertical = std::move(makeVertical)] {
        return makeVertical ? makeVertical() : nullptr;
    });
    // The window is the holder's box; the area above the content masks it there and draws
    // its scroll bar on top.
    place("area", 1, 1,
          [window = Rect{0, 0, bounds.w, bounds.h}] { return make<TouchScrollArea>(window); });
}

void ScrollList::frameShown(int /*frame*/) {
    // Configured as the holder is made, before any press can reach the area.
    if (auto a = area()) {
        a->configure(childByName("vertical"), ScrollDirection::Vertical);
    }
}

std::shared_ptr<TouchScrollArea> ScrollList::area() const {
    return child<TouchScrollArea>("area");
}

void ScrollList::paint(Painter& painter, const Rect& bounds) const {
    painter.fillRect(bounds, Color::rgb(0xFFFFFF, 150), 16);
    painter.strokeRect(bounds, Color::rgb(0x000000, 30), 1, 16);
}

} // namespace orvid
