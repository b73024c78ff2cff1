// Every screen, walked headless as a user would see it, held to the marks of the web's
// accessibility guidelines (level AA) that fit a touch application at 1280 x 720: text of at
// least 16 px with a contrast of 4.5:1 (3:1 from 24 px bold), texts inside their boxes and
// apart from each other, controls of at least 48 x 48 px standing apart.
#include "navigation/ScrollList.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/timeline/DisplayListDrawing.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PaintRecorder.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orvid {
namespace {

using test::AppRig;
using test::findKind;
using test::PaintRecorder;

// All marks are in stage pixels. The checks of text size and gap let a value fall short by 0.01,
// so that rounding alone fails nothing; the target size is compared exactly.
constexpr double kMinText = 16;
constexpr double kMinTarget = 48;
constexpr double kMinGap = 8;
constexpr Rect kStage{0, 0, 1280, 720};

/// Where the window's painter puts a text: its extent measured with the same fonts, wrapping
/// and alignment.
class TextLayout {
public:
    // SDL_ttf counts its initializations, so m_ok records whether this object owes a TTF_Quit.
    TextLayout() : m_dir(SdlPainter::defaultFontDir()) { m_ok = TTF_Init() == 0; }
    ~TextLayout() {
        // The fonts have to be closed while the library is still up, hence before TTF_Quit.
        for (auto& [key, f] : m_fonts) {
            TTF_CloseFont(f);
        }
        if (m_ok) {
            TTF_Quit();
        }
    }
    // A copy would hold the same font handles and close them a second time.
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    /// The box the text's pixels take, or an empty one when it cannot be measured.
    Rect inkBox(const PaintRecorder::Text& t) {
        const int size = static_cast<int>(std::lround(t.size));
        // A usable box width is cut to whole pixels, 320.7 to 320. Widths up to 1 or from 100000
        // on give 0, with which SDL_ttf breaks lines only at newlines.
        const int wrap = t.box.w > 1 && t.box.w < 100000 ? static_cast<int>(t.box.w) : 0;
        // The key holds what the measurement depends on, so a text met again in a later state is
        // not rendered again. Bold text of 16 px wrapped at 320 has a key starting with "16b320|".
        const std::string key = std::to_string(size) + (t.bold ? "b" : "r") + std::to_string(wrap) +
                                "|" + std::to_string(int(t.align)) + t.text;
        auto it = m_sizes.find(key);
        if (it == m_sizes.end()) {
            // A text that could not be rendered is stored as 0 x 0 too and is not tried again.
            std::pair<int, int> wh{0, 0};
            if (TTF_Font* f = font(size, t.bold)) {
                TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_LEFT);
                if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
                        f, t.text.c_str(), SDL_Color{0, 0, 0, 255}, static_cast<Uint32>(wrap))) {
                    wh = {s->w, s->h};
                    SDL_FreeSurface(s);
                }
            }
            it = m_sizes.emplace(key, wh).first;
        }
        const double w = it->second.first, h = it->second.second;
        // Text 80 px wide in a box of 200 px at x 100 starts at 100 when left-aligned, at 160
        // centred and at 220 right-aligned.
        double x = t.box.x;
        if (t.align == TextAlign::Center) {
            x = t.box.x + (t.box.w - w) / 2;
        } else if (t.align == TextAlign::Right) {
            x = t.box.x + t.box.w - w;
        }
        // Text is centred in height whatever its alignment, so text too tall sticks out equally
        // above and below: 30 px in a box of 20 starts 5 px above it.
        return {x, t.box.y + (t.box.h - h) / 2, w, h};
    }

private:
    TTF_Font* font(int size, bool bold) {
        auto key = std::make_pair(size, bold);
        if (auto it = m_fonts.find(key); it != m_fonts.end()) {
            return it->second;
        }
        const std::string file = m_dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        TTF_Font* f = m_ok ? TTF_OpenFont(file.c_str(), size) : nullptr;
        // A font that did not open is kept as null, so its file is tried once per size and weight.
        m_fonts[key] = f;
        return f;
    }
    std::string m_dir;
    bool m_ok = false;
    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    std::map<std::string, std::pair<int, int>> m_sizes;
};

// The slack is the overhang allowed at each edge. With 0.5, a box starting at x 10 counts as
// inside one starting at 10.4, but not inside one starting at 10.6.
bool inside(const Rect& inner, const Rect& outer, double slack = 0.5) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

