#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvid {

struct AppSettings;

/// Whether stored bytes are exactly the lesson file that the lesson server serves: the SHA-256
/// digest of the whole content must equal the reference of that file. A file without a
/// reference, or larger than any movie can be, never passes.
class LessonIntegrityCheck {
public:
    using Digest = std::array<std::uint8_t, 32>;

    /// The largest lesson file there can be: the largest movie the reader takes, whose
    /// container states its length in 32 bits. A larger file or download never passes.
    static constexpr std::uint64_t maxFileBytes = 0xFFFFFFFFu;

    /// A SHA-256 digest made piece by piece, as the bytes arrive.
    class Sha256 {
    public:
        Sha256();
        ~Sha256();
        Sha256(const Sha256&) = delete;
        Sha256& operator=(const Sha256&) = delete;
        void update(std::span<const std::uint8_t> piece);
        /// The digest of every piece so far (nothing if the digest library failed); once.
        [[nodiscard]] std::optional<Digest> finish();

    private:
        struct Context;
        std::unique_ptr<Context> m_ctx;
        bool m_failed = false;
    };

    /// Checks the content against a reference digest (64 hex digits, either case).
    [[nodiscard]] static bool passes(std::span<const std::uint8_t> content,
                                     const std::optional<std::string>& reference);
    /// Checks the content against the settings' reference for that file name.
    [[nodiscard]] static bool passes(std::span<const std::uint8_t> content,
                                     std::string_view fileName, const AppSettings& settings);
    /// Whether a digest is the reference (64 hex digits, either case).
    [[nodiscard]] static bool matches(const std::optional<Digest>& digest,
                                      const std::optional<std::string>& reference);
    /// The SHA-256 digest of the content (nothing if the digest library fails).
    [[nodiscard]] static std::optional<Digest> sha256(std::span<const std::uint8_t> content);
    /// The digest as 64 lower-case hex digits ("" if it fails).
    [[nodiscard]] static std::string sha256Hex(std::span<const std::uint8_t> content);
};

} // namespace orvid
