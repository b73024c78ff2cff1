/*
 * Shows slides one per frame, with buttons to step through them and, on a longer timeline, a
 * closing page after the last slide. The constructor places the buttons over ranges of frames and
 * gives each slide frame a script; that script halts the clip and arms the buttons, so the slide
 * rests until a click. The closing page's buttons get their handlers as they are made instead.
 * Painting picks the text by the current frame, so the order of the slides in the vector is the
 * order of the frames.
 */
#include "navigation/SlideSequence.h"

#include "platform/timeline/Button.h"

#include <algorithm>

namespace orvid {

namespace {

// Both buttons keep 24 from their side of the page and 20 from its bottom: 194 = 170 + 24 and 76 =
// 56 + 20.
constexpr Rect kPrevious{24, SlideSequence::pageHeight - 76, 170, 56};
constexpr Rect kNext{SlideSequence::pageWidth - 194, SlideSequence::pageHeight - 76, 170, 56};

std::shared_ptr<Button> pageButton(const Rect& r, const char* caption) {
    auto b = make<Button>(r);
    b->look().fill = Color::rgb(0x2f6f9f);
    b->look().radius = 12;
    b->look().text = caption;
    b->look().textColor = Color::rgb(0xffffff);
    b->look().bold = true;
    return b;
}

} // namespace

// A `totalFrames` below slideCount is raised to it, so that every slide has a frame; a closing
// page exists just when `totalFrames` is greater.
SlideSequence::SlideSequence(int preFrame, int totalFrames, std::vector<Slide> slides,
                             Slide closing)
    : TimelineClip(std::max(slideCount, totalFrames)), m_preFrame(preFrame),
      m_slides(std::move(slides)), m_closing(std::move(closing)) {
    setSize(pageWidth, pageHeight);
    place("nextt", 1, slideCount, [] { return pageButton(kNext, "Next"); });
    // The first slide has a back button of its own name because its click is armed with another
    // handler than on the later slides.
    place("pre", 1, 1, [] { return pageButton(kPrevious, "Previous"); });
    place("pree", 2, slideCount, [] { return pageButton(kPrevious, "Previous"); });
    if (totalFrames > slideCount) {
        // The closing page leads back into the slides: to the last one, or round to the first.
        // Its buttons answer from the moment they are made; the page has no script.
        auto closingButton = [this](const Rect& r, const char* caption, const char* key,
                                    int slide) {
            // The weak pointer is taken inside the factory, not here: while the constructor runs,
            // no shared pointer owns the object yet and weak_from_this would be empty.
            return [this, r, caption, key, slide] {
                auto b = pageButton(r, caption);
                b->on(EventType::Click, key, [weak = weak_from_this(), slide](const Event&) {
                    if (auto self = std::static_pointer_cast<SlideSequence>(weak.lock())) {
                        self->gotoAndStop(slide);
                    }
                });
                return b;
            };
        };
        // The parameter hides the method of the same name, hence `this->`.
        const int last = this->totalFrames();
        place("lastSlide", slideCount + 1, last,
              closingButton(kPrevious, "Previous", "toLastSlide", slideCount));
        place("firstSlide", slideCount + 1, last,
              closingButton(kNext, "First slide", "toFirstSlide", 1));
    }
    setScript(1, [this] { arm("pre", "preFun", &SlideSequence::preFun); });
    for (int f = 2; f <= slideCount; ++f) {
        setScript(f, [this] { arm("pree", "preFun2", &SlideSequence::preFun2); });
    }
}

// Runs from the script of a slide frame. The back action comes in as a member pointer, so one
// routine serves the first slide and the later ones; a button that is not found is skipped.
void SlideSequence::arm(const char* previous, const char* previousHandler,
                        void (SlideSequence::*back)()) {
    halt();
    // The buttons are children of this sequence; the handlers reach it weakly so that a
    // button kept past its sequence does nothing.
    auto act = [weak = weak_from_this()](void (SlideSequence::*fn)()) {
        // The handler holds copies of both pointers, so nothing in it refers to the locals of this
        // call after it returns.
        return [weak, fn](const Event&) {
            if (auto self = std::static_pointer_cast<SlideSequence>(weak.lock())) {
                ((*self).*fn)();
            }
        };
    };
    if (auto b = childByName(previous)) {
        b->on(EventType::Click, previousHandler, act(back));
    }
    if (auto b = childByName("nextt")) {
        b->on(EventType::Click, "nexttfun", act(&SlideSequence::nexttfun));
    }
}

DisplayObject::Values SlideSequence::values() const {
    return {{"preFrame", std::to_string(m_preFrame)}};
}

void SlideSequence::paint(Painter& painter, const Rect& bounds) const {
    const int frame = currentFrame();
    painter.fillRect(bounds, Color::rgb(0xfdfaf3), 18);
    painter.strokeRect(bounds, Color::rgb(0xd9cfb8), 2, 18);
    const Slide* slide = &m_closing;
    // A frame past the slides, or past the end of a vector shorter than slideCount, falls back to
    // the closing text. Testing for frame 1 first keeps `frame - 1` from wrapping to a huge index
    // at frame 0.
    if (frame >= 1 && frame <= slideCount && static_cast<std::size_t>(frame) <= m_slides.size()) {
        slide = &m_slides[static_cast<std::size_t>(frame - 1)];
    }
    painter.text({bounds.x + 40, bounds.y + 30, bounds.w - 80, 64}, slide->title, 36,
                 Color::rgb(0x1f3b57), TextAlign::Left, true);
    painter.text({bounds.x + 40, bounds.y + 110, bounds.w - 80, 180}, slide->body, 26,
                 Color::rgb(0x333333), TextAlign::Left);
    if (frame > slideCount) {
        return;
    }
    // Where the reader is: one dot per slide, the current one filled.
    const double dot = 14, gap = 12, row = slideCount * dot + (slideCount - 1) * gap;
    // The row is centred: six dots, for example, take 6 * 14 + 5 * 12 = 144 and begin 72 left of
    // the middle.
    double x = bounds.x + (bounds.w - row) / 2;
    // The dots' centres lie 48 above the bottom, level with those of the page buttons (76 - 56 /
    // 2).
    const double y = bounds.y + bounds.h - 48 - dot / 2;
    for (int i = 1; i <= slideCount; ++i, x += dot + gap) {
        const Rect r{x, y, dot, dot};
        if (i == frame) {
            painter.fillEllipse(r, Color::rgb(0x2f6f9f));
        } else {
            painter.fillEllipse(r, Color::rgb(0xc9d6e2));
        }
    }
}

// With 69 frames, the ones after the slides share the closing page and its two buttons.
std::shared_ptr<SlideSequence> SlideSequence::makeA() {
    return make<SlideSequence>(
        69, 69,
        std::vector<Slide>{
            {"Welcome", "Five kinds of disability, each with its lessons, topics and advice."},
            {"Deaf", "Sign language, lip reading and the everyday life of deaf people."},
            {"Blind", "Braille, orientation and getting about without sight."},
            {"Autism", "Communication, routines and the senses in autism."},
            {"Paralysis", "Mobility, access and independence after paralysis."},
            {"Retardation", "Learning at one's own pace, with patience and support."}},
        Slide{"Ready to start",
              "To open the lessons of a category, go back to the main menu and choose Lessons."});
}

// The timeline ends with the last slide, so the constructor places no closing buttons and no
// closing slide is passed.
std::shared_ptr<SlideSequence> SlideSequence::makeB() {
    return make<SlideSequence>(
        5, slideCount,
        std::vector<Slide>{{"Advice", "A few words that make meeting people easier."},
                           {"Speak to the person", "Not to the helper or interpreter beside them."},
                           {"Ask first", "Offer help, and wait for the answer before helping."},
                           {"Take your time", "Let people finish; do not speak for them."},
                           {"Mind the way", "Keep doors, ramps and paths free of obstacles."},
                           {"Be natural", "Everyday words and a friendly face are welcome."}});
}

} // namespace orvid
