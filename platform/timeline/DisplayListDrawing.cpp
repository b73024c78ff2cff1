#include "platform/timeline/DisplayListDrawing.h"

#include "platform/timeline/Stage.h"

#include <algorithm>

namespace orvid {

namespace {

// (ox, oy) is the parent's origin in stage coordinates, which masks are relative to.
void drawTree(const DisplayObject& o, Painter& painter, double ox, double oy,
              const DisplayObject* pressed) {
    if (!o.visible()) {
        return;
    }
    const auto& mask = o.mask();
    if (mask) {
        painter.pushClip(mask->translated(ox, oy));
    }
    const double gx = ox + o.x(), gy = oy + o.y();
    const Rect box{gx, gy, o.width(), o.height()};
    o.paint(painter, box);
    // A copy of the child list: paint() must not change the tree, but a misbehaving kind
    // should not make this walk read freed memory.
    const auto children = o.children();
    for (const auto& c : children) {
        drawTree(*c, painter, gx, gy, pressed);
    }
    if (&o == pressed) {
        drawPressedMark(painter, box);
    }
    if (mask) {
        painter.popClip();
    }
}

} // namespace

void drawPressedMark(Painter& painter, const Rect& box) {
    // A thick ring, dark outside and light inside, so that it shows on any colour, leaves the
    // caption as readable as it was and does not rely on a change of colour.
    const double radius = std::min(14.0, std::min(box.w, box.h) / 3);
    painter.strokeRect(box, Color::rgb(0x111111), 5, radius);
    const Rect inner{box.x + 5, box.y + 5, box.w - 10, box.h - 10};
    painter.strokeRect(inner, Color::rgb(0xFFFFFF), 3, std::max(0.0, radius - 5));
}

void drawDisplayList(const DisplayObject& top, Painter& painter) {
    double ox = 0, oy = 0;
    for (const DisplayObject* p = top.parent(); p; p = p->parent()) {
        ox += p->x();
        oy += p->y();
    }
    const Stage* stage = top.home();
    const auto pressed = stage ? stage->pressedTarget() : nullptr;
    drawTree(top, painter, ox, oy, pressed.get());
}

} // namespace orvid
