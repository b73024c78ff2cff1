#pragma once

#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Sound.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// A display object with numbered frames from 1, optional frame labels, a script per frame,
/// sounds that frames start, and named children placed on spans of frames.
///
/// Entering a frame (go-to, one-frame step or playing): children whose span does not hold the
/// new frame are removed, those whose span holds the old and the new frame are kept, and those
/// whose span holds only the new frame are made anew at their frame 1 (their own frame-1
/// children and script first); then the frame's sounds are queued and its script runs. Going to
/// the frame shown only halts or plays. A go-to runs the destination's script inside the call.
class TimelineClip : public DisplayObject {
public:
    using Script = std::function<void()>;
    using Factory = std::function<DisplayObject::Ptr()>;

    explicit TimelineClip(int totalFrames = 1);

    [[nodiscard]] std::string kind() const override { return "TimelineClip"; }

    [[nodiscard]] int totalFrames() const { return m_total; }
    /// The frame shown (0 before the clip started).
    [[nodiscard]] int currentFrame() const { return m_current; }
    /// The label of the frame shown, or of the nearest labelled frame before it ("" if none).
    [[nodiscard]] std::string currentLabel() const;
    /// The label standing exactly on a frame, or "".
    [[nodiscard]] std::string labelOn(int frame) const;
    [[nodiscard]] std::optional<int> frameOf(std::string_view label) const;
    [[nodiscard]] const std::map<int, std::string>& labels() const { return m_labels; }
    [[nodiscard]] bool isPlaying() const { return m_playing; }

    /// Goes to the frame (clamped to 1..totalFrames) and halts there.
    void gotoAndStop(int frame);
    /// Goes to the frame (clamped) and plays on from it.
    void gotoAndPlay(int frame);
    /// Goes to the labelled frame; false (and nothing done) for an unknown label.
    bool gotoAndStop(std::string_view label);
    bool gotoAndPlay(std::string_view label);
    /// Halts on the frame shown.
    void halt() { m_playing = false; }
    /// Plays on from the frame shown.
    void play() { m_playing = true; }
    /// One frame forward and halt; at the last frame it stays there, halted.
    void nextFrame();
    /// One frame back and halt; at frame 1 it stays there, halted.
    void prevFrame();
    /// What a tick does to a playing clip: one frame on, from the last frame to frame 1.
    void advance();

    /// Declaring the clip's timeline (from the constructor of a kind, or by whoever builds a
    /// clip from a table before it starts).
    void setTotalFrames(int total);
    void addLabel(std::string label, int frame);
    void setScript(int frame, Script script);
    /// A named child on the frames [first, last], made by `factory` each time it appears.
    void place(std::string name, int first, int last, Factory factory);
    /// A sound that starts (or, for a stop request, stops) each time the frame is entered.
    void addFrameSound(int frame, Sound sound, SoundPlayOptions options = {});

protected:
    void start() override;
    /// Called after a frame was entered and its script ran (for kinds that redraw by frame).
    virtual void frameShown(int /*frame*/) {}

private:
    void enterFrame(int frame);

    struct Placement {
        std::string name;
        int first;
        int last;
        Factory factory;
        std::weak_ptr<DisplayObject> instance;
        [[nodiscard]] bool holds(int f) const { return f >= first && f <= last; }
    };

    int m_total;
    int m_current = 0;
    bool m_playing = true;
    std::uint64_t m_entries = 0;
    std::map<int, std::string> m_labels;
    std::map<int, Script> m_scripts;
    struct FrameSound {
        Sound sound;
        SoundPlayOptions options;
    };
    std::multimap<int, FrameSound> m_sounds;
    std::vector<Placement> m_placements;
};

/// The clip `steps` parent steps above `from`, if it is a timeline clip; null otherwise. Controls
/// reach the clip they act on this way at every event and keep no reference to it.
[[nodiscard]] inline TimelineClip* clipAbove(DisplayObject& from, int steps) {
    return dynamic_cast<TimelineClip*>(from.ancestor(steps));
}

} // namespace orvid
