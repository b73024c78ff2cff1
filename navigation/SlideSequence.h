#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>
#include <vector>

namespace orvid {

/// What one page of a slide sequence shows.
struct Slide {
    std::string title;
    std::string body;
};

/// A clip of six slides, one per frame, paged with the next button `nextt` (all six slides),
/// the previous button `pre` (slide 1) and the previous button `pree` (slides 2 to 6). Each
/// slide halts the sequence and arms its buttons; `pre` on slide 1 jumps to the sequence's own
/// frame. Frames after slide 6, if any, carry no script and show the closing page.
class SlideSequence : public TimelineClip {
public:
    static constexpr int slideCount = 6;
    static constexpr double pageWidth = 600;
    static constexpr double pageHeight = 460;

    /// A sequence of `totalFrames` (at least six) whose `pre` button sends it to `preFrame`.
    /// `slides` are the six pages; `closing` is what frames after slide 6 show.
    SlideSequence(int preFrame, int totalFrames, std::vector<Slide> slides, Slide closing = {});

    /// Sequence A: `pre` on slide 1 jumps to frame 69, beyond the slides.
    [[nodiscard]] static std::shared_ptr<SlideSequence> makeA();
    /// Sequence B: `pre` on slide 1 jumps to slide 5.
    [[nodiscard]] static std::shared_ptr<SlideSequence> makeB();

    [[nodiscard]] std::string kind() const override { return "SlideSequence"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] int preFrame() const { return m_preFrame; }

    void paint(Painter& painter, const Rect& bounds) const override;

private:
    void arm(const char* previous, const char* previousHandler, void (SlideSequence::*back)());
    void nexttfun() { nextFrame(); }
    void preFun() { gotoAndStop(m_preFrame); }
    void preFun2() { prevFrame(); }

    int m_preFrame;
    std::vector<Slide> m_slides;
    Slide m_closing;
};

} // namespace orvid
