/*
 * Drives the application through AppRig and checks its screens: which frames stop the clip, what
 * stands where, and where a tap leads. The list from allLabels() is written out independently of
 * the controller and is the common path through the tests, which show one label after another and
 * search the resulting tree with findKind. Census gathers the buttons met on such a walk, and the
 * table-driven click tests look up or search for a screen that holds their button before tapping
 * it. Showing a screen or tapping a control moves the shared controller, so a test shows its
 * screen again before it relies on what stands there. The last test joins the single taps into a
 * graph and checks reachability in both directions.
 */
#include "app/layout/SayPlacements.h"
#include "app/layout/ScreenTable.h"
#include "navigation/BackButton.h"
#include "navigation/HomeButton.h"
#include "navigation/MenuButton.h"
#include "navigation/ScrollList.h"
#include "say_movie/SayMovieShelf.h"
#include "say_movie/SayMovies.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <queue>
#include <set>

namespace orvid {
namespace {

using test::AppRig;
using test::findKind;
using test::valueOf;

// The list holds 66 frames (17 + 17 + 17 + 15) against 64 labels, so at least two scripted frames
// carry no label. It is kept sorted because it is compared whole, in order, with
// ScreenController::scriptedFrames().
const std::vector<int>& expectedScriptedFrames() {
    static const std::vector<int> frames{
        1,   3,   5,   7,   9,   11,  13,  15,  17,  19,  21,  23,  25,  27,  29, 31, 33,
        35,  37,  39,  41,  43,  45,  47,  49,  51,  53,  55,  57,  59,  61,  63, 65, 67,
        69,  71,  73,  75,  77,  79,  81,  83,  85,  87,  89,  91,  93,  95,  97, 99, 101,
        103, 105, 111, 113, 115, 117, 119, 124, 126, 128, 130, 132, 149, 151, 153};
    return frames;
}

// Yields 64 labels: 4 general screens, then for each of the 5 categories its own screen plus Say
// and Advices (15), 37 lessons (11 + 9 + 6 + 4 + 7) and 8 topics (4 + 1 + 1 + 1 + 1). The order
// matters to the movie test, which appends what it finds in this order.
std::vector<std::string> allLabels() {
    std::vector<std::string> labels{"main", "brief", "lessons", "Contact_US"};
    // Each pair holds the number of lessons first and the number of topics second.
    const std::vector<std::pair<std::string, std::pair<int, int>>> cats{{"Deaf", {11, 4}},
                                                                        {"Blind", {9, 1}},
                                                                        {"Autism", {6, 1}},
                                                                        {"Paralysis", {4, 1}},
                                                                        {"Retardation", {7, 1}}};
    for (const auto& [cat, counts] : cats) {
        labels.push_back(cat);
        // Numbers start at 1 and are padded to two digits, so 'L' with 11 gives Deaf_L01 up to
        // Deaf_L09, then Deaf_L10 and Deaf_L11.
        auto numbered = [&](char kind, int n) {
            for (int i = 1; i <= n; ++i) {
                labels.push_back(cat + "_" + kind + (i < 10 ? "0" : "") + std::to_string(i));
            }
        };
        numbered('L', counts.first);
        numbered('T', counts.second);
        labels.push_back(cat + "Say");
        labels.push_back(cat + "Advices");
    }
    return labels;
}

TEST(ScreenLayout, SixtySixScriptedFramesCarryTheSixtyFourLabels) {
    AppRig app;
    auto& c = *app.controller;
    EXPECT_EQ(ScreenController::scriptedFrames(), expectedScriptedFrames());
    EXPECT_EQ(c.frameOf("main"), 1);

    std::set<std::string> seen;
    for (const auto& [frame, label] : c.labels()) {
        // insert reports false when the label is already in the set, which is how a label carried
        // by two frames is caught; the set alone would swallow the repeat.
        EXPECT_TRUE(seen.insert(label).second) << label << " twice";
        const auto& f = expectedScriptedFrames();
        EXPECT_TRUE(std::find(f.begin(), f.end(), frame) != f.end()) << label << " on " << frame;
    }
    const auto expected = allLabels();
    EXPECT_EQ(seen, std::set<std::string>(expected.begin(), expected.end()));
    // Turning the expected list into a set would hide a label repeated in allLabels(), so the
    // count is fixed separately.
    EXPECT_EQ(seen.size(), 64u);

    // Exactly the scripted frames halt a clip that plays into them.
    const auto& f = expectedScriptedFrames();
    for (int frame = 1; frame <= c.totalFrames(); ++frame) {
        c.gotoAndStop(frame == 1 ? 2 : 1); // from another frame, so that the frame is entered
        c.gotoAndPlay(frame);
        const bool scripted = std::find(f.begin(), f.end(), frame) != f.end();
        // The state is read straight after the jump, with no tick in between, so it is entering
        // the frame itself that must stop the clip, not a later frame.
        EXPECT_EQ(c.isPlaying(), !scripted) << "frame " << frame;
    }
}

TEST(ScreenLayout, EveryScreenShowsItsTitleInItsCategoryColour) {
    AppRig app;
    for (const auto& label : allLabels()) {
        app.show(label);
        const ScreenEntry* entry = findScreen(label);
        // Both this check and the one on bb end the test on failure, because the pointers are
        // dereferenced right below.
        ASSERT_TRUE(entry) << label;
        auto bb = app.controller->bb();
        ASSERT_TRUE(bb) << label;
        EXPECT_EQ(app.controller->children().front(), bb) << "the backdrop lies below all";
        EXPECT_EQ(valueOf(*bb, "title"), entry->title);
    }
}

/// Where each control of the screens stands, found by walking every screen.
struct Census {
    // Leaves the application on the last label of allLabels(), RetardationAdvices, so a caller
    // must show the screen it wants before going on. The expectations inside report a misplaced
    // button as a failure of whichever test builds the census.
    explicit Census(AppRig& app) {
        for (const auto& label : allLabels()) {
            app.show(label);
            auto root = std::static_pointer_cast<DisplayObject>(app.controller);
            for (const auto& m : findKind(root, "MenuButton")) {
                auto* mb = static_cast<MenuButton*>(m.get());
                menuAt[mb->target()].push_back(label);
                // The number of steps a button stores must be exactly its distance from the
                // controller in the tree, since climbing that many parents has to end there.
                EXPECT_EQ(m->ancestor(mb->steps()), app.controller.get()) << mb->target();
                // Three steps means a button inside a list: one step up to "vertical", a second to
                // the ScrollList, a third to the controller.
                if (mb->steps() == 3) {
                    EXPECT_EQ(m->parent()->name(), "vertical");
                    EXPECT_EQ(m->parent()->parent()->kind(), "ScrollList");
                }
            }
            for (const auto& b : findKind(root, "BackButton")) {
                EXPECT_EQ(b->parent(), app.controller.get());
                auto* bb = static_cast<BackButton*>(b.get());
                // A set, unlike the vectors in menuAt, merges equal configurations, so the same
                // target and reset on many screens counts once.
                back.insert({bb->target(), bb->resets()});
            }
            for (const auto& h : findKind(root, "HomeButton")) {
                EXPECT_EQ(h->parent(), app.controller.get());
                home.insert(static_cast<HomeButton*>(h.get())->resets());
            }
            exits += static_cast<int>(findKind(root, "ExitButton").size());
            lists += static_cast<int>(findKind(root, "ScrollList").size());
        }
    }
    // Keeps one entry per button found, not per screen, so two buttons for the same target on a
    // single screen show up as two entries.
    std::map<std::string, std::vector<std::string>> menuAt;
    std::set<std::pair<std::string, bool>> back;
    std::set<bool> home;
    int exits = 0;
    int lists = 0;
};

TEST(ScreenLayout, PlacesEachMenuButtonOnceAndEveryButtonConfigurationOfTheTables) {
    AppRig app;
    Census census(app);
    // Has to precede the loop, because the lookup with [] there adds an empty entry for a missing
    // target. Equal sizes together with one hit per row mean that no button leads to a target
    // outside the table.
    EXPECT_EQ(census.menuAt.size(), menuButtonTable().size());
    for (const auto& row : menuButtonTable()) {
        EXPECT_EQ(census.menuAt[std::string(row.target)].size(), 1u) << row.target;
    }
    std::set<std::pair<std::string, bool>> backTable;
    for (const auto& row : backButtonTable()) {
        backTable.insert({std::string(row.target), row.resets});
    }
    EXPECT_EQ(census.back, backTable);
    // Both values must turn up, so the screens hold at least one home button that resets and one
    // that does not.
    EXPECT_EQ(census.home, (std::set<bool>{false, true}));
    EXPECT_GE(census.exits, 1);
    EXPECT_EQ(census.lists, 6);
}

// A menu button standing on the screen may take a cell of the grid that the screen's list
// leaves free; it never lies over anything else, the list's own items included.
TEST(ScreenLayout, ControlsOnAScreenStayInsideItAndDoNotOverlap) {
    AppRig app;
    const Rect screen{0, 0, 1280, 720};
    for (const auto& label : allLabels()) {
        app.show(label);
        std::vector<std::pair<Rect, std::string>> boxes;
        for (const auto& child : app.controller->children()) {
            const std::string kind = child->kind();
            if (kind == "ScreenBackdrop") {
                continue;
            }
            const Rect box = child->globalBounds();
            // Intersecting with the screen returns the box unchanged only when no part of it
            // sticks out.
            EXPECT_EQ(box.intersect(screen), box) << label << "/" << child->name();
            for (const auto& [other, otherKind] : boxes) {
                // Written both ways round because either of the two may come first among the
                // children; the box already stored is always the earlier one.
                const bool gridCell = (kind == "MenuButton" && otherKind == "ScrollList") ||
                                      (kind == "ScrollList" && otherKind == "MenuButton");
                if (!gridCell) {
                    EXPECT_TRUE(box.intersect(other).empty()) << label << "/" << child->name();
                }
            }
            boxes.emplace_back(box, kind);
            if (kind == "ScrollList") {
                // The items go in as boxes of their own beside the list's box. A menu button that
                // follows the list is excused from the list's whole area but is still held against
                // each item, whose kind is not ScrollList.
                for (const auto& item : static_cast<ScrollList&>(*child).vertical()->children()) {
                    // Nodes whose kind is the plain base kind are left out and so never count as
                    // an obstacle.
                    if (item->kind() != "DisplayObject") {
                        boxes.emplace_back(item->globalBounds(), item->kind());
                    }
                }
            }
        }
    }
}

// A double tap on a control that leads to `main`: the second tap lands where the control stood,
// on whatever `main` shows there, and never quits.
TEST(ScreenLayout, TheSecondTapOfADoubleTapThatLeadsToMainNeverQuits) {
    int doubleTaps = 0;
    for (const auto& label : allLabels()) {
        AppRig app;
        app.show(label);
        for (const auto& kind : {"HomeButton", "BackButton"}) {
            for (const auto& control : findKind(app.controller, kind)) {
                if (valueOf(*control, "target") != "main") {
                    continue;
                }
                const Rect box = control->globalBounds();
                // The centre is computed before any tap and used for both, in stage coordinates,
                // so the second press does not follow the control when the screen changes.
                const double x = box.x + box.w / 2, y = box.y + box.h / 2;
                // Each control gets an application of its own: the taps change the screen, and a
                // quit request would carry over to later checks. The outer one stays on the label
                // and keeps its controls in place for the search.
                AppRig again;
                again.show(label);
                for (int tap = 0; tap < 2; ++tap) {
                    again.t.stage.pointerDown(x, y);
                    again.t.stage.pointerUp(x, y);
                }
                EXPECT_FALSE(again.t.platform.lifecycle.quitRequested()) << label << " " << kind;
                EXPECT_EQ(again.controller->currentLabel(), "main") << label << " " << kind;
                ++doubleTaps;
            }
        }
    }
    // Without this floor the test would pass with nothing checked if no control matched the
    // target.
    EXPECT_GT(doubleTaps, 40);
}

// The package's movies in number order fill the six Say and Advices screens that had nothing
// else to show, four on the first and three on each other; every screen shows more than its
// header and the way back.
TEST(ScreenLayout, TheSayMoviesFillTheScreensThatHadNothingToShowAndNoScreenIsEmpty) {
    AppRig app;
    std::vector<std::string> shown;
    std::map<std::string, std::size_t> perScreen;
    for (const auto& label : allLabels()) {
        app.show(label);
        std::size_t content = 0;
        for (const auto& child : app.controller->children()) {
            const std::string kind = child->kind();
            // rfind with start position 0 can match only at the beginning, so this tests for the
            // prefix "back_" without searching the rest of the name.
            const bool header = kind == "ScreenBackdrop" || kind == "HomeButton" ||
                                child->name().rfind("back_", 0) == 0;
            content += header ? 0 : 1;
        }
        EXPECT_GT(content, 0u) << label << " shows nothing but its header";
        for (const auto& shelf : findKind(app.controller, "SayMovieShelf")) {
            const auto& movies = static_cast<SayMovieShelf&>(*shelf).movies();
            EXPECT_EQ(movies, sayMoviesOn(label));
            // Appending in visiting order makes the final comparison strict: Autism, Paralysis and
            // Retardation follow each other, Say before Advices, giving 4 + 3 + 3 + 3 + 3 + 3 = 19
            // names. A movie that is missing, repeated or on the wrong shelf breaks the equality.
            shown.insert(shown.end(), movies.begin(), movies.end());
            perScreen[label] = movies.size();
        }
    }
    EXPECT_EQ(shown, sayMovieNames());
    EXPECT_EQ(perScreen, (std::map<std::string, std::size_t>{{"AutismSay", 4},
                                                             {"AutismAdvices", 3},
                                                             {"ParalysisSay", 3},
                                                             {"ParalysisAdvices", 3},
                                                             {"RetardationSay", 3},
                                                             {"RetardationAdvices", 3}}));
}

TEST(ScreenLayout, EnteringAScreenAgainMakesItsControlsAnewAtRest) {
    AppRig app;
    app.show("Deaf");
    auto first = app.controller->child<MenuButton>("to_Deaf_L01");
    ASSERT_TRUE(first);
    // Takes the first button out of its resting state, so that frame 1 and not playing on the
    // second visit cannot simply be the old state left untouched.
    app.t.stage.deliver(EventType::RollOver, *first->childByName("btn"));
    app.t.ticks(3);
    app.show("Blind");
    app.show("Deaf");
    auto again = app.controller->child<MenuButton>("to_Deaf_L01");
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->currentFrame(), 1);
    EXPECT_FALSE(again->isPlaying());
}

class MenuButtonClick : public testing::TestWithParam<MenuButtonValues> {};

TEST_P(MenuButtonClick, ShowsItsTarget) {
    AppRig app;
    Census census(app);
    const std::string target(GetParam().target);
    // Guards front() below, which needs a non-empty vector, and makes the screen to tap from
    // unambiguous.
    ASSERT_EQ(census.menuAt[target].size(), 1u);
    // The census has wandered through every screen, so the one with the button must be shown again
    // before searching for it.
    app.show(census.menuAt[target].front());
    DisplayObject::Ptr button;
    for (const auto& m : findKind(app.controller, "MenuButton")) {
        if (static_cast<MenuButton*>(m.get())->target() == target) {
            button = m;
        }
    }
    ASSERT_TRUE(button);
    app.t.tap(*button->childByName("btn"));
    EXPECT_EQ(app.controller->currentLabel(), target);
    EXPECT_FALSE(app.controller->isPlaying());
}

// Test names must be unique and consist of letters, digits and underscores; the targets are screen
// labels and fit as they are.
INSTANTIATE_TEST_SUITE_P(Table, MenuButtonClick, testing::ValuesIn(menuButtonTable()),
                         [](const testing::TestParamInfo<MenuButtonValues>& p) {
                             return std::string(p.param.target);
                         });

/// A back or home button as the layout places it: its target and reset.
struct ReturnCase {
    std::string kind;
    // Name of the child inside the button that receives the tap.
    std::string inner;
    std::string target;
    bool resets;
};

// Found by the test framework through the argument's namespace, so a failing case prints its kind
// and target rather than raw bytes.
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.kind << " " << c.target << (c.resets ? " resetting" : "");
}

