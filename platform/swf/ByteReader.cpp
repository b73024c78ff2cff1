/*
 * Takes whole bytes, little-endian numbers, strings and bit runs from one span through a shared
 * cursor: a byte position and the count of bits already used in that byte. Byte-wise reads first
 * drop a partly used byte, while bit reads carry on where the last one stopped. A read that would
 * overrun moves the cursor to the end and sets the failure flag, which stays set.
 */
#include "platform/swf/ByteReader.h"

namespace orvid::swf {

std::uint8_t ByteReader::u8() {
    alignBits();
    if (remaining() < 1) {
        m_failed = true;
        m_pos = m_data.size();
        return 0;
    }
    return m_data[m_pos++];
}

std::uint16_t ByteReader::u16() {
    auto b = bytes(2);
    return b.empty() ? 0 : static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ByteReader::u32() {
    auto b = bytes(4);
    return b.empty() ? 0
                     : static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                           (static_cast<std::uint32_t>(b[2]) << 16) |
                           (static_cast<std::uint32_t>(b[3]) << 24);
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t n) {
    alignBits();
    if (n > remaining()) {
        m_failed = true;
        m_pos = m_data.size();
        return {};
    }
    auto out = m_data.subspan(m_pos, n);
    m_pos += n;
    return out;
}

std::string ByteReader::cstring() {
    alignBits();
    for (std::size_t i = m_pos; i < m_data.size(); ++i) {
        if (m_data[i] == 0) {
            std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), i - m_pos);
            m_pos = i + 1;
            return s;
        }
    }
    m_failed = true;
    m_pos = m_data.size();
    return {};
}

std::uint32_t ByteReader::bits(int n) {
    if (n <= 0) {
        return 0;
    }
    // The whole length is checked up front, so the loop below can index the data without a check
    // of its own.
    if (n > 32 || static_cast<std::size_t>(n) > remainingBits()) {
        m_failed = true;
        m_pos = m_data.size();
        m_bitPos = 0;
        return 0;
    }
    // A byte's worth at a time: shapes are long runs of small bit fields.
    std::uint64_t v = 0;
    for (int left = n; left > 0;) {
        const int avail = 8 - m_bitPos;
        const int take = avail < left ? avail : left;
        // With 6 bits of a byte used and n = 5, the first pass takes its 2 low bits and the second
        // the top 3 bits of the next byte.
        const unsigned chunk = (m_data[m_pos] >> (avail - take)) & ((1u << take) - 1);
        v = (v << take) | chunk;
        left -= take;
        m_bitPos += take;
        if (m_bitPos == 8) {
            m_bitPos = 0;
            ++m_pos;
        }
    }
    return static_cast<std::uint32_t>(v);
}

std::int32_t ByteReader::sbits(int n) {
    const std::uint32_t v = bits(n);
    if (n <= 0 || n >= 32) {
        return static_cast<std::int32_t>(v);
    }
    const std::uint32_t sign = 1u << (n - 1);
    // Extends the sign: for n = 4 the bits 1110 read as 14, 14 ^ 8 is 6, and 6 - 8 gives -2.
    return static_cast<std::int32_t>((v ^ sign) - sign);
}

} // namespace orvid::swf
