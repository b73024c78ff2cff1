#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvid {

/// The lesson server's manifest in the format `sha256sum` writes: one line per file, its
/// SHA-256 digest in 64 hex digits, a space, a space or '*', then the file's path. A name is
/// the last part of its path, so "./Deaf_L03_S.swf" and "swfs/x/Deaf_L03_S.swf" both name
/// "Deaf_L03_S.swf". Empty lines are skipped; any other line that does not read so is an error,
/// and so are two different digests for one name. The one reader of manifests: the build turns
/// them into the application's references with it, and the driver reads them with it.
struct LessonManifest {
    /// Lower-case hex digests by file name.
    std::map<std::string, std::string, std::less<>> references;

    /// The manifest in `text`; nothing, with `error` naming the line, when it cannot be read.
    [[nodiscard]] static std::optional<LessonManifest> parse(std::string_view text,
                                                             std::string& error);
    /// How many of its names are lesson files of the catalogue.
    [[nodiscard]] std::size_t catalogueFiles() const;
};

} // namespace orvid
