#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

namespace orvid::swf {

/// Bytes of the heap that are written before they are read, so that no pass zero-fills them
/// first (an inflated movie is hundreds of megabytes). Move-only.
class ByteBuffer {
public:
    ByteBuffer() = default;
    /// `size` bytes of undefined value; empty when the memory is not there.
    explicit ByteBuffer(std::size_t size);

    [[nodiscard]] std::uint8_t* data() { return m_bytes.get(); }
    [[nodiscard]] const std::uint8_t* data() const { return m_bytes.get(); }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    /// Grows or shrinks to `size`, keeping the bytes both sizes hold (large blocks move by
    /// remapping, not copying); false, and nothing changed, when the memory is not there.
    bool resize(std::size_t size);
    operator std::span<const std::uint8_t>() const { return {data(), size()}; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> m_bytes;
    std::size_t m_size = 0;
};

/// The container of a movie opened: its 8-byte header read and the rest inflated when the
/// form is compressed. Move-only: `body` points into `storage` or into the input.
struct SwfContainer {
    SwfForm form = SwfForm::Plain;
    int version = 0;
    std::uint32_t fileLength = 0;
    /// The bytes after the 8-byte header, exactly fileLength - 8 of them.
    std::span<const std::uint8_t> body;
    ByteBuffer storage;

    SwfContainer() = default;
    SwfContainer(SwfContainer&&) = default;
    SwfContainer& operator=(SwfContainer&&) = default;
    SwfContainer(const SwfContainer&) = delete;
    SwfContainer& operator=(const SwfContainer&) = delete;

    /// Opens `input` (which must outlive the result for the plain form); nothing when the
    /// signature is unknown, the declared length is past the data (plain) or past the caps
    /// (compressed), or the compressed stream is broken, cut, longer than declared or fails
    /// its check.
    [[nodiscard]] static std::optional<SwfContainer> open(std::span<const std::uint8_t> input,
                                                          const SwfLimits& limits = {});
};

/// Inflates a zlib stream of exactly `expected` bytes that ends with its valid checksum;
/// nothing when it breaks, ends early, runs on past `expected` or fails the check.
[[nodiscard]] std::optional<ByteBuffer> inflateZlib(std::span<const std::uint8_t> in,
                                                    std::size_t expected);
/// Decodes raw LZMA1 data with its 5 property bytes into exactly `expected` bytes; nothing
/// when it breaks, ends early, or its coder does not finish cleanly there (with or without
/// an end marker).
[[nodiscard]] std::optional<ByteBuffer> inflateLzma(std::span<const std::uint8_t> props,
                                                    std::span<const std::uint8_t> in,
                                                    std::size_t expected);

} // namespace orvid::swf
