#pragma once

#include "app/layout/ScreenContent.h"
#include "app/layout/ScreenTable.h"

namespace orvid {

/// The backdrop `bb`, the menu, back, home and exit buttons of a screen: those with 1 parent
/// step on the screen, the menu buttons with 3 steps in the screen's scroll list.
[[nodiscard]] ScreenContent navigationPlacements(const ScreenEntry& screen);

/// The caption of a menu button that leads from `from` to the screen `to`.
[[nodiscard]] std::string menuCaption(const ScreenEntry& from, const ScreenEntry& to);

} // namespace orvid
