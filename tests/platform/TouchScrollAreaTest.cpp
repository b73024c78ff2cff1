/*
 * Simulates a finger on a scrolling list and checks how far the content moves, when a touch is a
 * tap, and how the motion ends. A holder clip places the content and the area, and its script
 * joins them with configure. During a drag, pointer moves are collected and applied on the stage
 * tick; after the release the timers carry momentum and spring-back, so ScrollFixture offers drag
 * for the first part and run for the second. Scroll offsets are negative and are added to the
 * content's resting position.
 */
#include "platform/controls/TouchScrollArea.h"

#include "platform/timeline/Button.h"
#include "platform/timeline/TimelineClip.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::Recorder;
using test::TestStage;

// On the stage the window covers x 100 to 500 and y 100 to 400. The lowest offset is its height
// less the content's: 300 - 800 = -500.
constexpr Rect kWindow{100, 100, 400, 300};
constexpr int kRows = 10;
constexpr double kRow = 80; // ten rows: the content is 800 high, so it ends at -500

/// A holder like a scroll list's: the area and its content side by side, the area configured by
/// the holder's frame-1 script. Each row is a button that logs its click.
std::shared_ptr<TimelineClip> makeHolder(Recorder& log, const std::string& tag, double dx = 0,
                                         ScrollDirection direction = ScrollDirection::Vertical) {
    auto holder = make<TimelineClip>(1);
    holder->setPosition(dx, 0);
    holder->place("vertical", 1, 1, [&log, tag] {
        auto content = make<TimelineClip>(1);
        content->setBounds({kWindow.x, kWindow.y, kWindow.w, kRows * kRow});
        for (int i = 0; i < kRows; ++i) {
            // Rows are 70 high with a gap of 10. As the content rests at y = 100, row 1 covers y
            // 180 to 250 on the stage and row 4 starts at 420.
            auto row = make<Button>(Rect{0, i * kRow, kWindow.w, kRow - 10});
            row->setName("row" + std::to_string(i));
            row->on(EventType::Click, "click", log.handler(tag + ":row" + std::to_string(i)));
            content->addChild(row);
        }
        return content;
    });
    holder->place("area", 1, 1, [] { return make<TouchScrollArea>(kWindow); });
    // Children are made before this script runs, so both lookups find their object. The content is
    // named "vertical" even when the direction is horizontal.
    holder->setScript(1, [h = holder.get(), direction] {
        h->child<TouchScrollArea>("area")->configure(h->childByName("vertical"), direction);
    });
    return holder;
}

struct ScrollFixture {
    TestStage t;
    Recorder log;
    std::shared_ptr<TimelineClip> root = make<TimelineClip>(2);
    std::shared_ptr<TimelineClip> holder;

    explicit ScrollFixture(ScrollDirection direction = ScrollDirection::Vertical) {
        root->setScript(1, [r = root.get()] { r->halt(); });
        root->setScript(2, [r = root.get()] { r->halt(); });
        // The list exists on frame 1 only. Each entry into that frame calls the factory again and
        // points `holder` at the new list, so area() and content() follow the latest one.
        root->place("list", 1, 1,
                    [this, direction] { return holder = makeHolder(log, "a", 0, direction); });
        t.stage.setRoot(root);
    }
    [[nodiscard]] TouchScrollArea& area() const { return *holder->child<TouchScrollArea>("area"); }
    [[nodiscard]] DisplayObject& content() const { return *holder->childByName("vertical"); }

    /// Presses at (x, y0), moves by (dx, dy) per tick for `steps` ticks, holds still for `hold`
    /// ticks, then releases there.
    void drag(double x, double y0, double dx, double dy, int steps, int hold = 0) {
        double px = x, py = y0;
        t.stage.pointerDown(px, py);
        for (int i = 0; i < steps; ++i) {
            px += dx;
            py += dy;
            t.stage.pointerMove(px, py);
            // A tick after each move applies it, giving the area a steady speed. Ticks spent
            // holding still let that speed die away before the release.
            t.ticks(1);
        }
        t.ticks(hold);
        t.stage.pointerUp(px, py);
    }
    /// Lets the clock run `ms` milliseconds, timers included.
    void run(int ms) {
        // Advances in steps of 8 ms and rounds up, so 100 becomes 104. It calls no stage tick;
        // whatever moves in here is moved by timers.
        for (int i = 0; i < ms; i += 8) {
            t.platform.clock.advance(8);
            t.stage.runTimers();
        }
    }
};

