#pragma once

#include "platform/timeline/Geometry.h"

#include <string_view>
#include <vector>

namespace orvid {

enum class ScreenCategory { None, Deaf, Blind, Autism, Paralysis, Retardation };

/// A back button standing on a screen: its configuration (target and reset).
struct BackSlot {
    std::string_view target;
    bool resets;
};

/// Which home button stands on a screen, if any.
enum class HomeSlot { Absent, Plain, Resetting };

/// One screen of the screen controller: its label and frame, its title and look, and the
/// navigation controls that stand there. Menu buttons with 1 parent step stand directly on the
/// screen; those with 3 stand in the `vertical` of the screen's scroll list `list`.
struct ScreenEntry {
    std::string_view label;
    int frame;
    std::string_view title;
    ScreenCategory category;
    std::vector<std::string_view> menu; ///< targets of the menu buttons, in their order
    std::string_view list;              ///< instance name of the scroll list ("" for none)
    std::vector<BackSlot> back;         ///< back buttons in the header (at most two)
    std::vector<BackSlot> tiles;        ///< back buttons shown as large tiles in the content
    HomeSlot home;
    bool exit; ///< whether the exit button stands there
};

/// The 64 screens, the start screen `main` first.
[[nodiscard]] const std::vector<ScreenEntry>& screenTable();
/// The screen of that label, or null.
[[nodiscard]] const ScreenEntry* findScreen(std::string_view label);
/// The colour of a category's header band and buttons.
[[nodiscard]] Color categoryColour(ScreenCategory category);
/// The category's name as the user reads it ("" for none).
[[nodiscard]] std::string_view categoryName(ScreenCategory category);

} // namespace orvid
