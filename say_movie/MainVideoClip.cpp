#include "say_movie/MainVideoClip.h"

#include "say_movie/PauseToggle.h"
#include "say_movie/ReplayButton.h"
#include "say_movie/SayButton.h"

#include <algorithm>
#include <limits>
#include <string>

namespace orvid {

namespace {

constexpr double keyW = 150, keyH = 90, keyGap = 20, edge = 24;

/// Where the keys stand in a clip of that size: the three seek and pause keys in the middle
/// of the bar, the replay key at its right end, the status at its left.
struct KeyRow {
    explicit KeyRow(double width, double height)
        : y(height - MainVideoClip::barHeight + 15),
          x((width - 3 * keyW - 2 * keyGap) / 2), rewind{x, y, keyW, keyH}, pause{x + keyW + keyGap,
                                                                                  y, keyW, keyH},
          fastforward{x + 2 * (keyW + keyGap), y, keyW, keyH}, replay{width - keyW - edge, y, keyW,
                                                                      keyH} {}
    double y, x;
    Rect rewind, pause, fastforward, replay;
};

constexpr Color barFill = Color::rgb(0x141c24);
constexpr Color barText = Color::rgb(0xc9d8e6);

} // namespace

MainVideoClip::MainVideoClip(int stopFrame, int totalFrames, SayScene scene, double width,
                             double height)
    : TimelineClip(std::max(std::max(1, stopFrame), totalFrames)),
      m_stopFrame(std::clamp(stopFrame, 1, this->totalFrames())), m_scene(std::move(scene)) {
    setSize(width, height);
    const KeyRow keys(width, height);
    const Rect pauseBox = keys.pause, rewindBox = keys.rewind;
    const Rect fastforwardBox = keys.fastforward, replayBox = keys.replay;
    const int last = this->totalFrames();
    place("btn_pause", 1, last, [pauseBox] {
        auto toggle = make<PauseToggle>(pauseBox.w, pauseBox.h);
        toggle->setPosition(pauseBox.x, pauseBox.y);
        return toggle;
    });
    place("btn_fastforward", 1, last, [fastforwardBox] {
        return make<SayButton>(SayButton::Symbol::FastForward, "FAST-FWD", fastforwardBox);
    });
    place("btn_rewind", 1, last,
          [rewindBox] { return make<SayButton>(SayButton::Symbol::Rewind, "REWIND", rewindBox); });
    place("replay_button", 1, last, [replayBox] {
        auto replay = make<ReplayButton>(replayBox.w, replayBox.h);
        replay->setPosition(replayBox.x, replayBox.y);
        return replay;
    });
    setScript(1, [this] {
        setUp();
        if (m_stopFrame == 1) {
            halt();
        }
    });
    if (m_stopFrame > 1) {
        setScript(m_stopFrame, [this] { halt(); });
    }
}

DisplayObject::Values MainVideoClip::values() const {
    return {{"stop", std::to_string(m_stopFrame)}, {"frames", std::to_string(totalFrames())}};
}

std::shared_ptr<TimelineClip> MainVideoClip::btn_pause() const {
    return child<TimelineClip>("btn_pause");
}

DisplayObject::Ptr MainVideoClip::btn_fastforward() const {
    return childByName("btn_fastforward");
}

DisplayObject::Ptr MainVideoClip::btn_rewind() const {
    return childByName("btn_rewind");
}

void MainVideoClip::setUp() {
    m_rewindDown = 0;
    m_fastforwardDown = 0;
    m_BUTTON_DELAY = 90;

    auto bind = [this](void (MainVideoClip::*handler)(const Event&)) {
        return weakHandler(*this, handler);
    };
    if (auto b = btn_rewind()) {
        b->on(EventType::Press, "Rewind_Down", bind(&MainVideoClip::Rewind_Down));
        b->on(EventType::Release, "Rewind_Up", bind(&MainVideoClip::Rewind_Up));
        b->on(EventType::EnterFrame, "Rewind_EnterFrame", bind(&MainVideoClip::Rewind_EnterFrame));
        b->on(EventType::PointerLeave, "Rewind_Up", bind(&MainVideoClip::Rewind_Up));
    }
    if (auto b = btn_fastforward()) {
        b->on(EventType::Press, "FastForward_Down", bind(&MainVideoClip::FastForward_Down));
        b->on(EventType::Release, "FastForward_Up", bind(&MainVideoClip::FastForward_Up));
        b->on(EventType::EnterFrame, "FastForward_EnterFrame",
              bind(&MainVideoClip::FastForward_EnterFrame));
        b->on(EventType::PointerLeave, "FastForward_Up", bind(&MainVideoClip::FastForward_Up));
    }
}

void MainVideoClip::Rewind_Down(const Event&) {
    m_rewindDown = 1;
}

void MainVideoClip::Rewind_Up(const Event&) {
    m_rewindDown = 0;
}

void MainVideoClip::Rewind_EnterFrame(const Event&) {
    holdTick(m_rewindDown, -1);
}

void MainVideoClip::FastForward_Down(const Event&) {
    m_fastforwardDown = 1;
}

void MainVideoClip::FastForward_Up(const Event&) {
    m_fastforwardDown = 0;
}

void MainVideoClip::FastForward_EnterFrame(const Event&) {
    holdTick(m_fastforwardDown, 1);
}

// A go-to in this engine runs the destination frame's script inside the call, so the moves
// made here see that script's effects before the tick logic goes on:
// - a move onto the stop frame from another frame is halted by its script and then set playing
//   again by the play that follows, so the clip plays on past the stop frame (from the last
//   frame it goes on at frame 1 on the next tick, and frame 1 ends the hold);
// - a rewind move onto frame 1 from another frame zeroes both counters inside the go-to, and
//   the increment below then makes the rewind counter 1 again: the next tick jumps again, so a
//   held rewind keeps the clip at its start until the button is let go.
void MainVideoClip::holdTick(std::int32_t& counter, std::int32_t direction) {
    if (counter == 0) {
        return;
    }
    if (counter == 1) {
        ChangeFrame(direction * jumpFrames, true);
    }
    if (auto toggle = btn_pause()) {
        toggle->gotoAndStop(1);
    }
    if (counter > m_BUTTON_DELAY) {
        ChangeFrame(direction * stepFrames, true);
    }
    // A hold that lasts for years must not overflow into a negative counter.
    if (counter < std::numeric_limits<std::int32_t>::max()) {
        ++counter;
    }
}

void MainVideoClip::ChangeFrame(std::int32_t offset, bool flag) {
    const long long target =
        std::clamp<long long>(static_cast<long long>(currentFrame()) + offset, 1, totalFrames());
    gotoAndPlay(static_cast<int>(target));
    if (flag) {
        PauseMainVideo();
    } else {
        PlayMainVideo();
    }
}

void MainVideoClip::PlayMainVideo() {
    play();
}

void MainVideoClip::PauseMainVideo() {
    play();
}

bool MainVideoClip::atEnd() const {
    return !isPlaying() && currentFrame() == m_stopFrame;
}

std::string MainVideoClip::status() const {
    if (m_rewindDown > 0) {
        return "Rewinding";
    }
    if (m_fastforwardDown > 0) {
        return "Fast-forwarding";
    }
    if (isPlaying()) {
        return "Playing";
    }
    return atEnd() ? "At the end" : "Paused";
}

void MainVideoClip::paint(Painter& p, const Rect& b) const {
    m_scene.paint(p, {b.x, b.y, b.w, b.h - barHeight}, currentFrame(), m_stopFrame, atEnd());
    const Rect bar{b.x, b.y + b.h - barHeight, b.w, barHeight};
    p.fillRect(bar, barFill);
    const KeyRow keys(b.w, b.h);
    p.text({bar.x + edge, bar.y, keys.x - 2 * edge, bar.h}, status(), 20, barText, TextAlign::Left);
}

} // namespace orvid
