#pragma once

#include "platform/timeline/TimelineClip.h"
#include "say_movie/SayScene.h"

#include <cstdint>

namespace orvid {

/// The clip of a Say movie that holds its picture and its controls: `btn_pause` (the pause
/// toggle), `btn_fastforward` and `btn_rewind` (press and hold to seek) and a replay button.
/// It plays from frame 1 and its stop frame halts it. Holding a seek button jumps 90 frames at
/// once, then after 90 held ticks steps 5 frames every tick; every held tick shows the
/// toggle's playing face, and every move sets the clip playing.
class MainVideoClip : public TimelineClip {
public:
    /// The jump of the first held tick, in frames.
    static constexpr std::int32_t jumpFrames = 90;
    /// The step of every held tick after the hold delay, in frames.
    static constexpr std::int32_t stepFrames = 5;

    /// A clip of `totalFrames` frames (at least `stopFrame`) that halts on `stopFrame`, laid
    /// out in a box of `width` x `height`: the picture above, the controls in a bar below.
    MainVideoClip(int stopFrame, int totalFrames, SayScene scene = {}, double width = defaultWidth,
                  double height = defaultHeight);

    [[nodiscard]] std::string kind() const override { return "MainVideoClip"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] int stopFrame() const { return m_stopFrame; }

    /// The placed controls (null while absent).
    [[nodiscard]] std::shared_ptr<TimelineClip> btn_pause() const;
    [[nodiscard]] DisplayObject::Ptr btn_fastforward() const;
    [[nodiscard]] DisplayObject::Ptr btn_rewind() const;
    /// Hold counters: 0 with no hold, else the number of the held tick that runs next.
    [[nodiscard]] std::int32_t rewindDown() const { return m_rewindDown; }
    [[nodiscard]] std::int32_t fastforwardDown() const { return m_fastforwardDown; }
    /// Held ticks before stepping begins (set by frame 1).
    [[nodiscard]] std::int32_t buttonDelay() const { return m_BUTTON_DELAY; }

    /// Press on `btn_rewind`: a rewind hold begins.
    void Rewind_Down(const Event& event);
    /// Release on, or pointer leaving, `btn_rewind`: the rewind hold ends.
    void Rewind_Up(const Event& event);
    /// Every tick: the rewind hold's move, if a hold is in progress.
    void Rewind_EnterFrame(const Event& event);
    /// Press on `btn_fastforward`: a fast-forward hold begins.
    void FastForward_Down(const Event& event);
    /// Release on, or pointer leaving, `btn_fastforward`: the fast-forward hold ends.
    void FastForward_Up(const Event& event);
    /// Every tick: the fast-forward hold's move, if a hold is in progress.
    void FastForward_EnterFrame(const Event& event);
    /// Goes `offset` frames from the frame shown (clamped to the clip's frames), playing on.
    void ChangeFrame(std::int32_t offset, bool flag);
    /// Plays on from the frame shown.
    void PlayMainVideo();
    /// Plays on from the frame shown, exactly as PlayMainVideo (it does not halt).
    void PauseMainVideo();

    /// What the clip is doing, as its control bar says it.
    [[nodiscard]] std::string status() const;
    /// Whether it rests on its stop frame: the movie has come to its end.
    [[nodiscard]] bool atEnd() const;
    /// Draws the movie's picture for the frame shown and the control bar behind the buttons.
    void paint(Painter& painter, const Rect& bounds) const override;

    /// The layout at the stage's logical size, and the height of the control bar.
    static constexpr double defaultWidth = 1280;
    static constexpr double defaultHeight = 720;
    static constexpr double barHeight = 120;

private:
    void setUp();
    void holdTick(std::int32_t& counter, std::int32_t direction);

    int m_stopFrame;
    SayScene m_scene;
    // Fields in the order the clip declares them; the controls are its placed children.
    std::int32_t m_rewindDown = 0;
    std::int32_t m_fastforwardDown = 0;
    std::int32_t m_BUTTON_DELAY = 0;
};

} // namespace orvid
