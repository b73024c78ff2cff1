#include "app/layout/ContactPlacements.h"

#include "app/layout/ScreenRegions.h"
#include "navigation/AutoAdvanceClip.h"
#include "navigation/ContactScreen.h"
#include "navigation/LinksList.h"
#include "navigation/SlideSequence.h"

namespace orvid {

namespace {

/// Where a slide sequence stands: the left of the content area, below the header.
constexpr Rect kSlides{regions::content.x, regions::content.y + 8, SlideSequence::pageWidth,
                       SlideSequence::pageHeight};
/// The screen whose list shows the links, and the list's instance name there.
constexpr std::string_view kLinksScreen = "Contact_US";
constexpr std::string_view kLinksList = "LinksScroll";
/// The screen that shows sequence B.
constexpr std::string_view kAdviceScreen = "DeafAdvices";

} // namespace

ScreenContent contactPlacements(std::string_view screenLabel, const AppSettings& settings) {
    ScreenContent out;
    if (screenLabel == kLinksScreen) {
        out.onScreen.push_back({"ContactUS", [settings] {
                                    auto screen = make<ContactScreen>(settings);
                                    screen->setPosition(regions::side.x, regions::side.y);
                                    return screen;
                                }});
        out.verticals[std::string(kLinksList)] = [settings] {
            auto list = make<LinksList>(settings);
            // Scrolled to its end, the list moves up by its height less the window's; as it
            // stands a margin below the window's top, it counts that margin twice in its height
            // so that the last link rests a margin above the window's bottom, whole.
            constexpr double margin = 8;
            list->setPosition(margin, margin);
            list->setSize(list->width(), list->height() + 2 * margin);
            return list;
        };
    } else if (screenLabel == "brief") {
        out.onScreen.push_back({"slidesA", [] {
                                    auto seq = SlideSequence::makeA();
                                    seq->setPosition(kSlides.x, kSlides.y);
                                    return seq;
                                }});
    } else if (screenLabel == kAdviceScreen) {
        out.onScreen.push_back({"slidesB", [] {
                                    auto seq = SlideSequence::makeB();
                                    seq->setPosition(kSlides.x, kSlides.y);
                                    // The first slide turns itself after a while, showing how
                                    // long it has left.
                                    seq->place("autoNext", 1, 1, [] {
                                        auto clip = make<AutoAdvanceClip>();
                                        clip->setPosition(
                                            (SlideSequence::pageWidth - clip->width()) / 2,
                                            SlideSequence::pageHeight - 100);
                                        return clip;
                                    });
                                    return seq;
                                }});
    }
    return out;
}

} // namespace orvid
