/*
 * Checks how the slide sequences page: which frame each button leads to, and that paging disturbs
 * nothing around them. The fixture puts a sequence on a screen beside a panel parked on frame 3
 * and a playing sound. A test taps buttons by name, then compares the frame reached and, in the
 * table of cases, the panel and the sound as well. Sequences A and B share their button names but
 * differ at the two ends.
 */
#include "navigation/SlideSequence.h"

#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using test::TestStage;

/// A sequence on a screen that also shows a sound panel `ss` and plays a sound.
struct SlideFixture {
    TestStage t;
    std::shared_ptr<TimelineClip> screen = make<TimelineClip>(1);
    std::shared_ptr<SlideSequence> seq;

    explicit SlideFixture(std::shared_ptr<SlideSequence> s) : seq(std::move(s)) {
        screen->place("ss", 1, 1, [] {
            auto panel = make<TimelineClip>(4);
            panel->setScript(3, [p = panel.get()] { p->halt(); });
            return panel;
        });
        // The factory hands out the one sequence passed in, so seq and the clip on the screen are
        // the same object.
        screen->place("slides", 1, 1, [this] { return seq; });
        t.stage.setRoot(screen);
        // The panel's first frame does not halt it, so it is parked by hand on a frame that
        // differs from its start; a reset would then show.
        panel().gotoAndStop(3);
        t.platform.mixer.play(synthesizeMelody("presentation", {440.0}, 60000));
    }
    // The reference stays valid while the screen holds the panel. The panel must be there, as the
    // pointer is not checked.
    [[nodiscard]] TimelineClip& panel() const { return *screen->child<TimelineClip>("ss"); }
    /// Taps a button of the sequence; false when the slide shown has no such button.
    bool tap(const char* button) {
        auto b = seq->childByName(button);
        if (!b) {
            return false;
        }
        t.tap(*b);
        return true;
    }
};

TEST(SlideSequence, EachSlideHaltsAndArmsItsButtons) {
    SlideFixture f(SlideSequence::makeB());
    f.t.ticks(5);
    EXPECT_EQ(f.seq->currentFrame(), 1);
    EXPECT_FALSE(f.seq->isPlaying());
    EXPECT_TRUE(f.seq->childByName("pre") && f.seq->childByName("nextt"));
    EXPECT_FALSE(f.seq->childByName("pree"));
    for (int slide = 2; slide <= SlideSequence::slideCount; ++slide) {
        ASSERT_TRUE(f.tap("nextt"));
        f.t.ticks(3);
        EXPECT_EQ(f.seq->currentFrame(), slide);
        EXPECT_FALSE(f.seq->isPlaying());
        // Slide 1 carries pre, while the later slides carry pree in its place, so the two are
        // never expected together.
        EXPECT_TRUE(f.seq->childByName("pree") && !f.seq->childByName("pre")) << slide;
    }
}

TEST(SlideSequence, PagingFollowsTheTableOfEachSequence) {
    struct Case {
        const char* what;
        // A function pointer, so that each case builds a new sequence and starts from slide 1.
        std::shared_ptr<SlideSequence> (*make)();
        std::vector<const char*> taps;
        int frame;
    };
    // On B five taps of nextt reach slide 6 and the sixth stays there, while on A the sixth goes
    // on to frame 7. A's closing page is entered at 69 through pre and at 7 through nextt. In the
    // last row three trips between slides 1 and 2 come first; a handler registered again on each
    // visit would page more than once per tap and miss frame 3.
    const std::vector<Case> cases = {
        {"A: pre on slide 1 jumps beyond the slides", &SlideSequence::makeA, {"pre"}, 69},
        {"B: pre on slide 1 jumps to slide 5", &SlideSequence::makeB, {"pre"}, 5},
        {"B: slide 5 leads back to 4", &SlideSequence::makeB, {"pre", "pree"}, 4},
        {"B: slide 5 leads on to 6", &SlideSequence::makeB, {"pre", "nextt"}, 6},
        {"pree on slide 2 shows slide 1, whose pre jumps again",
         &SlideSequence::makeA,
         {"nextt", "pree", "pre"},
         69},
        {"B: nextt on its last slide stays there",
         &SlideSequence::makeB,
         {"nextt", "nextt", "nextt", "nextt", "nextt", "nextt"},
         6},
        {"A: nextt on slide 6 goes to frame 7",
         &SlideSequence::makeA,
         {"nextt", "nextt", "nextt", "nextt", "nextt", "nextt"},
         7},
        {"A: the closing page leads back to the last slide",
         &SlideSequence::makeA,
         {"pre", "lastSlide", "pree"},
         5},
        {"A: the closing page leads round to the first slide, whose pre jumps again",
         &SlideSequence::makeA,
         {"nextt", "nextt", "nextt", "nextt", "nextt", "nextt", "firstSlide", "pre"},
         69},
        {"slides entered again run each click once",
         &SlideSequence::makeB,
         {"nextt", "pree", "nextt", "pree", "nextt", "pree", "nextt", "nextt"},
         3},
    };
    for (const Case& c : cases) {
        SlideFixture f(c.make());
        for (const char* b : c.taps) {
            ASSERT_TRUE(f.tap(b)) << c.what << ": no " << b;
            // A tick after each tap lets a slide that failed to halt run on, which would spoil the
            // frame compared at the end.
            f.t.ticks(1);
        }
        EXPECT_EQ(f.seq->currentFrame(), c.frame) << c.what;
        EXPECT_FALSE(f.seq->isPlaying()) << c.what;
        EXPECT_EQ(f.t.platform.mixer.playingNames(), std::vector<std::string>{"presentation"})
            << c.what << ": paging stops no sound";
        EXPECT_EQ(f.panel().currentFrame(), 3) << c.what << ": paging leaves the panel alone";
    }
}

TEST(SlideSequence, BeyondTheSlidesNoButtonIsArmed) {
    SlideFixture f(SlideSequence::makeA());
    f.tap("pre");
    // The frame must still be 69 after ten ticks, so the sequence halts there too.
    f.t.ticks(10);
    EXPECT_EQ(f.seq->currentFrame(), 69);
    for (const char* b : {"nextt", "pre", "pree"}) {
        EXPECT_FALSE(f.seq->childByName(b)) << b;
    }
}

} // namespace
} // namespace orvid