TEST(TouchScrollArea, ShowsItsContentOnlyInsideItsRectangle) {
    ScrollFixture f;
    EXPECT_EQ(f.content().mask(), kWindow);
    EXPECT_EQ(f.t.stage.hitTest(300, 150)->name(), "row0");
    EXPECT_EQ(f.t.stage.hitTest(300, 450), nullptr); // row 4 lies below the window
    EXPECT_EQ(f.area().barOpacity(), 0);
}

TEST(TouchScrollArea, ATapOrASmallWobbleOnAControlReachesItAndMovesNothing) {
    // A press that never moves, and one that stays 2 below the drag threshold.
    for (double wobble : {0.0, TouchScrollArea::dragThreshold - 2}) {
        ScrollFixture f;
        f.t.stage.pointerDown(300, 190); // row 1
        f.t.stage.pointerMove(300, 190 + wobble);
        f.t.ticks(2);
        f.t.stage.pointerUp(300, 190 + wobble);
        f.run(1000);
        EXPECT_EQ(f.log.log(), (std::vector<std::string>{"a:row1"})) << wobble;
        EXPECT_EQ(f.area().scrollY(), 0) << wobble;
        EXPECT_EQ(f.content().y(), kWindow.y) << wobble;
    }
}

TEST(TouchScrollArea, ADragFollowsTheFingerTickByTickAndIsNoClick) {
    ScrollFixture f;
    f.t.stage.pointerDown(300, 350);
    // The finger goes up by 100 and the content follows by the same amount, so the finger is still
    // over the row it pressed. The missing click is therefore due to the drag and not to a change
    // of target.
    f.t.stage.pointerMove(300, 250);
    EXPECT_EQ(f.area().scrollY(), 0); // the move is applied on the next tick
    f.t.ticks(1);
    EXPECT_EQ(f.area().scrollY(), -100);
    EXPECT_EQ(f.content().y(), kWindow.y - 100);
    EXPECT_TRUE(f.area().dragging());
    EXPECT_EQ(f.area().barOpacity(), 1);
    f.t.ticks(3); // holding still
    f.t.stage.pointerUp(300, 250);
    f.run(2000);
    EXPECT_EQ(f.area().scrollY(), -100); // no speed at the release: it stays
    EXPECT_TRUE(f.log.log().empty()) << "the row under the finger was dragged, not tapped";
    EXPECT_EQ(f.area().barOpacity(), 0);
}

TEST(TouchScrollArea, AFlickBetweenTwoTicksIsAScrollAndNoClick) {
    ScrollFixture f;
    // Press, move and release all arrive before the next tick, the finger still over row 1.
    f.t.stage.pointerDown(300, 230);
    f.t.stage.pointerMove(300, 190);
    f.t.stage.pointerUp(300, 190);
    // The release applies the move that was still waiting for a tick: 190 - 230 = -40.
    EXPECT_EQ(f.area().scrollY(), -40);
    EXPECT_TRUE(f.log.log().empty()) << "the row under the finger was flicked, not tapped";
}

TEST(TouchScrollArea, APressOutsideTheRectangleScrollsNothing) {
    // Right of, above and below the window. The last drag runs from y = 420 up to 180 and so
    // enters the window, but where the press began decides.
    for (auto [x, y] : {std::pair{600.0, 300.0}, {300.0, 50.0}, {300.0, 420.0}}) {
        ScrollFixture f;
        f.drag(x, y, 0, -60, 4);
        f.run(2000);
        EXPECT_EQ(f.area().scrollY(), 0) << x << "," << y;
        EXPECT_FALSE(f.area().moving());
    }
}

