/*
 * Builds a column of link buttons and connects them to outside addresses. The entries are computed
 * once, in the constructor, from the settings; the script of frame 1 then walks them, finds each
 * button by name and gives it an openAddress handler. The names are put together both in `entries`
 * and in the constructor, and the two must agree, or a button stays without a handler.
 */
#include "navigation/LinksList.h"

#include "navigation/OutsideAddress.h"
#include "platform/timeline/Button.h"

#include <array>

namespace orvid {

namespace {

// What the social-page buttons announce, by button number; they all open the same page.
constexpr std::array<const char*, LinksList::buttonCount + 1> kCaptions = {
    "",
    "Our sibling app in the store",
    "Follow us on our social page",
    "News from the Deaf lessons",
    "Browser extension",
    "Sign language of the week",
    "News from the Blind lessons",
    "Braille tips",
    "News from the Autism lessons",
    "Stories from families",
    "News from the Paralysis lessons",
    "Accessible places",
    "News from the Retardation lessons",
    "Learning games",
    "Events and workshops",
    "Volunteers wanted",
    "Questions and answers",
    "Teachers' corner",
    "Videos of the month",
    "Partners and friends",
    "Share your story",
    "Thank you for learning with us",
};

} // namespace

// Captions start at index 1 of their table, so a button's number indexes it directly and has to
// stay within 1 to buttonCount.
std::vector<LinksList::Entry> LinksList::entries(const AppSettings& s) {
    std::vector<Entry> out;
    auto add = [&](int n, const char* handler, const std::string& address) {
        out.push_back(
            {"web" + std::to_string(n), handler, address, kCaptions[static_cast<std::size_t>(n)]});
    };
    add(1, "web1Fun", s.siblingAppStoreUrl);
    // The numbers 2 to 21 without 4 give the 19 buttons that share one address and one handler
    // name.
    for (int n = 2; n <= buttonCount; ++n) {
        if (n != 4) {
            add(n, "web2Fun", s.socialPageUrl);
        }
    }
    add(4, "web4Fun", s.extensionStoreUrl);
    return out;
}

LinksList::LinksList(const AppSettings& settings) : TimelineClip(1), m_entries(entries(settings)) {
    // No gap follows the last row: 21 * 76 - 12 = 1584, which is where row 21, starting at 1520,
    // ends.
    setSize(listWidth, buttonCount * (rowHeight + rowGap) - rowGap);
    for (int n = 1; n <= buttonCount; ++n) {
        const Rect r{0, (n - 1) * (rowHeight + rowGap), listWidth, rowHeight};
        const bool social = n != 1 && n != 4;
        place("web" + std::to_string(n), 1, 1, [r, n, social] {
            auto b = make<Button>(r);
            b->look().fill = social ? Color::rgb(0x3b5f8f) : Color::rgb(0x23735a);
            b->look().radius = 12;
            b->look().text = kCaptions[static_cast<std::size_t>(n)];
            b->look().textColor = Color::rgb(0xffffff);
            b->look().align = TextAlign::Left;
            return b;
        });
    }
    setScript(1, [this] {
        for (const Entry& e : m_entries) {
            if (auto b = childByName(e.button)) {
                b->on(EventType::Click, e.handler, openAddress(e.address));
            }
        }
    });
}

DisplayObject::Values LinksList::values() const {
    Values v;
    for (const Entry& e : m_entries) {
        v.emplace_back(e.button, e.address);
    }
    return v;
}

} // namespace orvid
