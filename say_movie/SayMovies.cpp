/*
 * Serves the movie names, titles and clips from one fixed table of names and stop frames. A row's
 * position counts too: makeSayMovie passes it on as the picture variant, so inserting or
 * reordering rows changes the pictures of the movies that shift.
 */
#include "say_movie/SayMovies.h"

#include "say_movie/SayMovie.h"

#include <array>

namespace orvid {

namespace {

// The numbers skip 14, 17 and 20, so an index cannot be worked out from a name: Say_15_S has index
// 13. Keep the array size equal to the rows, as a larger one adds entries with empty names.
constexpr std::array<SayMovieEntry, 19> table{{
    {"Say_01_S", 450}, {"Say_02_S", 445}, {"Say_03_S", 255}, {"Say_04_S", 235}, {"Say_05_S", 240},
    {"Say_06_S", 215}, {"Say_07_S", 250}, {"Say_08_S", 200}, {"Say_09_S", 335}, {"Say_10_S", 220},
    {"Say_11_S", 230}, {"Say_12_S", 205}, {"Say_13_S", 225}, {"Say_15_S", 305}, {"Say_16_S", 460},
    {"Say_18_S", 525}, {"Say_19_S", 385}, {"Say_21_S", 345}, {"Say_22_S", 415},
}};

} // namespace

std::span<const SayMovieEntry> sayMovieTable() {
    return table;
}

std::vector<std::string> sayMovieNames() {
    std::vector<std::string> names;
    names.reserve(table.size());
    for (const auto& e : table) {
        names.emplace_back(e.name);
    }
    return names;
}

std::string sayMovieTitle(std::string_view name) {
    // "Say_07_S": the number between the underscores, without its leading zero.
    const auto first = name.find('_'), second = name.find('_', first + 1);
    // Without any underscore, first + 1 wraps to 0 and the second search fails too, so the name
    // comes back unchanged.
    if (first == std::string_view::npos || second == std::string_view::npos) {
        return std::string(name);
    }
    std::string_view number = name.substr(first + 1, second - first - 1);
    // Stops at one character, so "00" would become "0" and not an empty number.
    while (number.size() > 1 && number.front() == '0') {
        number.remove_prefix(1);
    }
    return "Say movie " + std::string(number);
}

std::shared_ptr<TimelineClip> makeSayMovie(std::string_view name, double width, double height) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].name == name) {
            return make<SayMovie>(std::string(name), table[i].stopFrame, static_cast<int>(i),
                                  sayMovieTitle(name), width, height);
        }
    }
    return nullptr;
}

} // namespace orvid
