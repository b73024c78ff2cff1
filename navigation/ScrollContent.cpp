#include "navigation/ScrollContent.h"

namespace orvid {

ScrollContent::ScrollContent(double width, std::vector<orvid::Placement> items) : TimelineClip(1) {
    setSize(width, 0);
    for (auto& item : items) {
        place(std::move(item.name), 1, 1, std::move(item.make));
    }
}

void ScrollContent::frameShown(int /*frame*/) {
    // Items keep the x their factory gave them; only the rows are laid out here, so that
    // items of different owners can share one list without knowing of each other.
    double y = gap / 2;
    for (const auto& child : children()) {
        child->setPosition(child->x(), y);
        y += child->height() + gap;
    }
    setSize(width(), y - gap / 2);
}

} // namespace orvid
