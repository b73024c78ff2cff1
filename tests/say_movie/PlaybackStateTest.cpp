/*
 * Drives a MainVideoClip on a test stage through its halt, go, rewind, fast-forward and replay
 * controls and checks where each one leads. The state is not read from one field but worked out
 * afresh from the toggle's face, the click listener on it, and the clip's frame and playing flag.
 * A table test puts a new clip into a start state, runs one action and compares state and frame.
 * Separate tests cover longer sequences: held buttons, coming round to frame 1, and repeated
 * clicks.
 */
#include "say_movie/MainVideoClip.h"
#include "say_movie/PauseToggle.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace orvid {
namespace {

// Paused means the go face is up and the clip stands still, on whatever frame; AtStopFrame means
// it stands on the stop frame with the halt face still up. Other takes the combinations that fit
// none of these, so a half-made change shows up as a failure.
enum class State { Playing, Paused, AtStopFrame, Other };

const char* stateName(State s) {
    switch (s) {
    case State::Playing:
        return "Playing";
    case State::Paused:
        return "Paused";
    case State::AtStopFrame:
        return "AtStopFrame";
    case State::Other:
        return "Other";
    }
    // With no default above, compilers can warn of a missing enumerator; this line only serves
    // values outside the enum.
    return "";
}

enum class Action { ClickHalt, ClickGo, ReachStopFrame, RewindTick, FastForwardTick, ClickReplay };

// From frame 100 a 90-frame jump stays short of the stop frame, while from 200 it overshoots the
// last frame.
constexpr int stop = 200;
constexpr int total = 220;

/// A main video clip as the stage's root, driven through its controls.
class PlaybackFixture {
public:
    PlaybackFixture() : clip(make<MainVideoClip>(stop, total)) { ts.stage.setRoot(clip); }

    [[nodiscard]] TimelineClip& toggle() const { return *clip->btn_pause(); }
    // Null when the face that holds this control is not showing. state() checks for that; the taps
    // dereference the result directly.
    [[nodiscard]] DisplayObject::Ptr face(const char* name) const {
        return toggle().childByName(name);
    }
    [[nodiscard]] DisplayObject& replay() const {
        return *clip->child<TimelineClip>("replay_button")->childByName("replay");
    }
    void tap(DisplayObject& o) { ts.tap(o); }

    // Expects the playing face to be up, as on a new fixture: Paused taps halt, which must be
    // there to find.
    void enter(State s) {
        switch (s) {
        case State::Playing:
            clip->gotoAndPlay(100);
            break;
        case State::Paused:
            clip->gotoAndPlay(100);
            tap(*face("halt"));
            break;
        case State::AtStopFrame:
            // The stop frame is reached by playing onto it from 199, not by a jump to 200.
            clip->gotoAndPlay(stop - 1);
            ts.ticks(1);
            break;
        case State::Other:
            break;
        }
    }

    void run(Action a) {
        switch (a) {
        case Action::ClickHalt:
            tap(*face("halt"));
            break;
        case Action::ClickGo:
            tap(*face("go"));
            break;
        case Action::ReachStopFrame:
            clip->gotoAndPlay(stop - 1);
            ts.ticks(1);
            break;
        case Action::RewindTick:
        case Action::FastForwardTick: {
            auto b = a == Action::RewindTick ? clip->btn_rewind() : clip->btn_fastforward();
            // The tick has to fall between press and release: the jump comes on a tick while the
            // button is held, not with the press.
            ts.stage.deliver(EventType::Press, *b);
            ts.ticks(1);
            ts.stage.deliver(EventType::Release, *b);
            break;
        }
        case Action::ClickReplay:
            tap(replay());
            break;
        }
    }

