/*
 * Holds a fixed table of button grids, one for each category screen, and turns a row, column and
 * span into a box. Callers find a grid by screen label, then ask for a cell either in the list's
 * own coordinates or on the screen. Both come from the same calculation, so a button on the screen
 * lines up with the gap left for it in the list.
 */
#include "app/layout/CategoryGrid.h"

#include "app/layout/ScreenRegions.h"
#include "navigation/ScrollContent.h"

#include <algorithm>

namespace orvid {

namespace {

using Row = std::vector<GridCell>;

constexpr double kWideRow = 88;
constexpr double kNarrowRow = 58;

// The spans in each row add up to the 4 columns, with empty targets filling what is left. The
// two-column cells link the categories in a ring: Deaf, Blind, Autism, Paralysis, Retardation and
// back to Deaf.
const std::vector<CategoryGrid>& grids() {
    using regions::categoryList, regions::categorySide, regions::content;
    // clang-format off
    static const std::vector<CategoryGrid> table{
        {"Deaf", content, std::nullopt, 4, kWideRow, {
            Row{{"Deaf_L01"}, {"Deaf_L02"}, {"Deaf_L03"}, {"Deaf_L04"}},
            Row{{"Deaf_L05"}, {"Deaf_L06"}, {"Deaf_L07"}, {"Deaf_L08"}},
            Row{{"Deaf_L09"}, {"Deaf_L10"}, {"Deaf_L11"}, {""}},
            Row{{"Deaf_T01"}, {"Deaf_T02"}, {"Deaf_T03"}, {"Deaf_T04"}},
            Row{{"DeafSay"}, {"DeafAdvices"}, {"Blind", 2}}}},
        {"Blind", categoryList, categorySide, 4, kNarrowRow, {
            Row{{"Blind_L01"}, {"Blind_L02"}, {"Blind_L03"}, {"Blind_L04"}},
            Row{{"Blind_L05"}, {"Blind_L06"}, {"Blind_L07"}, {"Blind_L08"}},
            Row{{"Blind_L09"}, {"Blind_T01"}, {"BlindSay"}, {"BlindAdvices"}},
            Row{{"Autism", 2}, {""}, {""}}}},
        {"Autism", categoryList, categorySide, 4, kNarrowRow, {
            Row{{"Autism_L01"}, {"Autism_L02"}, {"Autism_L03"}, {"Autism_L04"}},
            Row{{"Autism_L05"}, {"Autism_L06"}, {"Autism_T01"}, {"AutismSay"}},
            Row{{"AutismAdvices"}, {"Paralysis", 2}, {""}}}},
        {"Paralysis", content, std::nullopt, 4, kWideRow, {
            Row{{"Paralysis_L01"}, {"Paralysis_L02"}, {"Paralysis_L03"}, {"Paralysis_L04"}},
            Row{{"Paralysis_T01"}, {"ParalysisSay"}, {"ParalysisAdvices"}, {""}},
            Row{{"Retardation", 2}, {""}, {""}}}},
        {"Retardation", categoryList, categorySide, 4, kNarrowRow, {
            Row{{"Retardation_L01"}, {"Retardation_L02"}, {"Retardation_L03"},
                {"Retardation_L04"}},
            Row{{"Retardation_L05"}, {"Retardation_L06"}, {"Retardation_L07"},
                {"Retardation_T01"}},
            Row{{"RetardationSay"}, {"RetardationAdvices"}, {"Deaf", 2}}}},
    };
    // clang-format on
    return table;
}

} // namespace

double CategoryGrid::cellWidth() const {
    return ScrollContent::cellWidth(listWindow.w, columns);
}

// A cell that spans columns also covers the gaps between them: span 2 is two cell widths plus one
// gap. Rows start one gap below the top, so with a row height of 58, row 2 starts at 116 plus
// three gaps.
Rect CategoryGrid::cellInList(int row, int column, int span) const {
    const double gap = ScrollContent::gap;
    const double w = span * cellWidth() + (span - 1) * gap;
    return {ScrollContent::cellX(listWindow.w, columns, column), gap + row * (rowHeight + gap), w,
            rowHeight};
}

Rect CategoryGrid::cellOnScreen(int row, int column, int span) const {
    return cellInList(row, column, span).translated(listWindow.x, listWindow.y);
}

// The pointer leads into a static table, so it stays valid after the call and must not be deleted.
const CategoryGrid* categoryGrid(std::string_view screenLabel) {
    const auto& t = grids();
    auto it = std::find_if(t.begin(), t.end(),
                           [&](const CategoryGrid& g) { return g.screen == screenLabel; });
    return it == t.end() ? nullptr : &*it;
}

} // namespace orvid
