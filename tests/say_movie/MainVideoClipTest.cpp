/*
 * Drives a main video clip through its rewind and fast-forward buttons and checks the frame
 * reached tick by tick. In each tick the clip first plays one frame if it is running, and then the
 * handler of a held button acts on the frame reached. The first held tick jumps 90 frames, ticks 2
 * to 90 only count, and from tick 91 on each tick moves 5 frames. Frame 1's script sets both
 * counters to 0, so coming onto frame 1 during a hold affects how the hold goes on.
 */
#include "say_movie/MainVideoClip.h"

#include "tests/support/TestStage.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace orvid {
namespace {

enum class Seek { Rewind, FastForward };

// Serves as the test name suffix and as the first part of the listener names, such as
// `Rewind_Down`, so a change here changes which handlers the set-up test looks for.
std::string seekName(Seek s) {
    return s == Seek::Rewind ? "Rewind" : "FastForward";
}

/// A main video clip as the stage's root, with the hold buttons at hand.
class HoldFixture {
public:
    HoldFixture(int stop, int total) : clip(make<MainVideoClip>(stop, total)) {
        ts.stage.setRoot(clip);
    }

    DisplayObject& button(Seek s) {
        return s == Seek::Rewind ? *clip->btn_rewind() : *clip->btn_fastforward();
    }
    // Delivering the event takes no time: the counter is set at once, but the clip does not move
    // until the next tick.
    void press(Seek s) { ts.stage.deliver(EventType::Press, button(s)); }
    void release(Seek s) { ts.stage.deliver(EventType::Release, button(s)); }
    // The hold ends through PointerLeave, on which the `_Up` handler listens.
    void slideOff(Seek s) {
        ts.stage.deliver(EventType::RollOut, button(s));
        ts.stage.deliver(EventType::PointerLeave, button(s));
    }
    void slideBack(Seek s) { ts.stage.deliver(EventType::RollOver, button(s)); }
    [[nodiscard]] std::int32_t counter(Seek s) const {
        return s == Seek::Rewind ? clip->rewindDown() : clip->fastforwardDown();
    }
    [[nodiscard]] int frame() const { return clip->currentFrame(); }

    test::TestStage ts;
    std::shared_ptr<MainVideoClip> clip;
};

TEST(MainVideoClip, FrameOneSetsUpCountersDelayAndTheEightHandlersOnce) {
    HoldFixture f(200, 220);
    EXPECT_EQ(f.clip->rewindDown(), 0);
    EXPECT_EQ(f.clip->fastforwardDown(), 0);
    EXPECT_EQ(f.clip->buttonDelay(), 90);
    EXPECT_TRUE(f.clip->isPlaying());

    // Come round to frame 1 by playing, which runs the set-up again.
    f.ts.ticks(220);
    ASSERT_EQ(f.frame(), 200); // the stop frame halted it
    // The clip rests on 200 and would not get round by itself. From the last frame, 220, one tick
    // brings it to frame 1.
    f.clip->gotoAndPlay(220);
    f.ts.ticks(1);
    ASSERT_EQ(f.frame(), 1);
    for (Seek s : {Seek::Rewind, Seek::FastForward}) {
        const std::string n = seekName(s);
        DisplayObject& b = f.button(s);
        EXPECT_TRUE(b.hasListener(EventType::Press, n + "_Down"));
        EXPECT_TRUE(b.hasListener(EventType::Release, n + "_Up"));
        EXPECT_TRUE(b.hasListener(EventType::EnterFrame, n + "_EnterFrame"));
        EXPECT_TRUE(b.hasListener(EventType::PointerLeave, n + "_Up"));
        for (EventType t : {EventType::Press, EventType::Release, EventType::EnterFrame,
                            EventType::PointerLeave}) {
            // The set-up has now run twice, and a second copy of a handler would count each held
            // tick double.
            EXPECT_EQ(b.listenerCount(t), 1u) << n;
        }
    }
}

TEST(MainVideoClip, PlaysToItsStopFrameAndRestsThere) {
    HoldFixture f(120, 150);
    // The clip starts on frame 1, so n ticks bring it to frame n + 1: 118 ticks give 119.
    f.ts.ticks(118);
    EXPECT_EQ(f.frame(), 119);
    EXPECT_TRUE(f.clip->isPlaying());
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), 120);
    EXPECT_FALSE(f.clip->isPlaying());
    f.ts.ticks(50);
    EXPECT_EQ(f.frame(), 120);
}

