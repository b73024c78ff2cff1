#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvid::swf {

/// The container of a movie opened: its 8-byte header read and the rest inflated when the
/// form is compressed. Move-only: `body` points into `storage` or into the input.
struct SwfContainer {
    SwfForm form = SwfForm::Plain;
    int version = 0;
    std::uint32_t fileLength = 0;
    /// The bytes after the 8-byte header, exactly fileLength - 8 of them.
    std::span<const std::uint8_t> body;
    std::vector<std::uint8_t> storage;

    SwfContainer() = default;
    SwfContainer(SwfContainer&&) = default;
    SwfContainer& operator=(SwfContainer&&) = default;
    SwfContainer(const SwfContainer&) = delete;
    SwfContainer& operator=(const SwfContainer&) = delete;

    /// Opens `input` (which must outlive the result for the plain form); nothing when the
    /// signature is unknown, the declared length is past the data or the caps, or the
    /// compressed stream is broken or ends early.
    [[nodiscard]] static std::optional<SwfContainer> open(std::span<const std::uint8_t> input,
                                                          const SwfLimits& limits = {});
};

/// Inflates a zlib stream until `expected` bytes came out; nothing when it ends early or breaks.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> inflateZlib(std::span<const std::uint8_t> in,
                                                                   std::size_t expected);
/// Decodes raw LZMA1 data with its 5 property bytes until `expected` bytes came out.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
inflateLzma(std::span<const std::uint8_t> props, std::span<const std::uint8_t> in,
            std::size_t expected);

} // namespace orvid::swf
