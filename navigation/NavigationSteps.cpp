/*
 * Shared end of the home and menu clicks: finds the clip above, resets its panels if asked, and
 * then changes the screen.
 */
#include "navigation/NavigationSteps.h"

#include "presentation/ResetPresentationPanels.h"

namespace orvid {

void showScreen(DisplayObject& control, int steps, bool resets, std::string_view label) {
    TimelineClip* controller = clipAbove(control, steps);
    if (!controller) {
        return;
    }
    if (resets) {
        resetPresentationPanels(*controller);
    }
    controller->gotoAndStop(label);
}

} // namespace orvid