// What the bar says follows the clip; only resting on its stop frame is the end, not the frames
// it plays on past it once set going again.
TEST(MainVideoClip, ItsBarSaysWhatItDoesAndOnlyRestingOnTheStopFrameIsTheEnd) {
    HoldFixture f(50, 60);
    EXPECT_EQ(f.clip->status(), "Playing");
    f.ts.ticks(49);
    EXPECT_TRUE(f.clip->atEnd());
    EXPECT_EQ(f.clip->status(), "At the end");
    f.clip->play();
    f.ts.ticks(3);
    EXPECT_FALSE(f.clip->atEnd());
    EXPECT_EQ(f.clip->status(), "Playing");
    f.clip->halt();
    EXPECT_EQ(f.clip->status(), "Paused");
    // The clip is halted here, so a hold comes before the pause in what the bar says, even before
    // a tick has passed.
    f.press(Seek::Rewind);
    EXPECT_EQ(f.clip->status(), "Rewinding");
    f.release(Seek::Rewind);
    f.press(Seek::FastForward);
    EXPECT_EQ(f.clip->status(), "Fast-forwarding");
}

struct HoldRow {
    int heldTick;
    int rewindLeft;      // frame left, relative to c
    int fastforwardLeft; // frame left, relative to c
};

class HoldTable : public ::testing::TestWithParam<Seek> {};

TEST_P(HoldTable, TickByTick) {
    const Seek seek = GetParam();
    const int c = 400;
    // Worked for rewind: tick 1 plays onto c and jumps to c - 90; 89 more frames of play give c -
    // 1 at tick 90; tick 91 plays onto c and steps back to c - 5. Fast-forward reaches c + 179 at
    // tick 90, then 180 + 5 = 185.
    const std::map<int, HoldRow> rows{
        {1, {1, -90, 90}},   {2, {2, -89, 91}},   {90, {90, -1, 179}},
        {91, {91, -5, 185}}, {92, {92, -9, 191}},
    };
    // Stop frame and length are far enough away that neither a halt nor clamping disturbs the
    // figures: the hold stays between frames 310 and 609.
    HoldFixture f(900, 1000);
    f.clip->gotoAndPlay(c - 1); // the first tick brings the clip onto c
    f.press(seek);
    for (int tick = 1; tick <= 92; ++tick) {
        auto row = rows.find(tick);
        if (row != rows.end()) {
            // Turns the pause button to its other face before a checked tick, so that frame 1
            // afterwards shows that this very tick set it back.
            f.clip->btn_pause()->gotoAndStop(2);
        }
        f.ts.ticks(1);
        // The press sets the counter to 1 and each held tick adds 1, so it passes the delay of 90
        // just before tick 91.
        EXPECT_EQ(f.counter(seek), tick + 1) << "held tick " << tick;
        if (row == rows.end()) {
            continue;
        }
        const int left =
            seek == Seek::Rewind ? row->second.rewindLeft : row->second.fastforwardLeft;
        EXPECT_EQ(f.frame(), c + left) << "held tick " << tick;
        EXPECT_TRUE(f.clip->isPlaying()) << "held tick " << tick;
        EXPECT_EQ(f.clip->btn_pause()->currentFrame(), 1) << "held tick " << tick;
    }
    // Later ticks: 4 frames back or 6 ahead each.
    const int before = f.frame();
    f.ts.ticks(3);
    // The clip goes on playing one frame a tick, so a step of 5 comes to 1 - 5 = -4 or 1 + 5 = 6.
    EXPECT_EQ(f.frame(), before + 3 * (seek == Seek::Rewind ? -4 : 6));
}

INSTANTIATE_TEST_SUITE_P(BothSeeks, HoldTable, ::testing::Values(Seek::Rewind, Seek::FastForward),
                         [](const auto& param) { return seekName(param.param); });

// The release puts the counter back to 0 before a tick has seen it, so there is no jump, the clip
// stays halted and the pause button keeps frame 2.
TEST(MainVideoClip, PressAndReleaseBetweenTwoTicksDoNothing) {
    for (Seek seek : {Seek::Rewind, Seek::FastForward}) {
        HoldFixture f(900, 1000);
        f.clip->gotoAndStop(400);
        f.clip->btn_pause()->gotoAndStop(2);
        f.press(seek);
        f.release(seek);
        f.ts.ticks(5);
        EXPECT_EQ(f.frame(), 400) << seekName(seek);
        EXPECT_FALSE(f.clip->isPlaying());
        EXPECT_EQ(f.clip->btn_pause()->currentFrame(), 2);
        EXPECT_EQ(f.counter(seek), 0);
    }
}

struct ReleaseCase {
    Seek seek;
    int heldTicks;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << seekName(c.seek) << " held " << c.heldTicks;
}

class ReleaseAfter : public ::testing::TestWithParam<ReleaseCase> {};

