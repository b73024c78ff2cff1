/*
 * Walks the screen table once, labelling each frame and merging every subsystem's content for it
 * into one ScreenContent. The merged result is then placed on that frame in depth order. The
 * factories own copies of what they need, because the content lasts only for one turn of the loop.
 */
#include "app/layout/ScreenLayout.h"

#include "app/layout/CategoryGrid.h"
#include "app/layout/ContactPlacements.h"
#include "app/layout/LessonPlacements.h"
#include "app/layout/NavigationPlacements.h"
#include "app/layout/PresentationPlacements.h"
#include "app/layout/SayPlacements.h"
#include "app/layout/ScreenRegions.h"
#include "navigation/ScrollList.h"

namespace orvid {

void layOutScreens(ScreenController& controller, const AppSettings& settings) {
    for (const ScreenEntry& screen : screenTable()) {
        const int f = screen.frame;
        controller.addLabel(std::string(screen.label), f);

        // Merging appends, so this call's items stay ahead of the others; the backdrop test below
        // looks only at the front item.
        ScreenContent content = navigationPlacements(screen);
        ScreenContent lessons;
        lessons.onScreen = lessonPlacements(screen.label, settings);
        content.merge(std::move(lessons));
        content.merge(presentationPlacements(screen.label, settings));
        content.merge(contactPlacements(screen.label, settings));
        ScreenContent says;
        says.onScreen = sayPlacements(screen.label);
        content.merge(std::move(says));

        // Depth: the backdrop first, then the list, then what stands on the screen.
        auto it = content.onScreen.begin();
        if (it != content.onScreen.end() && it->name == "bb") {
            controller.place(it->name, f, f, it->make);
            ++it;
        }
        if (!screen.list.empty()) {
            const std::string name(screen.list);
            const CategoryGrid* grid = categoryGrid(screen.label);
            // A screen without a grid entry falls back to the shared list window.
            const Rect window = grid ? grid->listWindow : regions::listWindow;
            TimelineClip::Factory factory;
            // A list with its own content factory ignores any items gathered for it in `inList`.
            if (auto v = content.verticals.find(name); v != content.verticals.end()) {
                factory = [window, vertical = v->second] {
                    return make<ScrollList>(window, vertical);
                };
            } else {
                // Indexing creates an empty entry when no items were gathered, so the scroll list
                // is still placed.
                factory = [window, items = content.inList[name]] {
                    return make<ScrollList>(window, items);
                };
            }
            controller.place(name, f, f, std::move(factory));
        }
        for (; it != content.onScreen.end(); ++it) {
            // Items without a factory are skipped.
            if (it->make) {
                controller.place(it->name, f, f, it->make);
            }
        }
    }
}

} // namespace orvid