std::vector<ReturnCase> returnCases() {
    std::vector<ReturnCase> out;
    for (const auto& row : backButtonTable()) {
        out.push_back({"BackButton", "backBtn", std::string(row.target), row.resets});
    }
    // The home rows hold nothing but the reset flag, as the target is the same constant for all of
    // them.
    for (bool resets : homeButtonTable()) {
        out.push_back({"HomeButton", "homeBtn", HomeButton::target, resets});
    }
    return out;
}

class ReturnButtonClick : public testing::TestWithParam<ReturnCase> {};

// Each configuration is clicked where it stands, on a screen with panels where it stands on
// one, with an item shown on each panel: the old panels are back at idle exactly when the row
// says so.
TEST_P(ReturnButtonClick, ShowsItsTargetAndResetsThePanelsWhereItsRowSaysSo) {
    const auto& c = GetParam();
    AppRig app;
    std::string where;
    for (const auto& label : allLabels()) {
        app.show(label);
        for (const auto& b : findKind(app.controller, c.kind)) {
            if (valueOf(*b, "target") == c.target &&
                valueOf(*b, "resets") == (c.resets ? "yes" : "no") &&
                (where.empty() || app.controller->ss())) {
                where = label;
            }
        }
    }
    ASSERT_FALSE(where.empty());
    app.show(where);
    // Both are fetched before the tap, because afterwards the controller shows another screen and
    // the checks concern the objects left behind. Either may be null.
    auto ss = app.controller->ss();
    auto vv = app.controller->vv();
    for (const auto& panel : {ss, vv}) {
        if (panel) {
            // Frame 2 stands for an item being shown. It must differ from frame 1, or a reset
            // could not be told from no reset.
            panel->gotoAndStop(2);
        }
    }
    DisplayObject::Ptr button;
    for (const auto& b : findKind(app.controller, c.kind)) {
        if (valueOf(*b, "target") == c.target &&
            valueOf(*b, "resets") == (c.resets ? "yes" : "no")) {
            button = b;
        }
    }
    ASSERT_TRUE(button) << where;
    app.t.tap(*button->childByName(c.inner));
    EXPECT_EQ(app.controller->currentLabel(), c.target) << "from " << where;
    EXPECT_FALSE(app.controller->isPlaying());
    for (const auto& panel : {ss, vv}) {
        if (panel) {
            EXPECT_EQ(panel->currentFrame(), c.resets ? 1 : 2) << "from " << where;
        }
    }
}

