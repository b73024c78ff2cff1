/*
 * Checks that dragging scrolls a list while a tap still works the menu button under it.
 * TwoListScreen shows two lists side by side on the first frame of a controller, each filled with
 * buttons that lead to the second frame. A test drags or taps at stage coordinates, then reads
 * each list's scroll offset and the controller's label. The label tells a drag from a tap, since a
 * tap on a button would change the screen.
 */
#include "navigation/MenuButton.h"
#include "navigation/ScrollContent.h"
#include "navigation/ScrollList.h"
#include "platform/controls/TouchScrollArea.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::TestStage;

// The windows cover x from 32 to 632 and from 664 to 1248, both with y from 116 to 516, which
// leaves a gap 32 wide between them.
constexpr Rect kLeftWindow{32, 116, 600, 400};
constexpr Rect kRightWindow{664, 116, 584, 400};
// The rows alone are 912 high, 512 more than the window, so the drags of up to 200 used below do
// not run into the end of the list.
constexpr int kItems = 12; // twelve rows of 76 with gaps: far longer than the window

/// A controller whose screen `home` shows two scroll lists of menu buttons leading to `away`.
struct TwoListScreen {
    TestStage t;
    std::shared_ptr<TimelineClip> controller = make<TimelineClip>(2);

    TwoListScreen() {
        controller->addLabel("home", 1);
        controller->addLabel("away", 2);
        for (int f = 1; f <= 2; ++f) {
            controller->setScript(f, [c = controller.get()] { c->halt(); });
        }
        for (auto [name, window] : {std::pair{"left", kLeftWindow}, {"right", kRightWindow}}) {
            std::vector<Placement> items;
            for (int i = 0; i < kItems; ++i) {
                // Both factories hold copies, because they run when frame 1 is entered, including
                // on a later return, when this loop's variables are gone.
                items.push_back({"to_away" + std::to_string(i), [w = window.w] {
                                     return make<MenuButton>(
                                         "away", 3, "Away", Color::rgb(0x2f6f9f),
                                         Rect{0, 0, ScrollContent::rowWidth(w), 76});
                                 }});
            }
            controller->place(name, 1, 1,
                              [window, items] { return make<ScrollList>(window, items); });
        }
        t.stage.setRoot(controller);
        t.ticks(1);
    }
    [[nodiscard]] std::shared_ptr<ScrollList> list(const char* name) const {
        return controller->child<ScrollList>(name);
    }
    [[nodiscard]] double scrollY(const char* name) const { return list(name)->area()->scrollY(); }
    /// A drag by `dy` over two ticks, held still before the release so nothing runs on.
    void drag(double x, double y, double dy) {
        t.stage.pointerDown(x, y);
        t.stage.pointerMove(x, y + dy / 2);
        t.ticks(1);
        t.stage.pointerMove(x, y + dy);
        // With no movement during these ticks the drag has lost its speed by the release, so the
        // offset ends at exactly dy.
        t.ticks(4);
        t.stage.pointerUp(x, y + dy);
        t.ticks(40);
    }
};

TEST(ScrollListScrolling, TheHolderConfiguresItsAreaWithItsVerticalContent) {
    TwoListScreen s;
    auto area = s.list("left")->area();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->content(), s.list("left")->vertical());
    EXPECT_EQ(area->direction(), ScrollDirection::Vertical);
    // The mask starts at 0, 0 and takes only the size of the window, not its place on the stage.
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(s.list("left")->vertical()->mask(), (Rect{0, 0, kLeftWindow.w, kLeftWindow.h}));
}

TEST(ScrollListScrolling, ATapOnAMenuButtonInAListActsAndMovesNothing) {
    TwoListScreen s;
    auto button = s.list("left")->vertical()->childByName("to_away1");
    const Rect r = button->globalBounds();
    s.t.stage.pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    // The pointer stays still while it is down, so the release counts as a tap even though two
    // ticks have passed.
    s.t.ticks(2);
    s.t.stage.pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(s.controller->currentLabel(), "away");
}

TEST(ScrollListScrolling, ADragMovesOnlyTheListItStartsInAndOutsideNone) {
    struct Case {
        const char* what;
        double x, y;
        double left, right;
    };
    // The point x 648 falls in the gap between 632 and 664, and y 600 is below the windows' lower
    // edge at 516.
    for (const Case& c :
         {Case{"inside left", 300, 400, -150, 0}, Case{"inside right", 900, 400, 0, -150},
          Case{"between the lists", 648, 400, 0, 0}, Case{"below both", 300, 600, 0, 0}}) {
        TwoListScreen s;
        s.drag(c.x, c.y, -150);
        EXPECT_EQ(s.scrollY("left"), c.left) << c.what;
        EXPECT_EQ(s.scrollY("right"), c.right) << c.what;
        EXPECT_EQ(s.controller->currentLabel(), "home") << c.what << ": a drag is no tap";
    }
}

TEST(ScrollListScrolling, TwoListsScrollApart) {
    TwoListScreen s;
    s.drag(300, 400, -150);
    s.drag(900, 400, -60);
    // A drag downwards adds to the offset the list already has: -150 + 50 gives -100, while the
    // right list keeps its -60.
    s.drag(300, 300, 50);
    EXPECT_EQ(s.scrollY("left"), -100);
    EXPECT_EQ(s.scrollY("right"), -60);
}

TEST(ScrollListScrolling, LeavingAndComingBackShowsTheListFromItsTop) {
    TwoListScreen s;
    s.drag(300, 400, -200);
    ASSERT_EQ(s.scrollY("left"), -200);
    s.controller->gotoAndStop("away");
    // Entering frame 1 again builds the lists anew, so the offset of -200 is gone.
    s.controller->gotoAndStop("home");
    EXPECT_EQ(s.scrollY("left"), 0);
    EXPECT_EQ(s.list("left")->vertical()->y(), 0);
    auto first = s.list("left")->vertical()->childByName("to_away0");
    const Rect r = first->globalBounds();
    // The hit lands on the button inside the row, so its parent is compared with the row.
    EXPECT_EQ(s.t.stage.hitTest(r.x + 20, r.y + 20)->parent(), first.get());
}

} // namespace
} // namespace orvid
