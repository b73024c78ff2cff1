#pragma once

#include "platform/timeline/Geometry.h"

namespace orvid::regions {

// Where things stand on a screen of 1280 x 720. Every screen has the header band on top;
// below it a screen either uses the whole content area or splits it into the list window
// (left) and the side area (right).
inline constexpr Rect screen{0, 0, 1280, 720};
inline constexpr Rect header{0, 0, 1280, 96};
/// The back button in the header, and the second one beside it where a screen has two.
inline constexpr Rect backSlot{16, 14, 200, 68};
inline constexpr Rect secondBackSlot{228, 14, 200, 68};
/// The home button, at the right of the header.
inline constexpr Rect homeSlot{1064, 14, 200, 68};
/// The exit button of `main`: at the foot of the page, far from where the home and back
/// buttons of the other screens stand, so that the second tap of a double tap on them never
/// lands on it.
inline constexpr Rect exitSlot{1064, 616, 184, 72};
inline constexpr Rect content{32, 116, 1216, 580};
/// The window of a screen's scroll list.
inline constexpr Rect listWindow{32, 116, 600, 580};
/// Beside the list: menu buttons standing on the screen fill it from the top; presentation
/// panels and download panels take what is left below them.
inline constexpr Rect side{664, 116, 584, 580};
/// A category screen with presentation panels: its list of lessons and items on the left,
/// the panels on the right.
inline constexpr Rect categoryList{32, 116, 780, 580};
inline constexpr Rect categorySide{828, 116, 420, 580};
/// The height of a menu button in a list or in the side area.
inline constexpr double rowHeight = 76;

} // namespace orvid::regions
