#pragma once

#include "platform/timeline/Event.h"
#include "platform/timeline/TimelineClip.h"
#include "settings/AppSettings.h"

#include <string>
#include <vector>

namespace orvid {

/// The maker's contact details: ten buttons that hand telephone, mail and web addresses to the
/// system. The clip plays its opening animation once, from frame 1 to frame 34, where it
/// halts; the buttons act from frame 1 on.
class ContactScreen : public TimelineClip {
public:
    static constexpr int restFrame = 34;
    static constexpr double screenWidth = 584;
    static constexpr double screenHeight = 580;

    /// One button: its name, the handler's name, the event it acts on, and what it opens.
    struct Entry {
        std::string button;
        std::string handler;
        EventType acts;
        std::string address;
        std::string caption;
    };

    explicit ContactScreen(const AppSettings& settings);

    /// The ten buttons in the order they are registered, with the addresses built from
    /// `settings`.
    [[nodiscard]] static std::vector<Entry> entries(const AppSettings& settings);

    [[nodiscard]] std::string kind() const override { return "ContactScreen"; }
    [[nodiscard]] Values values() const override;

    void paint(Painter& painter, const Rect& bounds) const override;

protected:
    void frameShown(int frame) override;

private:
    std::vector<Entry> m_entries;
};

} // namespace orvid