TEST(TouchScrollArea, MomentumRunsOnAfterAFlingAndComesToRestInsideTheEnds) {
    ScrollFixture f;
    // Released without holding still, so the speed of the last ticks carries on as momentum.
    f.drag(300, 380, 0, -40, 3); // 120 px in three ticks
    const double atRelease = f.area().scrollY();
    EXPECT_EQ(atRelease, -120);
    EXPECT_TRUE(f.area().moving());
    f.run(100);
    EXPECT_LT(f.area().scrollY(), atRelease);
    EXPECT_EQ(f.area().barOpacity(), 1);
    f.run(5000);
    EXPECT_FALSE(f.area().moving());
    const double rest = f.area().scrollY();
    // The fling must add more than 50 to the dragged distance yet stop within the end at -500.
    EXPECT_LT(rest, atRelease - 50);
    EXPECT_GE(rest, -500);
    f.run(1000);
    EXPECT_EQ(f.area().scrollY(), rest);
    EXPECT_EQ(f.area().barOpacity(), 0);
}

TEST(TouchScrollArea, AnOverPullIsResistedAndSpringsBackToTheEnd) {
    struct Case {
        const char* what;
        double startY, dy;
        int hold;
        double end;
    };
    for (const Case& c :
         {Case{"held past the top", 120, 50, 3, 0}, Case{"flung past the top", 120, 50, 0, 0},
          Case{"held past the end", 380, -60, 3, -500},
          Case{"flung past the end", 380, -60, 0, -500}}) {
        ScrollFixture f;
        if (c.end < 0) {
            // Four moves of 125 cover the full range of 500. The finger ends far above the window,
            // and the drag still follows it.
            f.drag(300, 380, 0, -125, 4); // to the end
            f.run(3000);
            ASSERT_EQ(f.area().scrollY(), -500) << c.what;
        }
        const double pull = c.dy * 4;
        f.drag(300, c.startY, 0, c.dy, 4, c.hold);
        // How far the content stands beyond its end. From the top, a pull of 4 * 50 = 200 must
        // give more than 0 but less than 200.
        const double over = f.area().scrollY() - c.end;
        EXPECT_NE(over, 0) << c.what;
        EXPECT_LT(std::abs(over), std::abs(pull)) << c.what << ": the pull is resisted";
        f.run(3000);
        EXPECT_EQ(f.area().scrollY(), c.end) << c.what;
        EXPECT_FALSE(f.area().moving()) << c.what;
    }
}

TEST(TouchScrollArea, ANewPressEndsAMotionStillRunningAndIsATapForTheScreenOnly) {
    ScrollFixture f;
    f.t.stage.onSurface(EventType::Press, "screen", f.log.handler("screen press"));
    f.t.stage.onSurface(EventType::Click, "screen", f.log.handler("screen click"));
    f.drag(300, 380, 0, -50, 3);
    f.run(50);
    ASSERT_TRUE(f.area().moving());
    // The fling itself logged a screen press, which must not be mistaken for the one below.
    f.log.clear();
    // Catches the moving list. The offset must then stay put for a whole second although the
    // finger is never lifted.
    f.t.stage.pointerDown(300, 200);
    const double held = f.area().scrollY();
    f.run(1000);
    EXPECT_EQ(f.area().scrollY(), held);
    f.t.stage.pointerUp(300, 200);
    // No tap on the row that passed under the finger, but the screen-wide listeners hear it.
    EXPECT_EQ(f.log.log(), (std::vector<std::string>{"screen press", "screen click"}));
}

