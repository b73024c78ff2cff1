/*
 * Packs numbers and movie records into a growing byte vector. Bit fields gather in a one-byte
 * accumulator that spills into the vector at eight bits, while byte fields align first and so
 * start on a whole byte. The record writers measure their values, store the widest width in a
 * small prefix, then write every value at that width. A length known only later is written as a
 * placeholder and patched by offset.
 */
#include "platform/swf/SwfBitWriter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace orvid::swf {

// Takes the low `n` bits of `v`, highest first, and ignores the rest, so a negative value cast to
// unsigned keeps its sign bit. `n` may be 0, which writes nothing, and must not exceed 32.
void BitWriter::bits(std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
        m_acc = static_cast<std::uint8_t>((m_acc << 1) | ((v >> i) & 1));
        if (++m_count == 8) {
            m_out.push_back(m_acc);
            m_acc = 0;
            m_count = 0;
        }
    }
}

void BitWriter::align() {
    if (m_count != 0) {
        // Pending bits sit at the low end of the accumulator, so they move up and zeros fill the
        // rest: 101 becomes 0xA0.
        m_out.push_back(static_cast<std::uint8_t>(m_acc << (8 - m_count)));
        m_acc = 0;
        m_count = 0;
    }
}

void BitWriter::u8(std::uint32_t v) {
    align();
    m_out.push_back(static_cast<std::uint8_t>(v));
}

void BitWriter::u16(std::uint32_t v) {
    u8(v);
    u8(v >> 8);
}

void BitWriter::u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
}

void BitWriter::bytes(const Bytes& b) {
    align();
    m_out.insert(m_out.end(), b.begin(), b.end());
}

void BitWriter::string(const std::string& s) {
    align();
    m_out.insert(m_out.end(), s.begin(), s.end());
    m_out.push_back(0);
}

// Both bytes at `at` must already be in the vector; pending bits are not touched.
void BitWriter::patch16(std::size_t at, std::uint32_t v) {
    m_out[at] = static_cast<std::uint8_t>(v);
    m_out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void BitWriter::patch32(std::size_t at, std::uint32_t v) {
    patch16(at, v & 0xFFFF);
    patch16(at + 2, v >> 16);
}

int BitWriter::unsignedBits(std::uint64_t v) {
    int n = 0;
    while (v >> n) {
        ++n;
    }
    return n;
}

int BitWriter::signedBits(std::int64_t v) {
    if (v == 0) {
        return 0;
    }
    // A negative value needs as many bits as its complement, plus the sign: -4 gives ~v = 3, so 3
    // bits, while 4 needs 4.
    return 1 + unsignedBits(static_cast<std::uint64_t>(v < 0 ? ~v : v));
}

void BitWriter::rect(const SwfRect& r) {
    align();
    int n = 0;
    for (std::int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) {
        n = std::max(n, signedBits(v));
    }
    // For 0, 11000, 0, 8000 the width is 15, so 5 + 4 * 15 = 65 bits take 9 bytes.
    bits(static_cast<std::uint32_t>(n), 5);
    for (std::int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) {
        sbits(v, n);
    }
    align();
}

void BitWriter::rgb(const Rgba& c) {
    u8(c.r);
    u8(c.g);
    u8(c.b);
}

void BitWriter::rgba(const Rgba& c) {
    rgb(c);
    u8(c.a);
}

void BitWriter::matrix(const Matrix& m) {
    align();
    auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); };
    // Scale, rotation and translation are each a 5-bit width and two values of that width.
    auto pair = [this](std::int32_t x, std::int32_t y) {
        const int n = std::max(signedBits(x), signedBits(y));
        bits(static_cast<std::uint32_t>(n), 5);
        sbits(x, n);
        sbits(y, n);
    };
    const bool scale = m.a != 1 || m.d != 1;
    bits(scale, 1);
    if (scale) {
        pair(fixed(m.a), fixed(m.d));
    }
    const bool rotate = m.b != 0 || m.c != 0;
    bits(rotate, 1);
    if (rotate) {
        pair(fixed(m.b), fixed(m.c));
    }
    // Translation has no presence bit and is written even when zero. An identity matrix is thus
    // two clear flags and a zero width, 7 bits padded to one zero byte.
    pair(static_cast<std::int32_t>(std::lround(m.tx)),
         static_cast<std::int32_t>(std::lround(m.ty)));
    align();
}

void BitWriter::colorTransform(const ColorTransform& cx, bool alpha) {
    align();
    auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 256)); };
    const bool mult = cx.mulR != 1 || cx.mulG != 1 || cx.mulB != 1 || (alpha && cx.mulA != 1);
    const bool add = cx.addR != 0 || cx.addG != 0 || cx.addB != 0 || (alpha && cx.addA != 0);
    std::vector<std::int32_t> values;
    if (mult) {
        values.insert(values.end(), {fixed(cx.mulR), fixed(cx.mulG), fixed(cx.mulB)});
        if (alpha) {
            values.push_back(fixed(cx.mulA));
        }
    }
    if (add) {
        values.insert(values.end(), {cx.addR, cx.addG, cx.addB});
        if (alpha) {
            values.push_back(cx.addA);
        }
    }
    int n = 0;
    for (std::int32_t v : values) {
        n = std::max(n, signedBits(v));
    }
    // The add flag comes before the multiply flag, yet the multiply values come first in the list;
    // a reader relies on both orders.
    bits(add, 1);
    bits(mult, 1);
    bits(static_cast<std::uint32_t>(n), 4);
    for (std::int32_t v : values) {
        sbits(v, n);
    }
    align();
}

} // namespace orvid::swf
