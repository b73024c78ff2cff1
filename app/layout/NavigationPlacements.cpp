/*
 * Turns one screen entry into placements, each a name and a factory that builds the object later.
 * Menu buttons follow the screen's category grid if it has one, and otherwise stand in a single
 * column. Back buttons, tiles, home and exit are then added from the entry's own fields. The
 * factories hold copies of what they need, because they may run after this function and its locals
 * are gone.
 */
#include "app/layout/NavigationPlacements.h"

#include "app/layout/CategoryGrid.h"
#include "app/layout/ScreenBackdrop.h"
#include "app/layout/ScreenRegions.h"
#include "navigation/BackButton.h"
#include "navigation/ExitButton.h"
#include "navigation/HomeButton.h"
#include "navigation/MenuButton.h"
#include "platform/timeline/TextDisplay.h"

namespace orvid {

namespace {

std::string shortName(const ScreenEntry& e) {
    if (e.label == "main") {
        return "Main menu";
    }
    return std::string(e.title);
}

/// Cell `index` of a grid of `columns` in `area`.
Rect gridCell(const Rect& area, int columns, double height, int index) {
    // Gaps lie only between columns, so three columns share the area's width less 28. Cells fill
    // row by row: with three columns, index 4 gives column 1 of row 1.
    const double gap = 14;
    const double w = (area.w - gap * (columns - 1)) / columns;
    const int col = index % columns, row = index / columns;
    return {area.x + col * (w + gap), area.y + row * (height + gap), w, height};
}

/// An empty cell of a list: what stands there stands on the screen, or nothing does.
Placement gap(const Rect& box) {
    // The spacer has the full bounds of the cell, so the list still has an object at that place
    // although the button itself is on the screen.
    return {"gap", [box] {
                auto spacer = make<DisplayObject>();
                spacer->setBounds(box);
                return spacer;
            }};
}

Placement briefClip() {
    // A footer line: the content area above it belongs to the screen's lessons and slides.
    return {"brief", [] {
                auto clip = make<TimelineClip>(1);
                // The box starts where the content area ends and takes the height that remains
                // down to the bottom of the screen.
                clip->setBounds({regions::content.x, regions::content.y + regions::content.h,
                                 regions::content.w,
                                 regions::screen.h - regions::content.y - regions::content.h});
                clip->look().text = "Five kinds of disability, explained in sound and in sign.";
                clip->look().textSize = 18;
                clip->look().textColor = Color::rgb(0x34495E);
                return clip;
            }};
}

} // namespace

std::string menuCaption(const ScreenEntry& from, const ScreenEntry& to) {
    // A category button standing on another category's screen leads on to that category.
    if (to.category != ScreenCategory::None && to.label == categoryName(to.category) &&
        from.category != to.category) {
        return "Next: " + std::string(to.title) + " \u203A";
    }
    return std::string(to.title);
}

ScreenContent navigationPlacements(const ScreenEntry& screen) {
    ScreenContent out;
    const Color colour = categoryColour(screen.category);
    out.onScreen.push_back({"bb", [title = std::string(screen.title),
                                   category = std::string(categoryName(screen.category)), colour] {
                                return make<ScreenBackdrop>(title, category, colour);
                            }});
    if (screen.label == "brief") {
        out.onScreen.push_back(briefClip());
    }

    // The outer lambda may hold `screen` by reference because it is used only during this call.
    // The factory it returns outlives the call, so it copies the target text, steps, caption,
    // colour and box.
    auto menuButton = [&screen](std::string_view target, const Rect& box) -> Placement {
        const MenuButtonValues* row = findMenuButton(target);
        const ScreenEntry* to = findScreen(target);
        if (!row || !to) {
            return {};
        }
        return {"to_" + std::string(target),
                [t = std::string(target), steps = row->steps, caption = menuCaption(screen, *to),
                 c = categoryColour(to->category),
                 box] { return make<MenuButton>(t, steps, caption, c, box); }};
    };
    if (const CategoryGrid* grid = categoryGrid(screen.label)) {
        // Each cell holds the button that stands there, in the list or on the screen; the list
        // keeps a gap where the screen holds the button, so the two read as one grid.
        auto& list = out.inList[std::string(screen.list)];
        for (int r = 0; r < static_cast<int>(grid->rows.size()); ++r) {
            int column = 0;
            for (const GridCell& cell : grid->rows[static_cast<std::size_t>(r)]) {
                const MenuButtonValues* row = findMenuButton(cell.target);
                // The step count decides the container: 3 puts the button in the scroll list, and
                // any other count puts it on the screen with a gap in the list. A cell without a
                // row in the button table leaves just the gap.
                if (row && row->steps == 3) {
                    list.push_back(menuButton(cell.target, grid->cellInList(r, column, cell.span)));
                } else {
                    list.push_back(gap(grid->cellInList(r, column, cell.span)));
                    if (row) {
                        out.onScreen.push_back(
                            menuButton(cell.target, grid->cellOnScreen(r, column, cell.span)));
                    }
                }
                // Columns are counted by span, not by cell. In the last row of the Deaf grid the
                // cells start at columns 0, 1 and 2, and the last one covers columns 2 and 3.
                column += cell.span;
            }
        }
    } else {
        // A screen without a grid gives its buttons the middle of the page.
        const Rect column{regions::content.x + 300, regions::content.y + 60,
                          regions::content.w - 600, regions::content.h - 60};
        int direct = 0;
        for (std::string_view target : screen.menu) {
            // With one column, a height of 116 and a gap of 14, the buttons start 130 apart.
            out.onScreen.push_back(menuButton(target, gridCell(column, 1, 116, direct++)));
        }
    }

    // On the band the buttons are a deeper shade of it with a light rim.
    const Color onBand = colour.mix(Color::rgb(0x000000), 0.35);
    const Rect backSlots[] = {regions::backSlot, regions::secondBackSlot};
    // There are two slots on the band, so a third or later back entry gets no button. The limit
    // must match the size of backSlots.
    for (std::size_t i = 0; i < screen.back.size() && i < 2; ++i) {
        const BackSlot& b = screen.back[i];
        const ScreenEntry* to = findScreen(b.target);
        // A target that has no screen entry is captioned with its raw label, so the button is
        // still made.
        const std::string caption = "\u2039 " + (to ? shortName(*to) : std::string(b.target));
        out.onScreen.push_back(
            {"back_" + std::string(b.target),
             [t = std::string(b.target), r = b.resets, caption, onBand, box = backSlots[i]] {
                 auto button = make<BackButton>(t, r, caption, onBand, box);
                 button->setOutlined(true);
                 return button;
             }});
    }
    int tile = 0;
    for (const BackSlot& b : screen.tiles) {
        const ScreenEntry* to = findScreen(b.target);
        const Color c = categoryColour(to ? to->category : ScreenCategory::None);
        // Tiles run three to a row and are 200 high, so the fourth one starts a second row 214
        // below the first.
        const Rect box = gridCell(regions::content, 3, 200, tile++);
        out.onScreen.push_back(
            {"tile_" + std::string(b.target), [t = std::string(b.target), r = b.resets, c, box] {
                 return make<BackButton>(t, r, t, c, box);
             }});
    }
    if (screen.home != HomeSlot::Absent) {
        // Both home variants use the same slot; the comparison is made now, so the factory keeps
        // only a bool and not the screen entry.
        out.onScreen.push_back({"home", [r = screen.home == HomeSlot::Resetting, onBand] {
                                    auto button =
                                        make<HomeButton>(r, "Home", onBand, regions::homeSlot);
                                    button->setOutlined(true);
                                    return button;
                                }});
    }
    if (screen.exit) {
        out.onScreen.push_back(
            {"exit",
             [] { return make<ExitButton>("Exit", Color::rgb(0xB03A2E), regions::exitSlot); }});
    }
    return out;
}

} // namespace orvid
