#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvid::swf {

/// Reads little-endian fields and MSB-first bit fields from a byte span. Reading past the end
/// yields zeros and marks the reader failed, so a parser checks once after a group of fields.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    /// Whether a read went past the end.
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] std::size_t position() const { return m_pos; }
    [[nodiscard]] std::size_t remaining() const { return m_data.size() - m_pos; }
    [[nodiscard]] bool atEnd() const { return m_pos >= m_data.size(); }

    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    /// The next `n` bytes (empty and failed when fewer remain).
    std::span<const std::uint8_t> bytes(std::size_t n);
    void skip(std::size_t n) { (void)bytes(n); }
    /// A zero-terminated string; failed when no terminator comes before the end.
    std::string cstring();

    /// `n` (0..32) bits as an unsigned number, most significant first.
    std::uint32_t bits(int n);
    /// `n` (0..32) bits as a two's-complement number.
    std::int32_t sbits(int n);
    /// Drops the rest of a partly read byte.
    void alignBits() {
        if (m_bitPos != 0) {
            m_bitPos = 0;
            ++m_pos;
        }
    }
    /// Bits left, counting from the current bit position.
    [[nodiscard]] std::size_t remainingBits() const {
        return remaining() * 8 - static_cast<std::size_t>(m_bitPos);
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    int m_bitPos = 0; // bits already taken from m_data[m_pos]
    bool m_failed = false;
};

} // namespace orvid::swf
