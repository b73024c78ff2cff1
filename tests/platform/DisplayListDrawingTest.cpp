/*
 * Draws small trees of display objects into a painter that writes each call down as text, then
 * compares the lines in order. This checks both the sequence of the calls and the conversion from
 * a parent's coordinates to those of the stage. The last test sends pointer events to a stage and
 * compares its drawing before, during and after a press.
 */
#include "platform/timeline/DisplayListDrawing.h"

#include "platform/timeline/Button.h"
#include "tests/support/TestStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvid {
namespace {

std::string str(const Rect& r) {
    // Cuts off fractions, so the trees here use whole numbers to keep the lines exact.
    auto n = [](double v) { return std::to_string(static_cast<int>(v)); };
    return n(r.x) + "," + n(r.y) + "," + n(r.w) + "," + n(r.h);
}

/// Records what is drawn, one line per call.
class RecordingPainter final : public Painter {
public:
    // Colours and opacity are left out of the log, so the tests depend on order and position and
    // not on shades.
    void fillRect(const Rect& r, Color, double) override { log.push_back("fill " + str(r)); }
    void strokeRect(const Rect& r, Color, double, double) override {
        log.push_back("stroke " + str(r));
    }
    void fillEllipse(const Rect& r, Color) override { log.push_back("ellipse " + str(r)); }
    void line(double, double, double, double, Color, double) override { log.push_back("line"); }
    void text(const Rect&, std::string_view t, double, Color, TextAlign, bool) override {
        log.push_back("text " + std::string(t));
    }
    void pushClip(const Rect& r) override { log.push_back("clip " + str(r)); }
    void popClip() override { log.push_back("unclip"); }
    std::vector<std::string> log;
};

// The box is in the parent's coordinates. The fill is what makes the object leave a line in the
// log.
DisplayObject::Ptr filled(Rect r) {
    auto o = make<DisplayObject>();
    o->setBounds(r);
    o->look().fill = Color::rgb(0x808080);
    return o;
}

TEST(DisplayListDrawing, ParentsFirstInStageCoordinatesSkippingHiddenAndClippingMasks) {
    auto root = filled({10, 20, 100, 100});
    // Inside the root at (10, 20) this box lands at (15, 25), and its child at (1, 1) lands at
    // (16, 26).
    auto a = filled({5, 5, 10, 10});
    a->addChild(filled({1, 1, 2, 2}));
    // Visible children of a hidden object must stay out of the log as well.
    auto hidden = filled({0, 0, 50, 50});
    hidden->setVisible(false);
    hidden->addChild(filled({0, 0, 5, 5}));
    auto masked = filled({30, 30, 40, 40});
    // Moved by (10, 20) the clip becomes 35,45,20,20. It is pushed before the object's own fill
    // and popped after its children, so it cuts both.
    masked->setMask(Rect{25, 25, 20, 20}); // the parent's coordinates: root's box at (10, 20)
    masked->addChild(filled({2, 2, 60, 60}));
    // Lands at (0 + 10, 60 + 20); its text is drawn after its shape, and so on top of it.
    auto ellipse = filled({0, 60, 8, 8});
    ellipse->look().ellipse = true;
    ellipse->look().text = "hi";
    for (const auto& c : {a, hidden, masked, ellipse}) {
        root->addChild(c);
    }

    RecordingPainter p;
    drawDisplayList(*root, p);
    EXPECT_THAT(p.log,
                ::testing::ElementsAre("fill 10,20,100,100", "fill 15,25,10,10", "fill 16,26,2,2",
                                       "clip 35,45,20,20", "fill 40,50,40,40", "fill 42,52,60,60",
                                       "unclip", "ellipse 10,80,8,8", "text hi"));
}

TEST(DisplayListDrawing, AnObjectDeepInTheTreeStartsFromItsParentsOrigin) {
    auto root = filled({100, 100, 10, 10});
    auto mid = filled({10, 10, 10, 10});
    auto leaf = filled({1, 2, 3, 4});
    leaf->setMask(Rect{0, 0, 5, 5});
    root->addChild(mid);
    mid->addChild(leaf);
    RecordingPainter p;
    // The root and mid are not drawn, but their origins add up to (110, 110). The leaf's box lands
    // at (111, 112), while its mask, given in the coordinates of mid, stays at (110, 110).
    drawDisplayList(*leaf, p);
    EXPECT_THAT(p.log, ::testing::ElementsAre("clip 110,110,5,5", "fill 111,112,3,4", "unclip"));
}

// What a finger holds down is marked over its box, its children included, for as long as the
// press lasts on it; sliding off, a list taking the gesture over and the release end the mark.
TEST(DisplayListDrawing, TheObjectHeldPressedIsMarkedOverItsSubtreeUntilThePressEnds) {
    test::TestStage t;
    auto root = filled({0, 0, 400, 300});
    auto button = make<Button>(Rect{10, 10, 100, 60});
    button->addChild(filled({5, 5, 20, 20}));
    root->addChild(button);
    t.stage.setRoot(root);
    RecordingPainter expected;
    // The expected lines come from the same function that draws the mark, so a new look for the
    // mark does not break this test.
    drawPressedMark(expected, {10, 10, 100, 60});
    auto draws = [&] {
        RecordingPainter p;
        drawDisplayList(t.stage.surface(), p);
        return p.log;
    };
    const auto idle = draws();
    auto marked = idle;
    // The mark comes after everything else, so it also covers the button's child.
    marked.insert(marked.end(), expected.log.begin(), expected.log.end());

    // Inside the button, which spans 10 to 110 across and 10 to 70 down, but outside its child,
    // which ends at (35, 35).
    t.stage.pointerDown(50, 40);
    EXPECT_EQ(draws(), marked);
    t.stage.pointerMove(300, 200);
    EXPECT_EQ(draws(), idle);
    // The finger was not lifted, so coming back to the button shows the mark again.
    t.stage.pointerMove(50, 40);
    EXPECT_EQ(draws(), marked);
    t.stage.pointerUp(50, 40);
    EXPECT_EQ(draws(), idle);

    t.stage.pointerDown(50, 40);
    // Ends the mark while the finger is still down; the release that follows must come without a
    // new mark.
    t.stage.cancelClick();
    EXPECT_EQ(draws(), idle);
    t.stage.pointerUp(50, 40);
}

} // namespace
} // namespace orvid
