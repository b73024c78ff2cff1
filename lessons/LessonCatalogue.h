#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

/// A lesson category and how many numbered lessons it has.
struct LessonCategoryInfo {
    std::string_view name;
    int lessons;
};

/// The lesson files that exist: for each lesson of each category a sound (`_S`) and a sign
/// (`_V`) version, and the two versions of the general files. Fixed when the program is built.
class LessonCatalogue {
public:
    /// The five categories with their lesson counts.
    [[nodiscard]] static std::span<const LessonCategoryInfo> categories();
    /// The stems of the general lesson files, which belong to no category.
    [[nodiscard]] static std::span<const std::string_view> generalStems();
    /// Every base name ("Deaf_L03_S", "brief_V", ...): the lessons first, then the general files.
    [[nodiscard]] static const std::vector<std::string>& baseNames();
    /// Whether the catalogue has that base name.
    [[nodiscard]] static bool contains(std::string_view baseName);
    /// The base name of a lesson: category, two-digit number and version suffix ("_S" or "_V").
    [[nodiscard]] static std::string lessonBaseName(std::string_view category, int lesson,
                                                    std::string_view suffix);
    /// A title for people: "Deaf · Lesson 3 · Sound", "Brief · Sign".
    [[nodiscard]] static std::string title(std::string_view baseName);
};

} // namespace orvid