TEST(TouchScrollArea, TwoListsScrollApartEachFromPressesInItsOwnWindow) {
    TestStage t;
    Recorder log;
    auto root = make<TimelineClip>(1);
    root->place("left", 1, 1, [&] { return makeHolder(log, "left"); });
    // Shifted by 500, so the right window covers x 600 to 1000 on the stage and the press at x =
    // 800 falls into it alone.
    root->place("right", 1, 1, [&] { return makeHolder(log, "right", 500); });
    t.stage.setRoot(root);
    auto area = [&](const char* n) {
        return root->child<TimelineClip>(n)->child<TouchScrollArea>("area");
    };

    t.stage.pointerDown(800, 350);
    t.stage.pointerMove(800, 200);
    t.ticks(1);
    t.stage.pointerUp(800, 200);
    EXPECT_EQ(area("right")->scrollY(), -150);
    EXPECT_EQ(area("left")->scrollY(), 0);

    t.stage.pointerDown(300, 350);
    t.stage.pointerMove(300, 300);
    t.ticks(1);
    EXPECT_EQ(area("left")->scrollY(), -50);
    // At most and not equal, because the right list was let go at speed and may have moved on.
    EXPECT_LE(area("right")->scrollY(), -150);
}

TEST(TouchScrollArea, ReenteringItsFrameShowsANewListAtTheTop) {
    ScrollFixture f;
    f.drag(300, 380, 0, -100, 2);
    f.run(3000);
    ASSERT_LT(f.area().scrollY(), 0);
    // A weak reference, so that the test does not itself keep the old list alive.
    std::weak_ptr<TimelineClip> old = f.holder;
    f.root->gotoAndStop(2);
    f.root->gotoAndStop(1);
    EXPECT_NE(f.holder, old.lock());
    EXPECT_EQ(f.area().scrollY(), 0);
    EXPECT_EQ(f.content().y(), kWindow.y);
    EXPECT_EQ(f.t.stage.hitTest(300, 150)->name(), "row0");
}

TEST(TouchScrollArea, AnAreaNoLongerShownTakesNoPartInLaterPresses) {
    ScrollFixture f;
    for (EventType type : {EventType::Press, EventType::PointerMove, EventType::Release}) {
        // One listener of each kind while the list is shown, which gives the zero counts below
        // their meaning.
        EXPECT_EQ(f.t.stage.surface().listenerCount(type), 1u);
    }
    f.drag(300, 380, 0, -50, 3); // momentum running when the list goes
    auto kept = f.holder;        // the list outlives its screen here
    // Frame 2 does not call the factory, so f.holder is still the same list as `kept` and area()
    // stays valid.
    f.root->gotoAndStop(2);
    // Its screen-wide listeners go with it, not at the next event of their kind.
    for (EventType type : {EventType::Press, EventType::PointerMove, EventType::Release}) {
        EXPECT_EQ(f.t.stage.surface().listenerCount(type), 0u);
    }
    EXPECT_FALSE(f.area().moving());
    f.drag(300, 380, 0, -50, 3);
    f.run(2000);
    // Taken after one drag on the empty screen; a second one must leave the content at exactly
    // this position.
    const double y = kept->childByName("vertical")->y();
    f.drag(300, 380, 0, -50, 3);
    f.run(2000);
    EXPECT_EQ(kept->childByName("vertical")->y(), y);

    // Put back on the stage, the same area hears the screen again.
    f.root->addChild(kept);
    // The root still stands on frame 2, so the list is back through addChild alone and was not
    // built anew.
    f.drag(300, 380, 0, -50, 3);
    EXPECT_LT(kept->childByName("vertical")->y(), y);
}

TEST(TouchScrollArea, AHorizontalAreaScrollsAcrossOnly) {
    ScrollFixture f(ScrollDirection::Horizontal);
    // At 400 wide the content would just fill the window. At 1200 it has 800 to scroll, and the
    // size counts although configure has already run.
    f.content().setSize(1200, 300);
    // A diagonal pull of 120 each way, of which only the horizontal part may be applied.
    f.drag(450, 300, -40, -40, 3);
    EXPECT_EQ(f.area().scrollX(), -120);
    EXPECT_EQ(f.area().scrollY(), 0);
    EXPECT_EQ(f.content().y(), kWindow.y);
}

} // namespace
} // namespace orvid
