#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvid {

/// The driver's command line: the only place where settings are taken at run time.
struct DriverOptions {
    /// The folder that device paths map into ("": the default folder).
    std::string deviceRoot;
    std::optional<std::string> lessonServerHost;
    std::optional<std::string> probeHost;
    /// A manifest of reference digests in sha256sum format.
    std::optional<std::string> integrityManifest;
    /// Drive this Say movie instead of the application.
    std::optional<std::string> say;
    /// Show this one movie file alone instead of the application.
    std::optional<std::string> movie;
    bool help = false;

    /// Parses "--name VALUE" and "--name=VALUE" options; nothing (and `error` set) for an
    /// unknown option, a missing value or a stray argument.
    [[nodiscard]] static std::optional<DriverOptions> parse(const std::vector<std::string>& args,
                                                            std::string& error);
    /// The usage text.
    [[nodiscard]] static std::string usage();
};

} // namespace orvid
