#pragma once

#include "platform/swf/SwfCharacters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvid::swf {

/// Writes little-endian fields and MSB-first bit fields, the mirror of ByteReader: a byte field
/// first closes a partly written byte.
class BitWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    void bits(std::uint32_t v, int n);
    void sbits(std::int32_t v, int n) { bits(static_cast<std::uint32_t>(v), n); }
    void align();
    void u8(std::uint32_t v);
    void u16(std::uint32_t v);
    void u32(std::uint32_t v);
    void bytes(const Bytes& b);
    /// A zero-terminated string.
    void string(const std::string& s);
    /// Overwrites a 16- or 32-bit field written earlier at `at`.
    void patch16(std::size_t at, std::uint32_t v);
    void patch32(std::size_t at, std::uint32_t v);
    /// Bytes written so far (a partly written byte not counted).
    [[nodiscard]] std::size_t size() const { return m_out.size(); }
    /// The bytes, with a partly written byte closed.
    Bytes& finish() {
        align();
        return m_out;
    }

    void rect(const SwfRect& r);
    void rgb(const Rgba& c);
    void rgba(const Rgba& c);
    void matrix(const Matrix& m);
    void colorTransform(const ColorTransform& cx, bool alpha);

    /// Bits that an unsigned or a two's-complement field needs for `v`.
    static int unsignedBits(std::uint64_t v);
    static int signedBits(std::int64_t v);

private:
    Bytes m_out;
    std::uint8_t m_acc = 0;
    int m_count = 0;
};

} // namespace orvid::swf
