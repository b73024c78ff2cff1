/*
 * Turns manifest text into a map from bare file name to lower-case digest. parse() cuts the text
 * into lines and passes each non-empty one to readLine(), which checks the fixed columns, undoes
 * escapes and strips folders. The first bad line ends the parse with no manifest at all, so a
 * caller never gets a partial map.
 */
#include "lessons/LessonManifest.h"

#include "lessons/LessonCatalogue.h"

#include <cctype>

namespace orvid {

namespace {

/// The name of an escaped line (sha256sum marks a name holding '\' or a line break so).
std::optional<std::string> unescape(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            out += name[i];
        } else if (i + 1 < name.size() && (name[i + 1] == '\\' || name[i + 1] == 'n')) {
            // The increment consumes the character after the backslash, so an escaped backslash
            // followed by 'n' stays a backslash and an 'n' rather than becoming a line break.
            out += name[++i] == 'n' ? '\n' : '\\';
        } else {
            // A backslash at the very end, or before another character, makes the whole line
            // unreadable.
            return std::nullopt;
        }
    }
    return out;
}

/// Reads one line into a name and its digest; nothing when the line is no manifest line.
std::optional<std::pair<std::string, std::string>> readLine(std::string_view line) {
    // The marker stands before the digest; removing it puts the columns of an escaped line where
    // those of a plain one are.
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped) {
        line.remove_prefix(1);
    }
    // 64 digits, two separators and at least one name character make 67. The size test comes first
    // because it guards the two index reads.
    if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) {
        return std::nullopt;
    }
    std::string digest;
    for (char c : line.substr(0, 64)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        // One case for all digests lets parse() compare repeated entries as plain strings.
        digest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::optional<std::string> path(line.substr(66));
    if (escaped) {
        path = unescape(*path);
    }
    if (!path) {
        return std::nullopt;
    }
    // Folders are cut after unescaping, so the name is the real one. A path ending in '/' leaves
    // it empty and is refused below.
    std::string name = path->substr(path->rfind('/') + 1); // npos + 1 is 0
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    return std::make_pair(std::move(name), std::move(digest));
}

} // namespace

std::optional<LessonManifest> LessonManifest::parse(std::string_view text, std::string& error) {
    LessonManifest m;
    // The count advances on skipped empty lines too, so the number in an error is the line's place
    // in the text.
    for (int number = 1; !text.empty(); ++number) {
        const auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a line break empties the text, which ends the loop.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        auto entry = readLine(line);
        if (!entry) {
            error = "line " + std::to_string(number) + " is not \"<64 hex digits>  <file>\"";
            return std::nullopt;
        }
        // emplace keeps an existing entry, so a file listed twice, even under different folders,
        // is accepted as long as both digests agree.
        auto [it, added] = m.references.emplace(entry->first, entry->second);
        if (!added && it->second != entry->second) {
            error = "line " + std::to_string(number) + " gives " + entry->first +
                    " a second, different digest";
            return std::nullopt;
        }
    }
    return m;
}

std::size_t LessonManifest::catalogueFiles() const {
    std::size_t n = 0;
    for (const auto& base : LessonCatalogue::baseNames()) {
        n += references.count(base + ".swf");
    }
    return n;
}

} // namespace orvid
