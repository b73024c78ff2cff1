/*
 * Maps two lists of presentation numbers onto the frames of one clip and shows whichever
 * presentation belongs to the current frame. The constructor turns each usable number into a
 * one-frame placement, so the base class creates and removes the presentations as frames change.
 * The lists are also kept, because frameShown() looks up the number on the new frame, compares it
 * with the previous one and stops the sound that was left behind. Painting derives the title from
 * the same frame ranges.
 */
#include "presentation/CombinedPresentationPanel.h"

#include "platform/timeline/Stage.h"
#include "presentation/PresentationClip.h"
#include "presentation/PresentationIcons.h"
#include "presentation/RestPoint.h"

#include <algorithm>

namespace orvid {

namespace {

constexpr double kHeader = 56;
constexpr double kPad = 12;

} // namespace

CombinedPresentationPanel::CombinedPresentationPanel(std::vector<int> soundClips,
                                                     std::vector<int> signClips)
    : TimelineClip(frameCount), m_sound(soundClips), m_sign(signClips) {
    place("rest", 1, 1, [] { return make<RestPoint>(); });
    auto placeItems = [this](const std::vector<int>& clips, int firstFrame,
                             ContentVersion version) {
        // Entries beyond the 22nd are ignored, and a short list leaves its remaining frames
        // without a presentation.
        for (int i = 0; i < itemCount && i < static_cast<int>(clips.size()); ++i) {
            const int number = clips[static_cast<std::size_t>(i)];
            // The frame is worked out from the index, so skipping an empty item does not shift the
            // later ones.
            if (number <= 0) {
                continue;
            }
            const int frame = firstFrame + i;
            place("presentation", frame, frame, [this, number, version, item = i + 1] {
                auto clip = make<PresentationClip>(number, version, item);
                // Runs when the frame is entered, so the bounds come from the panel's size at that
                // moment.
                clip->setBounds(clipArea());
                return clip;
            });
        }
    };
    placeItems(soundClips, firstSoundFrame, ContentVersion::SoundVersion);
    placeItems(signClips, firstSignFrame, ContentVersion::SignVersion);
}

int CombinedPresentationPanel::clipOn(int frame) const {
    auto at = [](const std::vector<int>& clips, int index) {
        return index >= 0 && index < itemCount && index < static_cast<int>(clips.size())
                   ? clips[static_cast<std::size_t>(index)]
                   : 0;
    };
    // Frame 25 gives sound index 21 and frame 26 gives sign index 0; frame 1 gives sound index -3,
    // which at() turns into 0.
    return frame >= firstSignFrame ? at(m_sign, frame - firstSignFrame)
                                   : at(m_sound, frame - firstSoundFrame);
}

void CombinedPresentationPanel::frameShown(int frame) {
    const int left = m_shownClip;
    m_shownClip = clipOn(frame);
    Stage* stage = home();
    // The new frame's presentation is already in place by now. Two frames can carry the same
    // number, and then the sound is left alone, since the stop goes by sound and not by frame.
    if (left > 0 && left != m_shownClip && stage && stage->services().mixer) {
        stage->services().mixer->stop(*PresentationClip::soundOf(left));
    }
}

DisplayObject::Values CombinedPresentationPanel::values() const {
    return {{"frames", std::to_string(totalFrames())}};
}

Rect CombinedPresentationPanel::clipArea() const {
    return {kPad, kHeader, std::max(0.0, width() - 2 * kPad),
            std::max(0.0, height() - kHeader - kPad)};
}

void CombinedPresentationPanel::paint(Painter& painter, const Rect& b) const {
    const Color accent = Color::rgb(0x7A4FA0);
    const Color paper = Color::rgb(0xFFFFFF);
    painter.fillRect(b, accent.mix(paper, 0.9), 16);
    painter.strokeRect(b, accent, 3, 16);
    painter.fillRect({b.x, b.y, b.w, kHeader}, accent, 16);
    // Squares off the header's lower corners, which the rounded rectangle above would leave open.
    painter.fillRect({b.x, b.y + kHeader - 16, b.w, 16}, accent);
    const int f = currentFrame();
    std::string title = "Sound and sign";
    if (f >= firstSignFrame) {
        title = "Sign: item " + std::to_string(f - firstSignFrame + 1);
    } else if (f >= firstSoundFrame) {
        title = "Sound: item " + std::to_string(f - firstSoundFrame + 1);
    }
    painter.text({b.x + 16, b.y, b.w - 32, kHeader}, title, 24, paper, TextAlign::Left, true);
    if (f < firstSoundFrame) {
        // clipArea() is relative to the panel, so it is moved to the origin being painted.
        const Rect area = clipArea().translated(b.x, b.y);
        const Rect left{area.x, area.y + area.h * 0.15, area.w / 2, area.h * 0.4};
        const Rect right{area.x + area.w / 2, left.y, area.w / 2, left.h};
        drawSpeakerIcon(painter, left, versionColour(ContentVersion::SoundVersion),
                        accent.mix(paper, 0.9));
        drawHandIcon(painter, right, versionColour(ContentVersion::SignVersion));
        painter.text({area.x, area.y + area.h * 0.6, area.w, area.h * 0.3},
                     "Tap Sound or Sign on an item to play it here", 22, accent.mix(Color{}, 0.3));
    }
}

} // namespace orvid