// Gives the larger of the sideways and the vertical distance, and 0 for boxes that touch or
// overlap. Boxes 5 px apart sideways and 20 px apart in height have a gap of 20 and so pass the 8
// px mark.
double gapBetween(const Rect& a, const Rect& b) {
    const double dx = std::max({0.0, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const double dy = std::max({0.0, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return std::max(dx, dy);
}

std::string str(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return o.str();
}

std::string hex(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

/// A control the user can hit: its box and the part of the screen it is shown in.
struct Target {
    std::string path;
    Rect box;
    Rect clip;
};

// Walks the tree in stage coordinates: (ox, oy) is the origin of the parent. The clip is passed by
// value, so a mask narrows it for the object and its descendants but not for its siblings.
void collectTargets(const DisplayObject& o, double ox, double oy, Rect clip,
                    std::vector<Target>& out) {
    // An invisible object hides its whole subtree, so its children are not visited.
    if (!o.visible()) {
        return;
    }
    // The mask is moved by the parent's origin and not by the object's own position, so it stays
    // in place while the object scrolls beneath it.
    if (o.mask()) {
        clip = clip.intersect(o.mask()->translated(ox, oy));
    }
    const Rect box{ox + o.x(), oy + o.y(), o.width(), o.height()};
    // Showing in part is enough to be collected; check() then picks those shown whole.
    if (o.interactive() && !box.intersect(clip).empty()) {
        out.push_back({test::pathOf(o), box, clip});
    }
    // Does not depend on the object itself being interactive: a plain container still leads to the
    // controls inside it.
    if (o.childrenInteractive()) {
        for (const auto& c : o.children()) {
            collectTargets(*c, box.x, box.y, clip, out);
        }
    }
}

/// Walks the application and checks what each state of a screen shows.
class Walk {
public:
    Walk() { app.t.ticks(2); }

    /// Checks what the stage shows now; `where` names the state in failure messages.
    void check(const std::string& where) {
        ++m_states;
        PaintRecorder rec;
        // Draws the display list into a recorder instead of a window; the checks below work on the
        // texts it noted down.
        drawDisplayList(app.t.stage.surface(), rec);
        std::vector<std::pair<Rect, std::string>> shown;
        for (const auto& t : rec.texts()) {
            const Rect ink = layout.inkBox(t);
            const Rect clip = t.clip.value_or(kStage).intersect(kStage);
            if (ink.intersect(clip).empty()) {
                continue; // scrolled out of its list, or hidden under a mask
            }
            const std::string what = where + ": \"" + t.text + "\" " + str(ink);
            if (!inside(ink, clip)) {
                // Cut by a list's window at its edge is what a list shows while it scrolls.
                continue;
            }
            if (t.size < kMinText - 0.01) {
                fail(what + " is " + std::to_string(t.size) + " px");
            }
            // The wider slack of 1.5 px at each edge lets the measured text exceed its box
            // slightly before it counts as not fitting.
            if (!inside(ink, t.box, 1.5)) {
                fail(what + " does not fit its box " + str(t.box));
            }
            const double needed = t.size >= 24 && t.bold ? 3.0 : 4.5;
            // 21 is the highest ratio of the WCAG contrast formula, black on white, so the samples
            // can only lower it.
            double worst = 21;
            Color worstBg{};
            // The background may change beneath a text, so 15 points are sampled and the worst
            // decides. For ink at x 100 and 200 px wide the columns are at 110, 160, 200, 240 and
            // 290.
            for (double fx : {0.05, 0.3, 0.5, 0.7, 0.95}) {
                for (double fy : {0.25, 0.5, 0.75}) {
                    const Color bg =
                        rec.colourAt(ink.x + fx * ink.w, ink.y + fy * ink.h, t.fillsBefore);
                    // The text's colour is blended with the background first, because a
                    // translucent text is seen as a mixture of both.
                    const double ratio = test::contrastRatio(test::blend(t.colour, bg), bg);
                    if (ratio < worst) {
                        worst = ratio;
                        worstBg = bg;
                    }
                }
            }
            if (worst < needed) {
                fail(what + " has contrast " + std::to_string(worst) + " (" + hex(t.colour) +
                     " on " + hex(worstBg) + ")");
            }
            // Compares with the texts accepted before this one, so each pair is looked at once and
            // texts skipped above take no part.
            for (const auto& [other, text] : shown) {
                if (!ink.intersect(other).empty()) {
                    fail(what + " overlaps \"" + text + "\"");
                }
            }
            shown.push_back({ink, t.text});
        }

        std::vector<Target> targets;
        collectTargets(app.t.stage.surface(), 0, 0, kStage, targets);
        // A control cut by the edge of its list shows less than its real box, so only controls
        // shown whole are measured. The pointers stay valid because targets no longer changes.
        std::vector<const Target*> whole;
        for (const auto& t : targets) {
            if (inside(t.box, t.clip)) {
                whole.push_back(&t);
            }
        }
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const Target& t = *whole[i];
            if (t.box.w < kMinTarget || t.box.h < kMinTarget) {
                fail(where + ": " + t.path + " " + str(t.box) + " is smaller than 48 x 48");
            }
            // Looking only at earlier controls reports each pair once. A control lying inside
            // another has a gap of 0 and fails too.
            for (std::size_t j = 0; j < i; ++j) {
                if (gapBetween(t.box, whole[j]->box) < kMinGap - 0.01) {
                    fail(where + ": " + t.path + " " + str(t.box) + " stands closer than 8 px to " +
                         whole[j]->path + " " + str(whole[j]->box));
                }
            }
        }
    }

    /// Checks the screen, and each of its lists scrolled page by page to its end.
    void checkScreen(const std::string& where) {
        check(where);
        for (const auto& list : findKind(app.controller, "ScrollList")) {
            // The cast is not checked at run time: it relies on objects of the kind "ScrollList"
            // being ScrollList instances.
            auto vertical = static_cast<ScrollList*>(list.get())->vertical();
            if (!vertical) {
                continue;
            }
            const double rest = vertical->y(), window = list->height();
            double extent = vertical->height();
            // Children may reach below the height their container reports, so the lowest edge
            // among them counts as well.
            for (const auto& c : vertical->children()) {
                extent = std::max(extent, c->y() + c->height());
            }
            for (int page = 1; page * (window - 80) < extent - window + 80; ++page) {
                // Moves the content directly, without drag or momentum. Successive pages overlap
                // by at least 80 px, so a row cut at the lower edge of one can be seen whole on
                // the next.
                vertical->setPosition(vertical->x(),
                                      rest - std::min(page * (window - 80), extent - window));
                check(where + " " + list->name() + " page " + std::to_string(page + 1));
            }
            // Put back before the next list is scrolled, so that each list is checked with the
            // others at rest.
            vertical->setPosition(vertical->x(), rest);
        }
    }

    void show(const std::string& label) {
        app.show(label);
        app.t.ticks(48); // openings and hover animations come to rest
    }

    // ADD_FAILURE does not end the test, so one run reports the breaches of all states it walks
    // through, up to 100000 of them.
    void fail(const std::string& what) {
        if (m_failures.size() < 100000) {
            ADD_FAILURE() << what;
        }
        m_failures.push_back(what);
    }
    [[nodiscard]] int states() const { return m_states; }

    AppRig app;
    TextLayout layout;

private:
    std::vector<std::string> m_failures;
    int m_states = 0;
};

std::vector<std::string> labels(AppRig& app) {
    std::vector<std::string> out;
    for (const auto& [frame, label] : app.controller->labels()) {
        out.push_back(label);
    }
    return out;
}

TEST(ScreenAccessibility, EveryScreenAtRestWithItsListsScrolledThrough) {
    Walk walk;
    for (const auto& label : labels(walk.app)) {
        walk.show(label);
        walk.checkScreen(label);
    }
    // Without a lower bound the test would also pass if the walk found hardly any screens.
    EXPECT_GE(walk.states(), 64);
}

// Every presentation, as each card's sound and sign buttons start it, on every screen.
TEST(ScreenAccessibility, EveryPresentationAsItsCardStartsIt) {
    Walk walk;
    for (const auto& label : labels(walk.app)) {
        walk.show(label);
        // The cards are collected once per screen and the screen is not shown afresh between taps,
        // so each presentation starts on top of what the tap before it left.
        const auto cards = findKind(walk.app.controller, "ItemCard");
        for (std::size_t i = 0; i < cards.size(); ++i) {
            for (const char* button : {"btn1", "btn2"}) {
                auto b = cards[i]->childByName(button);
                ASSERT_TRUE(b);
                walk.app.t.tap(*b);
                walk.app.t.ticks(30);
                walk.check(label + " card " + std::to_string(i + 1) + " " + button);
            }
        }
    }
}

// The pages of each slide sequence, and each Say movie as it starts and at its end.
TEST(ScreenAccessibility, EverySlideAndEverySayMovie) {
    Walk walk;
    int movies = 0;
    for (const auto& label : labels(walk.app)) {
        walk.show(label);
        for (const auto& seq : findKind(walk.app.controller, "SlideSequence")) {
            auto clip = std::static_pointer_cast<TimelineClip>(seq);
            // No tick passes between the jump and the check, so each slide is judged as it looks
            // on entry.
            for (int frame : {2, 3, 4, 5, 6, clip->totalFrames()}) {
                clip->gotoAndStop(frame);
                walk.check(label + " slide frame " + std::to_string(frame));
            }
        }
        for (const auto& shelf : findKind(walk.app.controller, "SayMovieShelf")) {
            for (const auto& pick : shelf->children()) {
                // The shelf has children that cannot be tapped; they start no movie and must not
                // be counted.
                if (!pick->interactive()) {
                    continue;
                }
                walk.app.t.tap(*pick);
                walk.app.t.ticks(2);
                walk.check(label + " " + pick->name() + " starts");
                // Looked up again after each tap. If the tap brought up no video clip, at() throws
                // and the test fails here.
                auto video = findKind(shelf, "MainVideoClip").at(0);
                auto clip = std::static_pointer_cast<TimelineClip>(video);
                // Runs as many ticks as the clip's own "stop" value, so movies of different length
                // each reach their end. A missing value comes back as an empty string, on which
                // std::stoi throws.
                walk.app.t.ticks(std::stoi(test::valueOf(*clip, "stop")));
                walk.check(label + " " + pick->name() + " at its end");
                ++movies;
            }
        }
    }
    // Catches a movie that has dropped out of the walk, for instance because its pick no longer
    // takes taps; the number has to follow when movies are added or removed.
    EXPECT_EQ(movies, 19);
}

} // namespace
} // namespace orvid
