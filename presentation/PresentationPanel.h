#pragma once

#include "platform/timeline/TimelineClip.h"
#include "presentation/ContentVersion.h"

#include <span>
#include <vector>

namespace orvid {

/// The values of a presentation panel: its frame count and whether its item frames carry the
/// close button `closed`.
struct PresentationPanelConfig {
    int frames = 3;
    bool closed = false;
};

/// The place where one item's presentation plays: frame 1 is idle, frames 2..N each show one
/// item's presentation clip. Every frame halts the panel and stops all sound; with a close
/// button, an item frame also arms `closed`, whose click sends the panel back to frame 1.
class PresentationPanel : public TimelineClip {
public:
    /// `clips` are the presentation numbers shown on frames 2, 3, ... (0: none on that frame);
    /// the version chooses the look of the panel and its clips.
    PresentationPanel(PresentationPanelConfig config, std::vector<int> clips,
                      ContentVersion version = ContentVersion::SoundVersion);

    [[nodiscard]] std::string kind() const override { return "PresentationPanel"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] const PresentationPanelConfig& config() const { return m_config; }
    /// The presentation number on a frame (0: none).
    [[nodiscard]] int clipOn(int frame) const;
    void paint(Painter& painter, const Rect& bounds) const override;

private:
    void itemFrameEntered();
    /// Where the clip of an item frame stands, in the panel's coordinates.
    [[nodiscard]] Rect clipArea() const;

    PresentationPanelConfig m_config;
    std::vector<int> m_clips;
    ContentVersion m_version;
};

/// The ten panels: five lengths, each once without and once with the close button.
[[nodiscard]] std::span<const PresentationPanelConfig> presentationPanelTable();

} // namespace orvid
