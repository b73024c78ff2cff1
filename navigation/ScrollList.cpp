#include "navigation/ScrollList.h"

#include "navigation/ScrollContent.h"

namespace orvid {

ScrollList::ScrollList(const Rect& bounds, std::vector<orvid::Placement> items)
    : ScrollList(bounds, [w = bounds.w, items = std::move(items)]() -> DisplayObject::Ptr {
          return make<ScrollContent>(w, items);
      }) {}

ScrollList::ScrollList(const Rect& bounds, Factory makeVertical) : TimelineClip(1) {
    setBounds(bounds);
    // The window: the content shows and takes pointer input only inside the holder's box.
    const Rect window{0, 0, bounds.w, bounds.h};
    place("vertical", 1, 1, [makeVertical = std::move(makeVertical), window] {
        DisplayObject::Ptr content = makeVertical ? makeVertical() : nullptr;
        if (content) {
            content->setMask(window);
        }
        return content;
    });
}

void ScrollList::paint(Painter& painter, const Rect& bounds) const {
    painter.fillRect(bounds, Color::rgb(0xFFFFFF, 150), 16);
    painter.strokeRect(bounds, Color::rgb(0x000000, 30), 1, 16);
}

} // namespace orvid
