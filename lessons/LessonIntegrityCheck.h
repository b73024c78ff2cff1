#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvid {

struct AppSettings;

/// Whether stored bytes are exactly the lesson file that the lesson server serves: the SHA-256
/// digest of the whole content must equal the reference of that file. A file without a
/// reference never passes.
class LessonIntegrityCheck {
public:
    using Digest = std::array<std::uint8_t, 32>;

    /// Checks the content against a reference digest (64 hex digits, either case).
    [[nodiscard]] static bool passes(std::span<const std::uint8_t> content,
                                     const std::optional<std::string>& reference);
    /// Checks the content against the settings' reference for that file name.
    [[nodiscard]] static bool passes(std::span<const std::uint8_t> content,
                                     std::string_view fileName, const AppSettings& settings);
    /// The SHA-256 digest of the content (nothing if the digest library fails).
    [[nodiscard]] static std::optional<Digest> sha256(std::span<const std::uint8_t> content);
    /// The digest as 64 lower-case hex digits ("" if it fails).
    [[nodiscard]] static std::string sha256Hex(std::span<const std::uint8_t> content);
};

} // namespace orvid
