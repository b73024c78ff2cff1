/*
 * Keeps every screen in one static table and answers lookups on it: a whole entry by label, a
 * colour or a readable name by category. The table is built on the first call of screenTable and
 * handed out by const reference from then on, so all callers share the same rows. Screens refer to
 * each other by label text in their menu, back and tile lists, and nothing here checks that a
 * target exists. Renaming a label therefore means changing every row that points to it, and other
 * code that matches on it, such as the label array of sayMoviesOn.
 */
#include "app/layout/ScreenTable.h"

#include <algorithm>

namespace orvid {

// The screens, their frames and the navigation controls on each. The routes:
// - main offers brief, lessons and Contact_US, and the exit button;
// - lessons shows the five categories as large tiles (back buttons without reset) and leads
//   back to main;
// - each category screen lists its lessons, topics, Say and Advices screens (menu buttons with
//   3 parent steps in its scroll list, those with 1 step in the side area) and, at the end of
//   the list, the next category; it leads back to lessons;
// - lesson screens lead back to their category and to their topic; topic, Say and Advices
//   screens lead back to their category; home buttons lead to main from every screen below
//   a category;
// - Contact_US holds the list whose content is the links list.
// The frames follow the scripted frames in order; the last two arrival frames (151, 153)
// carry no label.
const std::vector<ScreenEntry>& screenTable() {
    using enum ScreenCategory;
    using enum HomeSlot;
    // clang-format off
    // label, frame, title, category, menu buttons, list, back buttons, tiles, home, exit
    static const std::vector<ScreenEntry> table{
        {"main", 1, "Welcome", None, {"brief", "lessons", "Contact_US"},
         "", {}, {}, Absent, true},
        {"brief", 3, "Brief", None, {},
         "", {{"main", false}}, {}, Absent, false},
        {"lessons", 5, "Lessons", None, {},
         "", {{"main", true}},
         {{"Deaf", false}, {"Blind", false}, {"Autism", false}, {"Paralysis", false},
          {"Retardation", false}},
         Absent, false},
        {"Contact_US", 7, "Contact us", None, {},
         "LinksScroll", {{"main", false}}, {}, Absent, false},
        {"Deaf", 9, "Deaf", Deaf, {"Deaf_L01", "Deaf_L02", "Deaf_L03", "Deaf_L04", "Deaf_L05",
          "Deaf_L06", "Deaf_L07", "Deaf_L08", "Deaf_L09", "Deaf_L10", "Deaf_L11", "Deaf_T01",
          "Deaf_T02", "Deaf_T03", "Deaf_T04", "DeafSay", "DeafAdvices", "Blind"},
         "DeafList", {{"lessons", true}}, {}, Resetting, false},
        {"Deaf_L01", 11, "Lesson 1", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T01", true}}, {}, Plain, false},
        {"Deaf_L02", 13, "Lesson 2", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T01", true}}, {}, Plain, false},
        {"Deaf_L03", 15, "Lesson 3", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T01", true}}, {}, Plain, false},
        {"Deaf_L04", 17, "Lesson 4", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T02", false}}, {}, Plain, false},
        {"Deaf_L05", 19, "Lesson 5", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T02", false}}, {}, Plain, false},
        {"Deaf_L06", 21, "Lesson 6", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T02", false}}, {}, Plain, false},
        {"Deaf_L07", 23, "Lesson 7", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T03", false}}, {}, Plain, false},
        {"Deaf_L08", 25, "Lesson 8", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T03", false}}, {}, Plain, false},
        {"Deaf_L09", 27, "Lesson 9", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T03", false}}, {}, Plain, false},
        {"Deaf_L10", 29, "Lesson 10", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T04", false}}, {}, Plain, false},
        {"Deaf_L11", 31, "Lesson 11", Deaf, {},
         "", {{"Deaf", false}, {"Deaf_T04", false}}, {}, Plain, false},
        {"Deaf_T01", 33, "Topic 1", Deaf, {},
         "", {{"Deaf", true}}, {}, Resetting, false},
        {"Deaf_T02", 35, "Topic 2", Deaf, {},
         "", {{"Deaf", true}}, {}, Resetting, false},
        {"Deaf_T03", 37, "Topic 3", Deaf, {},
         "", {{"Deaf", true}}, {}, Resetting, false},
        {"Deaf_T04", 39, "Topic 4", Deaf, {},
         "", {{"Deaf", true}}, {}, Resetting, false},
        {"DeafSay", 41, "Say", Deaf, {},
         "", {{"Deaf", true}}, {}, Resetting, false},
        {"DeafAdvices", 43, "Advices", Deaf, {},
         "", {{"Deaf", true}}, {}, Resetting, false},
        {"Blind", 45, "Blind", Blind, {"Blind_L01", "Blind_L02", "Blind_L03", "Blind_L04",
          "Blind_L05", "Blind_L06", "Blind_L07", "Blind_L08", "Blind_L09", "Blind_T01", "BlindSay",
          "BlindAdvices", "Autism"},
         "BlindList", {{"lessons", true}}, {}, Resetting, false},
        {"Blind_L01", 47, "Lesson 1", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L02", 49, "Lesson 2", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L03", 51, "Lesson 3", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L04", 53, "Lesson 4", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L05", 55, "Lesson 5", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L06", 57, "Lesson 6", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L07", 59, "Lesson 7", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L08", 61, "Lesson 8", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_L09", 63, "Lesson 9", Blind, {},
         "", {{"Blind", false}, {"Blind_T01", false}}, {}, Plain, false},
        {"Blind_T01", 65, "Topic 1", Blind, {},
         "", {{"Blind", true}}, {}, Resetting, false},
        {"BlindSay", 67, "Say", Blind, {},
         "", {{"Blind", true}}, {}, Resetting, false},
        {"BlindAdvices", 69, "Advices", Blind, {},
         "", {{"Blind", true}}, {}, Resetting, false},
        {"Autism", 71, "Autism", Autism, {"Autism_L01", "Autism_L02", "Autism_L03", "Autism_L04",
          "Autism_L05", "Autism_L06", "Autism_T01", "AutismSay", "AutismAdvices", "Paralysis"},
         "AutismList", {{"lessons", true}}, {}, Resetting, false},
        {"Autism_L01", 73, "Lesson 1", Autism, {},
         "", {{"Autism", false}, {"Autism_T01", false}}, {}, Plain, false},
        {"Autism_L02", 75, "Lesson 2", Autism, {},
         "", {{"Autism", false}, {"Autism_T01", false}}, {}, Plain, false},
        {"Autism_L03", 77, "Lesson 3", Autism, {},
         "", {{"Autism", false}, {"Autism_T01", false}}, {}, Plain, false},
        {"Autism_L04", 79, "Lesson 4", Autism, {},
         "", {{"Autism", false}, {"Autism_T01", false}}, {}, Plain, false},
        {"Autism_L05", 81, "Lesson 5", Autism, {},
         "", {{"Autism", false}, {"Autism_T01", false}}, {}, Plain, false},
        {"Autism_L06", 83, "Lesson 6", Autism, {},
         "", {{"Autism", false}, {"Autism_T01", false}}, {}, Plain, false},
        {"Autism_T01", 85, "Topic 1", Autism, {},
         "", {{"Autism", true}}, {}, Resetting, false},
        {"AutismSay", 87, "Say", Autism, {},
         "", {{"Autism", true}}, {}, Resetting, false},
        {"AutismAdvices", 89, "Advices", Autism, {},
         "", {{"Autism", true}}, {}, Resetting, false},
        {"Paralysis", 91, "Paralysis", Paralysis, {"Paralysis_L01", "Paralysis_L02",
          "Paralysis_L03", "Paralysis_L04", "Paralysis_T01", "ParalysisSay", "ParalysisAdvices",
          "Retardation"},
         "ParalysisList", {{"lessons", true}}, {}, Resetting, false},
        {"Paralysis_L01", 93, "Lesson 1", Paralysis, {},
         "", {{"Paralysis", false}, {"Paralysis_T01", false}}, {}, Plain, false},
        {"Paralysis_L02", 95, "Lesson 2", Paralysis, {},
         "", {{"Paralysis", false}, {"Paralysis_T01", false}}, {}, Plain, false},
        {"Paralysis_L03", 97, "Lesson 3", Paralysis, {},
         "", {{"Paralysis", false}, {"Paralysis_T01", false}}, {}, Plain, false},
        {"Paralysis_L04", 99, "Lesson 4", Paralysis, {},
         "", {{"Paralysis", false}, {"Paralysis_T01", false}}, {}, Plain, false},
        {"Paralysis_T01", 101, "Topic 1", Paralysis, {},
         "", {{"Paralysis", true}}, {}, Resetting, false},
        {"ParalysisSay", 103, "Say", Paralysis, {},
         "", {{"Paralysis", true}}, {}, Resetting, false},
        {"ParalysisAdvices", 105, "Advices", Paralysis, {},
         "", {{"Paralysis", true}}, {}, Resetting, false},
        {"Retardation", 111, "Retardation", Retardation, {"Retardation_L01", "Retardation_L02",
          "Retardation_L03", "Retardation_L04", "Retardation_L05", "Retardation_L06",
          "Retardation_L07", "Retardation_T01", "RetardationSay", "RetardationAdvices", "Deaf"},
         "RetardationList", {{"lessons", true}}, {}, Resetting, false},
        {"Retardation_L01", 113, "Lesson 1", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_L02", 115, "Lesson 2", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_L03", 117, "Lesson 3", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_L04", 119, "Lesson 4", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_L05", 124, "Lesson 5", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_L06", 126, "Lesson 6", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_L07", 128, "Lesson 7", Retardation, {},
         "", {{"Retardation", false}, {"Retardation_T01", false}}, {}, Plain, false},
        {"Retardation_T01", 130, "Topic 1", Retardation, {},
         "", {{"Retardation", true}}, {}, Resetting, false},
        {"RetardationSay", 132, "Say", Retardation, {},
         "", {{"Retardation", true}}, {}, Resetting, false},
        {"RetardationAdvices", 149, "Advices", Retardation, {},
         "", {{"Retardation", true}}, {}, Resetting, false},
    };
    // clang-format on
    return table;
}

// Scans the rows in order and returns the first whose label matches exactly, case included: `Deaf`
// finds the category screen and not `DeafSay`, while `deaf` finds nothing. The search goes by
// label because titles repeat; "Lesson 1" is the title of a screen in all five categories. Labels
// must stay unique, since a second row with the same label would never be found here, although
// layOutScreens would still lay it out. An empty label gives null, as no row has one.
const ScreenEntry* findScreen(std::string_view label) {
    // This has to stay a reference. A plain `auto` would copy the vector, and the pointer returned
    // below would then point into a copy destroyed on return.
    const auto& t = screenTable();
    auto it = std::find_if(t.begin(), t.end(), [&](const auto& e) { return e.label == label; });
    // The end test must come first, because dereferencing the end iterator is undefined. The
    // pointer refers to the row inside the static table, so the caller must not delete it, and it
    // stays valid until static objects are destroyed at exit. The frame has to be read from that
    // row and not worked out from its position: rows 0 to 52 follow 2 * row + 1, but row 53,
    // `Retardation`, is on frame 111 and not 107.
    return it == t.end() ? nullptr : &*it;
}

// Maps each category to one fixed colour, with a neutral one for screens outside the categories.
// ScreenBackdrop draws white text straight on the colour it is given and also mixes its page tint
// and band edge from it, so a change here can affect both legibility and the look of the whole
// page.
Color categoryColour(ScreenCategory category) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a category is added. Without a case of its own, a new category would take the
    // neutral colour.
    switch (category) {
    // Deep enough that white text on them reads at 5:1 and more.
    case ScreenCategory::Deaf:
        return Color::rgb(0x16698A);
    case ScreenCategory::Blind:
        return Color::rgb(0x6A4C9C);
    case ScreenCategory::Autism:
        // The tightest of the five for contrast: about 5.4:1 against white by the WCAG formula, so
        // even a slightly lighter shade can drop below the 5:1 stated above.
        return Color::rgb(0xA8520C);
    case ScreenCategory::Paralysis:
        return Color::rgb(0x23734A);
    case ScreenCategory::Retardation:
        return Color::rgb(0xA62B5E);
    case ScreenCategory::None:
        break;
    }
    // Reached for None and for a value outside the enumerators. At about 9:1 against white it also
    // meets the contrast rule of the category colours.
    return Color::rgb(0x34495E);
}

// Returns views of string literals, which last for the whole program, so the result can be stored
// without copying. The texts equal both the label and the title of each category's own screen in
// the table. That match matters to a ScreenBackdrop given this name and that title: it draws equal
// texts as one line, so changing the spelling in only one place would make the category screen
// show two.
std::string_view categoryName(ScreenCategory category) {
    switch (category) {
    case ScreenCategory::Deaf:
        return "Deaf";
    case ScreenCategory::Blind:
        return "Blind";
    case ScreenCategory::Autism:
        return "Autism";
    case ScreenCategory::Paralysis:
        return "Paralysis";
    case ScreenCategory::Retardation:
        return "Retardation";
    // None leaves the switch to share the final return, which also keeps the function from running
    // off its end on a value outside the enumerators.
    case ScreenCategory::None:
        break;
    }
    // Empty rather than a placeholder word, because ScreenBackdrop takes an empty category as the
    // sign to draw the title alone, centred in the full height of the band.
    return "";
}

} // namespace orvid