// Holds of up to 90 ticks end before the first step at tick 91, so only the jump and normal play
// count. Rewind held for 90 ticks gives 400 - 90 + 89 + 10 = 409.
TEST_P(ReleaseAfter, OneJumpAndNoStep) {
    const auto [seek, held] = GetParam();
    const int c = 400;
    HoldFixture f(900, 1000);
    f.clip->gotoAndPlay(c - 1);
    f.press(seek);
    f.ts.ticks(held);
    f.release(seek);
    f.ts.ticks(10);
    const int jump = seek == Seek::Rewind ? -90 : 90;
    EXPECT_EQ(f.frame(), c + jump + (held - 1) + 10);
    EXPECT_EQ(f.counter(seek), 0);
    EXPECT_TRUE(f.clip->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    HeldTicks, ReleaseAfter,
    ::testing::Values(ReleaseCase{Seek::Rewind, 1}, ReleaseCase{Seek::Rewind, 2},
                      ReleaseCase{Seek::Rewind, 90}, ReleaseCase{Seek::FastForward, 1},
                      ReleaseCase{Seek::FastForward, 45}, ReleaseCase{Seek::FastForward, 90}),
    [](const auto& param) {
        // gtest accepts letters, digits and underscores in these names, so the two parts are
        // joined without a space.
        return seekName(param.param.seek) + "_" + std::to_string(param.param.heldTicks);
    });

TEST(MainVideoClip, SlidingOffEndsTheHoldAndSlidingBackDoesNotResumeIt) {
    for (Seek seek : {Seek::Rewind, Seek::FastForward}) {
        HoldFixture f(900, 1000);
        f.clip->gotoAndPlay(399);
        f.press(seek);
        f.ts.ticks(1);
        f.slideOff(seek);
        EXPECT_EQ(f.counter(seek), 0) << seekName(seek);
        f.slideBack(seek);
        const int at = f.frame();
        // Longer than the delay of 90 ticks, so a hold that had gone on or been taken up again
        // would show as a step.
        f.ts.ticks(100);
        EXPECT_EQ(f.frame(), at + 100) << seekName(seek);
        EXPECT_EQ(f.counter(seek), 0);
    }
}

TEST(MainVideoClip, BothHoldsAwayFromTheEndsCancel) {
    HoldFixture f(900, 1000);
    f.clip->gotoAndPlay(400);
    f.press(Seek::Rewind);
    f.press(Seek::FastForward);
    // Runs beyond tick 91 to cover the steps as well: -90 and +90 cancel at the first tick, -5 and
    // +5 later, and one frame of play a tick is left.
    for (int tick = 1; tick <= 100; ++tick) {
        f.ts.ticks(1);
        ASSERT_EQ(f.frame(), 400 + tick) << "held tick " << tick;
    }
}

struct ClampCase {
    const char* name;
    int stop;
    int total;
    int restOn; // the clip rests here, halted, when the hold begins
    Seek seek;
    int firstTick; // frame after the first held tick
    bool holdGoesOn;
    int secondTick; // frame after the second held tick
};

void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << c.name;
}

class Clamping : public ::testing::TestWithParam<ClampCase> {};

// The clip is halted when the hold begins, so the first tick jumps straight from `restOn`: 30 - 90
// is clamped to 1, and 450 + 90 to the last frame, 500. The jump also sets the clip playing, so
// the second tick starts with one frame of play.
TEST_P(Clamping, AtTheEnds) {
    const ClampCase& k = GetParam();
    HoldFixture f(k.stop, k.total);
    f.clip->gotoAndStop(k.restOn);
    f.press(k.seek);
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), k.firstTick);
    EXPECT_TRUE(f.clip->isPlaying());
    EXPECT_EQ(f.counter(k.seek) > 0, k.holdGoesOn);
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), k.secondTick);
    EXPECT_TRUE(f.clip->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Clamping,
    ::testing::Values(
        // A rewind landing on frame 1 from elsewhere runs frame 1's set-up, then the counter
        // is counted on to 1: the next tick jumps back to frame 1 again.
        ClampCase{"RewindOntoFrameOne", 900, 1000, 30, Seek::Rewind, 1, true, 1},
        // From frame 1 itself the go-to only plays; the hold goes on without a jump.
        ClampCase{"RewindOnFrameOne", 900, 1000, 1, Seek::Rewind, 1, true, 2},
        // Past the last frame: clamped there; the clip then comes round to frame 1.
        ClampCase{"FastForwardPastLastFrame", 100, 1000, 960, Seek::FastForward, 1000, true, 1},
        // Onto a stop frame that is the last frame: its halt is overridden by the play.
        ClampCase{"FastForwardOntoLastStopFrame", 500, 500, 450, Seek::FastForward, 500, true, 1},
        // Clips of 90 frames or fewer: every jump ends at an end.
        ClampCase{"ShortClipRewind", 90, 90, 45, Seek::Rewind, 1, true, 1},
        ClampCase{"ShortClipFastForward", 90, 90, 2, Seek::FastForward, 90, true, 1},
        ClampCase{"ShortClipPastStopRewind", 50, 60, 59, Seek::Rewind, 1, true, 1},
        ClampCase{"ShortClipPastStopFastForward", 50, 60, 30, Seek::FastForward, 60, true, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MainVideoClip, FastForwardAtRestOnALastStopFrameEndsTheHoldAtFrameOne) {
    HoldFixture f(300, 300);
    f.ts.ticks(299);
    ASSERT_EQ(f.frame(), 300);
    ASSERT_FALSE(f.clip->isPlaying());
    // 300 + 90 is clamped to the frame already shown, so the go-to does not enter it again and its
    // halt does not run; the clip just plays.
    f.press(Seek::FastForward);
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), 300);
    EXPECT_TRUE(f.clip->isPlaying());
    // Here the clip plays onto frame 1 before the button's handler runs, so the handler finds the
    // counter at 0 and the hold is over. A rewind gets there from inside its handler, which then
    // counts on to 1.
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), 1);
    EXPECT_EQ(f.clip->fastforwardDown(), 0);
    f.ts.ticks(10);
    EXPECT_EQ(f.frame(), 11);
}

