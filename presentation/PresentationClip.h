#pragma once

#include "platform/timeline/Sound.h"
#include "platform/timeline/TimelineClip.h"
#include "presentation/ContentVersion.h"

#include <optional>
#include <span>

namespace orvid {

/// The values of one presentation: its end frame and, for some, the frame it jumps to at once.
struct PresentationClipConfig {
    int end = 0;
    std::optional<int> jump;
};

/// One item's presentation: an animation with its sound, placed on an item frame of a panel.
/// It starts with its sound, jumps from frame 1 to its jump target when it has one, and on
/// its end frame sends its parent panel to frame 1, halted.
class PresentationClip : public TimelineClip {
public:
    /// The clip of that number (1-based) in presentationClipTable(); the version and the item
    /// it presents (its title; 0 for none) only choose how it looks. A number outside the
    /// table is taken as the nearest one in it.
    explicit PresentationClip(int number, ContentVersion version = ContentVersion::SoundVersion,
                              int item = 0);

    [[nodiscard]] std::string kind() const override { return "PresentationClip"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] int number() const { return m_number; }
    /// What the user reads on it: the item and the version ("Item 7 · Sign").
    [[nodiscard]] std::string title() const;
    /// Whether its sound still plays; a sound presentation whose sound was stopped shows it.
    [[nodiscard]] bool heard() const;
    [[nodiscard]] const PresentationClipConfig& config() const { return m_config; }
    void paint(Painter& painter, const Rect& bounds) const override;

    /// The sound of the clip of that number (made once, then shared).
    [[nodiscard]] static Sound soundOf(int number);
    /// The name its sound is played under.
    [[nodiscard]] static std::string soundName(int number);

private:
    int m_number;
    PresentationClipConfig m_config;
    ContentVersion m_version;
    int m_item;
};

/// Every presentation of the application, numbered from 1 in this order: those that play
/// straight through, then those with a jump target.
[[nodiscard]] std::span<const PresentationClipConfig> presentationClipTable();

} // namespace orvid
