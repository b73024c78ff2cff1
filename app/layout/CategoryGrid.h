#pragma once

#include "platform/timeline/Geometry.h"

#include <optional>
#include <string_view>
#include <vector>

namespace orvid {

/// One cell of a category screen's grid: the menu button standing there ("" for none) and how
/// many columns it spans.
struct GridCell {
    std::string_view target;
    int span = 1;
};

/// How a category screen sets out its menu buttons: one grid of equal cells, the lessons in
/// order, then the topic, Say and Advices screens, then the next category. The grid lies in
/// the screen's scroll list; the buttons that stand directly on the screen take their cells
/// in it at the same place, so that the user reads one run in order whichever holds a button.
/// Where the screen has presentation panels, its item cards follow the grid in the list and
/// the panels stand beside it.
struct CategoryGrid {
    std::string_view screen;
    Rect listWindow;
    std::optional<Rect> panels;
    int columns;
    double rowHeight;
    std::vector<std::vector<GridCell>> rows;

    /// A cell's box in the list's content (row 0 at the top), `span` columns wide.
    [[nodiscard]] Rect cellInList(int row, int column, int span = 1) const;
    /// The same box on the screen, where the list stands scrolled to its top.
    [[nodiscard]] Rect cellOnScreen(int row, int column, int span = 1) const;
    /// The width of one column of the grid.
    [[nodiscard]] double cellWidth() const;
};

/// The grid of a category screen, or null for a screen of another kind.
[[nodiscard]] const CategoryGrid* categoryGrid(std::string_view screenLabel);

} // namespace orvid