TEST(MainVideoClip, HeldRewindStaysAtTheStartUntilLetGo) {
    HoldFixture f(900, 1000);
    f.clip->gotoAndPlay(20);
    f.press(Seek::Rewind);
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), 1);
    EXPECT_EQ(f.clip->rewindDown(), 1); // zeroed by frame 1's set-up, then counted on
    // Each tick plays onto frame 2, finds the counter at 1 and jumps back to frame 1, whose set-up
    // zeroes it again. The delay is never reached, however long the button is held.
    for (int i = 0; i < 120; ++i) {
        f.ts.ticks(1);
        ASSERT_EQ(f.frame(), 1) << "tick " << i;
    }
    f.release(Seek::Rewind);
    f.ts.ticks(5);
    EXPECT_EQ(f.frame(), 6);
}

TEST(MainVideoClip, FastForwardPlayingOntoALastStopFrameDuringTheDelay) {
    HoldFixture f(300, 300);
    f.clip->gotoAndPlay(150);
    f.press(Seek::FastForward);
    f.ts.ticks(1);
    ASSERT_EQ(f.frame(), 241);
    // 241 + 59 = 300, which is held tick 60. The stop frame's script halts the clip there while
    // the button is still held.
    f.ts.ticks(59);
    EXPECT_EQ(f.frame(), 300);
    EXPECT_FALSE(f.clip->isPlaying());
    f.clip->btn_pause()->gotoAndStop(2);
    f.ts.ticks(30); // held ticks 61 to 90: at rest, playing face shown
    EXPECT_EQ(f.frame(), 300);
    EXPECT_FALSE(f.clip->isPlaying());
    EXPECT_EQ(f.clip->btn_pause()->currentFrame(), 1);
    f.ts.ticks(1); // the first step: clamped onto the frame shown, so it only plays
    EXPECT_EQ(f.frame(), 300);
    EXPECT_TRUE(f.clip->isPlaying());
    // Playing on from the last frame comes round to frame 1, and its set-up ends the hold although
    // the button was not released.
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), 1);
    EXPECT_EQ(f.clip->fastforwardDown(), 0);
}

TEST(MainVideoClip, AMoveBeyondAnEarlyStopFramePassesIt) {
    HoldFixture f(200, 260);
    f.clip->gotoAndPlay(150);
    f.press(Seek::FastForward);
    f.ts.ticks(1);
    f.release(Seek::FastForward);
    // The jump from 151 lands beyond stop frame 200 without entering it, so its halt does not run
    // and the clip plays through 260 and round to frame 1.
    EXPECT_EQ(f.frame(), 241);
    f.ts.ticks(19);
    EXPECT_EQ(f.frame(), 260);
    f.ts.ticks(1);
    EXPECT_EQ(f.frame(), 1);
    EXPECT_TRUE(f.clip->isPlaying());
}

TEST(MainVideoClip, ChangeFrameClampsAndPlaysWhateverTheFlag) {
    HoldFixture f(900, 1000);
    for (bool flag : {true, false}) {
        // Halted before each call, here and below, so that a playing clip afterwards is the work
        // of ChangeFrame, with the flag either way.
        f.clip->gotoAndStop(500);
        f.clip->ChangeFrame(-2'000'000'000, flag);
        EXPECT_EQ(f.frame(), 1);
        EXPECT_TRUE(f.clip->isPlaying());
        f.clip->halt();
        f.clip->ChangeFrame(2'000'000'000, flag);
        EXPECT_EQ(f.frame(), 1000);
        EXPECT_TRUE(f.clip->isPlaying());
    }
    f.clip->halt();
    // On a halted clip this call starts play again.
    f.clip->PauseMainVideo();
    EXPECT_TRUE(f.clip->isPlaying());
}

} // namespace
} // namespace orvid