// The suffix keeps two rows with the same kind and target but different reset flags from getting
// the same test name, which the framework rejects.
INSTANTIATE_TEST_SUITE_P(Tables, ReturnButtonClick, testing::ValuesIn(returnCases()),
                         [](const testing::TestParamInfo<ReturnCase>& p) {
                             return p.param.kind + "_" + p.param.target +
                                    (p.param.resets ? "_resetting" : "");
                         });

/// The screens that one tap on a menu, back or home button of `label` leads to.
std::set<std::string> neighbours(AppRig& app, const std::string& label) {
    std::set<std::string> out;
    const std::vector<std::pair<std::string, std::string>> kinds{
        {"MenuButton", "btn"}, {"BackButton", "backBtn"}, {"HomeButton", "homeBtn"}};
    for (const auto& [kind, inner] : kinds) {
        app.show(label);
        const std::size_t n = findKind(app.controller, kind).size();
        for (std::size_t i = 0; i < n; ++i) {
            app.show(label);
            auto control = findKind(app.controller, kind).at(i);
            app.t.tap(*control->childByName(inner));
            out.insert(app.controller->currentLabel());
        }
    }
    return out;
}

TEST(ScreenLayout, EveryScreenIsReachableFromMainAndLeadsBackToIt) {
    AppRig app;
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& label : allLabels()) {
        edges[label] = neighbours(app, label);
    }
    // Breadth-first search over the edges. A label is queued only when it is first seen, so cycles
    // between screens end, and the starting label counts as reached.
    auto reachable = [&](const std::string& from) {
        std::set<std::string> seen{from};
        std::queue<std::string> todo;
        todo.push(from);
        while (!todo.empty()) {
            for (const auto& next : edges[todo.front()]) {
                if (seen.insert(next).second) {
                    todo.push(next);
                }
            }
            todo.pop();
        }
        return seen;
    };
    // The 64 include main itself, so no screen is left out.
    EXPECT_EQ(reachable("main").size(), 64u);
    for (const auto& label : allLabels()) {
        EXPECT_TRUE(reachable(label).count("main")) << label;
    }
    // Lesson and topic screens lead straight back to their category.
    for (const auto& label : allLabels()) {
        const ScreenEntry* e = findScreen(label);
        // The general labels are not caught by this: "lessons" has no underscore, and "Contact_US"
        // has neither "_L" nor "_T".
        if (label.find("_L") != std::string::npos || label.find("_T") != std::string::npos) {
            EXPECT_TRUE(edges[label].count(std::string(categoryName(e->category)))) << label;
        }
    }
}

} // namespace
} // namespace orvid
