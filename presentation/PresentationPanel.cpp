/*
 * Shows one presentation at a time on a timeline that rests on whatever frame it is sent to. The
 * constructor places a clip on each item frame that has a number and gives every frame a script
 * that halts the panel and silences the mixer. Playback ends by a return to frame 1, either from
 * the clip's own end frame or from the close button. paint() draws the frame around the clip and,
 * on the idle frame, a hint in its place.
 */
#include "presentation/PresentationPanel.h"

#include "platform/timeline/Button.h"
#include "platform/timeline/Stage.h"
#include "presentation/PresentationClip.h"
#include "presentation/PresentationIcons.h"

#include <algorithm>
#include <array>

namespace orvid {

namespace {

constexpr std::array<PresentationPanelConfig, 10> kPanels{{
    {3, false},
    {3, true},
    {4, false},
    {4, true},
    {5, false},
    {5, true},
    {6, false},
    {6, true},
    {8, false},
    {8, true},
}};

constexpr double kHeader = 56;
constexpr double kPad = 12;
constexpr double kCloseWidth = 120;
constexpr double kCloseHeight = 48;

// Stops everything on the stage's mixer, not just this panel's sound, so entering a frame here
// also silences a presentation on the other panel. Without a stage or mixer there is nothing to
// do.
void stopAllSound(const DisplayObject& o) {
    if (Stage* stage = o.home(); stage && stage->services().mixer) {
        stage->services().mixer->stopAll();
    }
}

} // namespace

std::span<const PresentationPanelConfig> presentationPanelTable() {
    return kPanels;
}

PresentationPanel::PresentationPanel(PresentationPanelConfig config, std::vector<int> clips,
                                     ContentVersion version)
    : m_config(config), m_clips(std::move(clips)), m_version(version) {
    setTotalFrames(m_config.frames);
    // Relies on m_config and m_clips being set already, since clipOn() reads both. A frame with
    // number 0 gets no clip but still gets its script below.
    for (int frame = 2; frame <= m_config.frames; ++frame) {
        const int number = clipOn(frame);
        if (number > 0) {
            // Each clip lives on its own frame only, so leaving the frame ends it. The area is
            // computed when the factory runs and so follows the panel's size at that moment.
            place("presentation", frame, frame, [this, number, frame] {
                auto clip = make<PresentationClip>(number, m_version, frame - 1);
                clip->setBounds(clipArea());
                return clip;
            });
        }
    }
    // The length check avoids a placement from frame 2 to frame 1 on a panel without item frames.
    if (m_config.closed && m_config.frames >= 2) {
        // One button on every item frame: moving between items keeps the same instance.
        place("closed", 2, m_config.frames, [this] {
            // The button sits 4 from the top, the bottom and the right edge of the header.
            auto button = make<Button>(Rect{width() - kCloseWidth - 4, (kHeader - kCloseHeight) / 2,
                                            kCloseWidth, kCloseHeight});
            Look& l = button->look();
            l.fill = Color::rgb(0xFFFFFF);
            l.stroke = Color::rgb(0x8A2A20);
            l.strokeWidth = 2;
            l.radius = 12;
            l.text = "\u00D7 Close";
            l.textSize = 20;
            l.textColor = Color::rgb(0x8A2A20);
            l.bold = true;
            return button;
        });
    }
    setScript(1, [this] {
        halt();
        stopAllSound(*this);
    });
    for (int frame = 2; frame <= m_config.frames; ++frame) {
        setScript(frame, [this] { itemFrameEntered(); });
    }
}

void PresentationPanel::itemFrameEntered() {
    halt();
    stopAllSound(*this);
    if (!m_config.closed) {
        return;
    }
    if (auto closed = childByName("closed")) {
        // The handler is kept by a child of the panel, so a strong pointer would form a cycle and
        // keep both alive. If the panel is gone, the click does nothing.
        std::weak_ptr<DisplayObject> self = weak_from_this();
        closed->on(EventType::Click, "funClosed", [self](const Event&) {
            if (auto panel = std::dynamic_pointer_cast<TimelineClip>(self.lock())) {
                panel->gotoAndStop(1);
            }
        });
    }
}

int PresentationPanel::clipOn(int frame) const {
    // Frame 2 maps to index 0. For smaller frames the cast wraps to a huge value, which is
    // harmless because the frame range is tested before the index is used. A list shorter than the
    // panel yields 0 for the frames left over.
    const auto index = static_cast<std::size_t>(frame - 2);
    return frame >= 2 && frame <= m_config.frames && index < m_clips.size() ? m_clips[index] : 0;
}

DisplayObject::Values PresentationPanel::values() const {
    return {{"frames", std::to_string(m_config.frames)},
            {"closed", m_config.closed ? "yes" : "no"}};
}

Rect PresentationPanel::clipArea() const {
    // A panel of 400 by 300 gives a clip of 376 by 232 at (12, 56); one too small gives size 0
    // rather than a negative one.
    return {kPad, kHeader, std::max(0.0, width() - 2 * kPad),
            std::max(0.0, height() - kHeader - kPad)};
}

void PresentationPanel::paint(Painter& painter, const Rect& b) const {
    const bool sound = m_version == ContentVersion::SoundVersion;
    const Color accent = versionColour(m_version);
    const Color paper = Color::rgb(0xFFFFFF);
    painter.fillRect(b, accent.mix(paper, 0.9), 16);
    painter.strokeRect(b, accent, 3, 16);
    painter.fillRect({b.x, b.y, b.w, kHeader}, accent, 16);
    // Squares off the header's lower corners, so only the upper ones stay round.
    painter.fillRect({b.x, b.y + kHeader - 16, b.w, 16}, accent);
    painter.text({b.x + 16, b.y, b.w - 40 - kCloseWidth, kHeader}, sound ? "Sound" : "Sign", 24,
                 paper, TextAlign::Left, true);

    if (currentFrame() <= 1) {
        // clipArea() is in panel coordinates and has to be moved to where the panel is painted.
        const Rect area = clipArea().translated(b.x, b.y);
        const Rect icon{area.x, area.y + area.h * 0.08, area.w, area.h * 0.45};
        drawVersionIcon(painter, m_version, icon, accent.mix(paper, 0.45), accent.mix(paper, 0.9),
                        0.5);
        painter.text({area.x, area.y + area.h * 0.58, area.w, area.h * 0.4},
                     sound ? "Tap Sound on an item to hear it here"
                           : "Tap Sign on an item to see it here",
                     22, accent.mix(Color{}, 0.3));
    }
}

} // namespace orvid
