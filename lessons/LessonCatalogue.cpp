/*
 * Holds the fixed lists of categories, general stems and version suffixes and derives the lesson
 * file names from them. baseNames() joins the lists once, forming the numbered names through
 * lessonBaseName(), and contains() searches the result for an exact match. title() works from the
 * text of a name alone, without looking it up, so a name outside the catalogue gets a title too.
 */
#include "lessons/LessonCatalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace orvid {

namespace {

// Lessons are numbered from 1 up to these counts, so the 37 lessons and three general stems, in
// two versions each, give 80 names.
constexpr std::array<LessonCategoryInfo, 5> kCategories{{
    {"Deaf", 11},
    {"Blind", 9},
    {"Autism", 6},
    {"Paralysis", 4},
    {"Retardation", 7},
}};

constexpr std::array<std::string_view, 3> kGeneralStems{"brief", "Advices", "Say_00"};

constexpr std::array<std::string_view, 2> kSuffixes{"_S", "_V"};

} // namespace

std::span<const LessonCategoryInfo> LessonCatalogue::categories() {
    return kCategories;
}

std::span<const std::string_view> LessonCatalogue::generalStems() {
    return kGeneralStems;
}

std::string LessonCatalogue::lessonBaseName(std::string_view category, int lesson,
                                            std::string_view suffix) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", lesson);
    return std::string(category) + "_L" + number + std::string(suffix);
}

const std::vector<std::string>& LessonCatalogue::baseNames() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& c : kCategories) {
            for (int n = 1; n <= c.lessons; ++n) {
                for (auto suffix : kSuffixes) {
                    out.push_back(lessonBaseName(c.name, n, suffix));
                }
            }
        }
        for (auto stem : kGeneralStems) {
            for (auto suffix : kSuffixes) {
                out.push_back(std::string(stem) + std::string(suffix));
            }
        }
        return out;
    }();
    return names;
}

bool LessonCatalogue::contains(std::string_view baseName) {
    const auto& names = baseNames();
    return std::find(names.begin(), names.end(), baseName) != names.end();
}

std::string LessonCatalogue::title(std::string_view baseName) {
    std::string version;
    if (baseName.ends_with("_S")) {
        version = "Sound";
    } else if (baseName.ends_with("_V")) {
        version = "Sign";
    }
    const std::string_view stem = baseName.substr(0, baseName.size() - (version.empty() ? 0 : 2));
    std::string head;
    // A number is read only when something follows "_L". Leading zeros go but the last character
    // stays, so "Deaf_L03" gives Lesson 3 and "00" would still give 0.
    if (auto at = stem.find("_L"); at != std::string_view::npos && at + 2 < stem.size()) {
        std::string_view number = stem.substr(at + 2);
        while (number.size() > 1 && number.front() == '0') {
            number.remove_prefix(1);
        }
        head = std::string(stem.substr(0, at)) + " \u00b7 Lesson " + std::string(number);
    } else if (stem == "brief") {
        head = "Brief";
    } else if (stem == "Say_00") {
        head = "Say";
    } else {
        head = std::string(stem);
    }
    return version.empty() ? head : head + " \u00b7 " + version;
}

} // namespace orvid
