/*
 * Shows a grid of contact buttons that open map, web, phone and mail addresses, with a short
 * opening animation. entries() builds the list once, in the constructor, and the layout, the
 * handlers, the fade and values() all walk that same list. An entry's position therefore sets both
 * its grid cell and its turn in the fade, and its button name is the key by which the child is
 * found again. The clip plays from frame 1, where handlers are attached, to restFrame, where it
 * halts.
 */
#include "navigation/ContactScreen.h"

#include "navigation/OutsideAddress.h"
#include "platform/timeline/Button.h"

#include <algorithm>
#include <cmath>

namespace orvid {

namespace {

constexpr double kTop = 100, kLeft = 20, kGap = 16, kRowH = 80, kRowGap = 14;
// Two columns, the gap between them and a margin on each side fill the screen width exactly.
constexpr double kColW = (ContactScreen::screenWidth - 2 * kLeft - kGap) / 2;
constexpr Color kButtonFill = Color::rgb(0x2f6f9f);

/// How far the opening animation is on a frame, from 0 to 1, easing out.
double opening(int frame, double delay = 0) {
    // The clamp holds 0 until the delay has passed and 1 after the end. With ten entries the
    // longest delay is 9, so the last button is done at restFrame - 2; a longer list could still
    // be fading when the clip halts.
    const double t = std::clamp((frame - 1 - delay) / (ContactScreen::restFrame - 12.0), 0.0, 1.0);
    // Fast at first, then slowing: halfway in time, 0.5, is already 0.75 of the way.
    return 1 - (1 - t) * (1 - t);
}

} // namespace

// Web addresses open on Click, while the "tel:" and "mailto:" ones open on Release. The button
// names must differ, since later look-ups go by name.
std::vector<ContactScreen::Entry> ContactScreen::entries(const AppSettings& s) {
    const auto click = EventType::Click, release = EventType::Release;
    return {
        {"address", "urlFun", click, s.officeMapUrl, "Our office on the map"},
        {"tele1", "tele1MakeCall", release, "tel:" + s.officePhone1, "Office  " + s.officePhone1},
        {"tele2", "tele2MakeCall", release, "tel:" + s.officePhone2, "Office  " + s.officePhone2},
        {"sales", "salesMakeCall", release, "tel:" + s.salesPhone, "Sales  " + s.salesPhone},
        {"mail1", "SendMail1", release, "mailto:" + s.marketingMail, s.marketingMail},
        {"mail2", "SendMail2", release, "mailto:" + s.salesMail, s.salesMail},
        {"mob", "mobMakeCall", release, "tel:" + s.mobilePhone, "Mobile  " + s.mobilePhone},
        {"project", "projectMakeCall", release, "tel:" + s.projectsPhone,
         "Projects  " + s.projectsPhone},
        {"web", "weburlFun", click, s.makerSiteUrl, "Our web site"},
        {"deaf", "deafurlFun", click, "http://" + s.lessonServerHost + "/nuvisk/",
         "Service for deaf users"},
    };
}

ContactScreen::ContactScreen(const AppSettings& settings)
    : TimelineClip(restFrame), m_entries(entries(settings)) {
    setSize(screenWidth, screenHeight);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        // Fills row by row, two to a row: index 5 lands in column 1, row 2, with its top at 100 +
        // 2 * (80 + 14) = 288.
        const double col = static_cast<double>(i % 2), row = static_cast<double>(i / 2);
        const Rect r{kLeft + col * (kColW + kGap), kTop + row * (kRowH + kRowGap), kColW, kRowH};
        // The rectangle and caption are captured by value, so the factory does not depend on this
        // loop's locals when it runs.
        place(e.button, 1, restFrame, [r, caption = e.caption] {
            auto b = make<Button>(r);
            b->look().fill = kButtonFill;
            b->look().radius = 14;
            b->look().text = caption;
            b->look().textSize = 19;
            b->look().textColor = Color::rgb(0xffffff);
            return b;
        });
    }
    setScript(1, [this] {
        for (const Entry& e : m_entries) {
            if (auto b = childByName(e.button)) {
                b->on(e.acts, e.handler, openAddress(e.address));
            }
        }
    });
    // Halting here leaves the fully opened screen standing.
    setScript(restFrame, [this] { halt(); });
}

DisplayObject::Values ContactScreen::values() const {
    Values v;
    for (const Entry& e : m_entries) {
        v.emplace_back(e.button, e.address);
    }
    return v;
}

void ContactScreen::frameShown(int frame) {
    // The buttons fade in one after another; they take taps all the while.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (auto b = childByName(m_entries[i].button)) {
            // The index serves as the delay in frames: button 3 stays at its starting alpha
            // through frame 4 and brightens from frame 5.
            const double t = opening(frame, static_cast<double>(i));
            // Alpha runs from 90 to 255, so a button is visible before its turn comes and the
            // value fits in a byte; an opening of 0.75 gives 214.
            b->look().fill.a = static_cast<std::uint8_t>(std::lround(90 + 165 * t));
        }
    }
}

void ContactScreen::paint(Painter& painter, const Rect& bounds) const {
    const double t = opening(currentFrame());
    painter.fillRect(bounds, Color::rgb(0xfdfaf3, static_cast<std::uint8_t>(255 * t)), 24);
    // The title starts 40 to the right and slides to the margin as it fades in; at 0.75 it is
    // still 10 off.
    const Rect title{bounds.x + kLeft + 40 * (1 - t), bounds.y + 24, bounds.w - 2 * kLeft, 60};
    painter.text(title, "Call, write or visit us", 34,
                 Color::rgb(0x1f3b57, static_cast<std::uint8_t>(255 * t)), TextAlign::Left, true);
    // The line under the title grows from the left margin to the full inner width at the same
    // pace.
    painter.line(bounds.x + kLeft, bounds.y + 90, bounds.x + kLeft + (bounds.w - 2 * kLeft) * t,
                 bounds.y + 90, Color::rgb(0xd9cfb8), 3);
}

} // namespace orvid
