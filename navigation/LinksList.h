#pragma once

#include "platform/timeline/TimelineClip.h"
#include "settings/AppSettings.h"

#include <string>
#include <vector>

namespace orvid {

/// A column of 21 link buttons, `web1` to `web21`, that hand outside pages to the system: the
/// sibling application's store page, the maker's social-network page (19 of them) and a
/// browser-extension store page. Made to be the scrolled content of a scroll list.
class LinksList : public TimelineClip {
public:
    static constexpr int buttonCount = 21;
    static constexpr double listWidth = 560;
    static constexpr double rowHeight = 64;
    static constexpr double rowGap = 12;

    /// One button: its name, the handler's name, what it opens and its caption.
    struct Entry {
        std::string button;
        std::string handler;
        std::string address;
        std::string caption;
    };

    explicit LinksList(const AppSettings& settings);

    /// The 21 buttons in the order they are registered (`web4` last).
    [[nodiscard]] static std::vector<Entry> entries(const AppSettings& settings);

    [[nodiscard]] std::string kind() const override { return "LinksList"; }
    [[nodiscard]] Values values() const override;

private:
    std::vector<Entry> m_entries;
};

} // namespace orvid
