#include "platform/timeline/DisplayListDrawing.h"

namespace orvid {

namespace {

// (ox, oy) is the parent's origin in stage coordinates, which masks are relative to.
void drawTree(const DisplayObject& o, Painter& painter, double ox, double oy) {
    if (!o.visible()) {
        return;
    }
    const auto& mask = o.mask();
    if (mask) {
        painter.pushClip(mask->translated(ox, oy));
    }
    const double gx = ox + o.x(), gy = oy + o.y();
    o.paint(painter, Rect{gx, gy, o.width(), o.height()});
    // A copy of the child list: paint() must not change the tree, but a misbehaving kind
    // should not make this walk read freed memory.
    const auto children = o.children();
    for (const auto& c : children) {
        drawTree(*c, painter, gx, gy);
    }
    if (mask) {
        painter.popClip();
    }
}

} // namespace

void drawDisplayList(const DisplayObject& top, Painter& painter) {
    double ox = 0, oy = 0;
    for (const DisplayObject* p = top.parent(); p; p = p->parent()) {
        ox += p->x();
        oy += p->y();
    }
    drawTree(top, painter, ox, oy);
}

} // namespace orvid