    [[nodiscard]] State state() const {
        const int face = toggle().currentFrame();
        // The local variable face hides the method of that name, hence this->. The null check
        // comes first because the control may be missing from the face shown.
        const bool armedHalt =
            this->face("halt") && this->face("halt")->hasListener(EventType::Click, "stopplaying");
        const bool armedGo =
            this->face("go") && this->face("go")->hasListener(EventType::Click, "startplaying");
        if (toggle().isPlaying()) {
            return State::Other; // the toggle never plays
        }
        if (face == 1 && armedHalt) {
            if (clip->isPlaying()) {
                return State::Playing;
            }
            // A clip standing on another frame with the halt face up matches no named state and
            // falls through to Other.
            if (clip->currentFrame() == stop) {
                return State::AtStopFrame;
            }
        }
        // The frame plays no part here: a clip halted at 200 is Paused, not AtStopFrame, because
        // the go face is up.
        if (face == 2 && armedGo && !clip->isPlaying()) {
            return State::Paused;
        }
        return State::Other;
    }

    test::TestStage ts;
    std::shared_ptr<MainVideoClip> clip;
};

struct Transition {
    State from;
    Action action;
    const char* name;
    int frame; // the frame the clip shows afterwards
    State to;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Transition; otherwise failures print the struct's raw bytes.
void PrintTo(const Transition& t, std::ostream* os) {
    *os << t.name;
}

class StateTable : public ::testing::TestWithParam<Transition> {};

TEST_P(StateTable, EventLeadsToState) {
    const Transition& t = GetParam();
    PlaybackFixture f;
    f.enter(t.from);
    ASSERT_EQ(f.state(), t.from) << stateName(f.state());
    const int faceBefore = f.toggle().currentFrame();
    // Held only to compare addresses. The action may remove the control, so it must not be
    // dereferenced afterwards.
    const DisplayObject* control = f.toggle().children().front().get();

    f.run(t.action);
    EXPECT_EQ(f.state(), t.to) << stateName(f.state());
    EXPECT_EQ(f.clip->currentFrame(), t.frame);
    // Sending the toggle to the face it shows only halts it: the face is not made anew.
    if (f.toggle().currentFrame() == faceBefore) {
        EXPECT_EQ(f.toggle().children().front().get(), control);
    }
    EXPECT_EQ(f.toggle().children().front()->listenerCount(EventType::Click), 1u);
}

// A jump is 90 frames, and a playing clip also plays one frame in that tick: 100 - 90 + 1 = 11 and
// 100 + 90 + 1 = 191. A paused or stopped clip gets no extra frame: 10, 190 and 110. From 200, 200
// + 90 = 290 is past the end and lands on 220. ClickGo is paired only with Paused and ClickHalt
// never, since run() needs that control to be showing.
INSTANTIATE_TEST_SUITE_P(
    PauseAndReplay, StateTable,
    ::testing::Values(
        Transition{State::Playing, Action::ClickHalt, "PlayingHalt", 100, State::Paused},
        Transition{State::Playing, Action::ReachStopFrame, "PlayingStop", stop, State::AtStopFrame},
        Transition{State::Playing, Action::RewindTick, "PlayingRewind", 11, State::Playing},
        Transition{State::Playing, Action::FastForwardTick, "PlayingFastForward", 191,
                   State::Playing},
        Transition{State::Playing, Action::ClickReplay, "PlayingReplay", 1, State::Playing},
        Transition{State::Paused, Action::ClickGo, "PausedGo", 100, State::Playing},
        Transition{State::Paused, Action::RewindTick, "PausedRewind", 10, State::Playing},
        Transition{State::Paused, Action::FastForwardTick, "PausedFastForward", 190,
                   State::Playing},
        Transition{State::Paused, Action::ClickReplay, "PausedReplay", 1, State::Playing},
        Transition{State::AtStopFrame, Action::ClickHalt, "StopHalt", stop, State::Paused},
        Transition{State::AtStopFrame, Action::RewindTick, "StopRewind", stop - 90, State::Playing},
        Transition{State::AtStopFrame, Action::FastForwardTick, "StopFastForward", total,
                   State::Playing},
        Transition{State::AtStopFrame, Action::ClickReplay, "StopReplay", 1, State::Playing}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlaybackState, ANewToggleShowsThePlayingFaceAndStaysThere) {
    PlaybackFixture f;
    f.ts.ticks(50);
    EXPECT_EQ(f.toggle().currentFrame(), 1);
    // Fifty is an even number, so a toggle cycling over two faces would be back on face 1; this
    // check would still catch it.
    EXPECT_FALSE(f.toggle().isPlaying());
    EXPECT_EQ(f.state(), State::Playing);
}

TEST(PlaybackState, HeldTicksWithoutAMoveKeepTheState) {
    for (State from : {State::Playing, State::AtStopFrame}) {
        PlaybackFixture f;
        const bool playing = from == State::Playing;
        // The stop case starts at 100: the first held tick jumps to 191, and nine more play to
        // 200.
        f.clip->gotoAndPlay(playing ? 150 : stop - 100);
        f.ts.stage.deliver(EventType::Press,
                           playing ? *f.clip->btn_rewind() : *f.clip->btn_fastforward());
        f.ts.ticks(1);
        if (!playing) {
            f.ts.ticks(9); // played onto the stop frame during the delay
        }
        const DisplayObject* control = f.face("halt").get();
        ASSERT_EQ(f.state(), from) << stateName(from);
        // Another jump in these ticks would carry the clip off the stop frame and set it playing,
        // as the StopFastForward row shows.
        f.ts.ticks(20);
        EXPECT_EQ(f.state(), from) << stateName(from);
        EXPECT_EQ(f.face("halt").get(), control);
        // A later click on halt runs once.
        f.tap(*f.face("halt"));
        EXPECT_EQ(f.state(), State::Paused);
        EXPECT_EQ(f.face("go")->listenerCount(EventType::Click), 1u);
    }
}

TEST(PlaybackState, GoAtTheStopFramePlaysThroughTheTailAndRunsTheSetUpAtFrameOne) {
    PlaybackFixture f;
    f.enter(State::AtStopFrame);
    f.tap(*f.face("halt"));
    f.tap(*f.face("go"));
    // Twenty ticks lead from 200 to 220, so the stop frame does not hold the clip again once go
    // has been clicked there.
    f.ts.ticks(total - stop);
    EXPECT_EQ(f.clip->currentFrame(), total);
    // A press just before the clip comes round is ended by frame 1's set-up.
    f.ts.stage.deliver(EventType::Press, *f.clip->btn_fastforward());
    f.ts.ticks(1);
    EXPECT_EQ(f.clip->currentFrame(), 1);
    EXPECT_EQ(f.clip->fastforwardDown(), 0);
    EXPECT_EQ(f.state(), State::Playing);
}

TEST(PlaybackState, ReplayRunsTheSetUpOnlyWhenComingFromAnotherFrame) {
    for (bool onFrameOne : {false, true}) {
        PlaybackFixture f;
        if (!onFrameOne) {
            f.clip->gotoAndPlay(100);
        }
        f.tap(*f.face("halt"));
        // No tick follows, so the press is counted but not yet acted on when replay is tapped.
        f.ts.stage.deliver(EventType::Press, *f.clip->btn_fastforward());
        f.tap(f.replay());
        EXPECT_EQ(f.clip->currentFrame(), 1);
        EXPECT_EQ(f.state(), State::Playing);
        // The pending press survives only when frame 1 was not entered anew.
        EXPECT_EQ(f.clip->fastforwardDown(), onFrameOne ? 1 : 0) << onFrameOne;
    }
}

TEST(PlaybackState, ManyHaltAndGoClicksFlipOnceEach) {
    PlaybackFixture f;
    int frame = f.clip->currentFrame();
    // Forty rounds play forty frames, from 1 to 41, well short of the stop frame at 200.
    for (int i = 0; i < 40; ++i) {
        f.tap(*f.face("halt"));
        ASSERT_EQ(f.state(), State::Paused) << i;
        f.ts.ticks(1);
        ASSERT_EQ(f.clip->currentFrame(), frame) << i;
        ASSERT_EQ(f.face("go")->listenerCount(EventType::Click), 1u);
        f.tap(*f.face("go"));
        ASSERT_EQ(f.state(), State::Playing) << i;
        f.ts.ticks(1);
        ASSERT_EQ(f.clip->currentFrame(), ++frame) << i;
        ASSERT_EQ(f.face("halt")->listenerCount(EventType::Click), 1u);
    }
}

} // namespace
} // namespace orvid
