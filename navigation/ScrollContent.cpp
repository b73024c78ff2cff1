/*
 * Places the items on one frame and, when that frame is shown, sets them in rows and takes the
 * height from the result; until then the height is 0.
 */
#include "navigation/ScrollContent.h"

#include <algorithm>

namespace orvid {

ScrollContent::ScrollContent(double width, std::vector<orvid::Placement> items) : TimelineClip(1) {
    setSize(width, 0);
    for (auto& item : items) {
        place(std::move(item.name), 1, 1, std::move(item.make));
    }
}

// In a list 300 wide, two cells get (276 - 14) / 2 = 131 each.
double ScrollContent::cellWidth(double width, int columns) {
    columns = std::max(1, columns);
    return (rowWidth(width) - gap * (columns - 1)) / columns;
}

double ScrollContent::cellX(double width, int columns, int column) {
    return inset + column * (cellWidth(width, columns) + gap);
}

void ScrollContent::frameShown(int /*frame*/) {
    // Items of different owners share one list without knowing of each other: each is set
    // after the one before.
    const double right = inset + rowWidth(width()) + 0.5;
    double x = inset, y = gap, rowHeight = 0;
    for (const auto& child : children()) {
        // The test of x keeps an item wider than the row from leaving an empty row above it.
        if (x > inset && x + child->width() > right) {
            x = inset;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        child->setPosition(x, y);
        x += child->width() + gap;
        rowHeight = std::max(rowHeight, child->height());
    }
    setSize(width(), y + rowHeight + gap);
}

} // namespace orvid
