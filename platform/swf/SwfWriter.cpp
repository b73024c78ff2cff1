#include "platform/swf/SwfWriter.h"

#include <cmath>
#include <lzma.h>
#include <stdexcept>
#include <zlib.h>

namespace orvid::swf {

namespace {

using Bytes = SwfWriter::Bytes;

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putString(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

int rateCode(int sampleRate) {
    switch (sampleRate) {
    case 5512:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    case 44100:
        return 3;
    default:
        throw std::invalid_argument("sound rate of the movie format expected");
    }
}

/// MSB-first bit packing, as the header's stage rectangle is stored.
class BitWriter {
public:
    void put(std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            m_acc = static_cast<std::uint8_t>((m_acc << 1) | ((v >> i) & 1));
            if (++m_count == 8) {
                m_out.push_back(m_acc);
                m_acc = 0;
                m_count = 0;
            }
        }
    }
    Bytes finish() {
        if (m_count) {
            m_out.push_back(static_cast<std::uint8_t>(m_acc << (8 - m_count)));
            m_count = 0;
        }
        return m_out;
    }

private:
    Bytes m_out;
    std::uint8_t m_acc = 0;
    int m_count = 0;
};

Bytes rect(std::int32_t xMax, std::int32_t yMax) {
    int nbits = 1;
    while ((std::max(xMax, yMax) >> (nbits - 1)) != 0) {
        ++nbits; // signed fields: one bit more than the magnitude needs
    }
    BitWriter w;
    w.put(static_cast<std::uint32_t>(nbits), 5);
    for (std::int32_t v : {0, xMax, 0, yMax}) {
        w.put(static_cast<std::uint32_t>(v), nbits);
    }
    return w.finish();
}

Bytes zlibDeflate(const Bytes& in, int level) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(size);
    return out;
}

/// Raw LZMA1 with its 5 property bytes in front, as the LZMA form stores it.
Bytes lzmaRaw(const Bytes& in, Bytes& props, int level) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, static_cast<std::uint32_t>(level));
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    props.assign(5, 0);
    if (lzma_properties_encode(&filters[0], props.data()) != LZMA_OK) {
        throw std::runtime_error("lzma properties failed");
    }
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&s, filters) != LZMA_OK) {
        throw std::runtime_error("lzma encoder failed");
    }
    Bytes out(in.size() + in.size() / 2 + 4096);
    s.next_in = in.data();
    s.avail_in = in.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    lzma_ret rc;
    while ((rc = lzma_code(&s, LZMA_FINISH)) == LZMA_OK) {
        const std::size_t used = out.size() - s.avail_out;
        out.resize(out.size() * 2);
        s.next_out = out.data() + used;
        s.avail_out = out.size() - used;
    }
    const std::size_t used = out.size() - s.avail_out;
    lzma_end(&s);
    if (rc != LZMA_STREAM_END) {
        throw std::runtime_error("lzma encode failed");
    }
    out.resize(used);
    return out;
}

} // namespace

SwfWriter& SwfWriter::stage(double widthPx, double heightPx) {
    m_width = widthPx;
    m_height = heightPx;
    return *this;
}

SwfWriter& SwfWriter::frameRate(double fps) {
    m_rate = fps;
    return *this;
}

SwfWriter& SwfWriter::version(int v) {
    m_version = v;
    return *this;
}

SwfWriter& SwfWriter::declaredFrames(int n) {
    m_declaredFrames = n;
    return *this;
}

SwfWriter& SwfWriter::background(std::uint32_t rgb) {
    return tag(9, {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb)});
}

SwfWriter& SwfWriter::label(const std::string& name) {
    Bytes b;
    putString(b, name);
    return tag(43, b);
}

SwfWriter& SwfWriter::showFrame(int n) {
    for (int i = 0; i < n; ++i) {
        tag(1, {});
        ++m_frames;
    }
    return *this;
}

SwfWriter& SwfWriter::defineSound(std::uint16_t id, const std::vector<std::int16_t>& samples,
                                  int sampleRate, bool stereo, bool sixteenBit) {
    Bytes data;
    for (std::int16_t s : samples) {
        if (sixteenBit) {
            put16(data, static_cast<std::uint16_t>(s));
        } else {
            data.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
        }
    }
    const auto frames = static_cast<std::uint32_t>(samples.size() / (stereo ? 2 : 1));
    return defineSoundRaw(id, 3, rateCode(sampleRate), sixteenBit, stereo, frames, data);
}

SwfWriter& SwfWriter::defineSoundRaw(std::uint16_t id, int format, int code, bool sixteenBit,
                                     bool stereo, std::uint32_t sampleCount, const Bytes& data) {
    Bytes b;
    put16(b, id);
    b.push_back(static_cast<std::uint8_t>((format << 4) | ((code & 3) << 2) | (sixteenBit ? 2 : 0) |
                                          (stereo ? 1 : 0)));
    put32(b, sampleCount);
    b.insert(b.end(), data.begin(), data.end());
    return tag(14, b, true);
}

SwfWriter& SwfWriter::startSound(std::uint16_t id, bool syncStop) {
    Bytes b;
    put16(b, id);
    b.push_back(syncStop ? 0x20 : 0x00);
    return tag(15, b);
}

SwfWriter& SwfWriter::exportName(std::uint16_t id, const std::string& name) {
    Bytes b;
    put16(b, 1);
    put16(b, id);
    putString(b, name);
    return tag(76, b);
}

SwfWriter& SwfWriter::startSoundByName(const std::string& name) {
    Bytes b;
    putString(b, name);
    b.push_back(0x00);
    return tag(89, b);
}

SwfWriter& SwfWriter::streamHead(int sampleRate, bool stereo) {
    m_streamRateCode = rateCode(sampleRate);
    m_streamStereo = stereo;
    const auto format =
        static_cast<std::uint8_t>((3 << 4) | (m_streamRateCode << 2) | 2 | (stereo ? 1 : 0));
    Bytes b{static_cast<std::uint8_t>(format & 0x0F), format};
    put16(b, static_cast<std::uint32_t>(sampleRate / std::max(1.0, m_rate)));
    return tag(45, b);
}

SwfWriter& SwfWriter::streamBlock(const std::vector<std::int16_t>& samples) {
    Bytes b;
    for (std::int16_t s : samples) {
        put16(b, static_cast<std::uint16_t>(s));
    }
    return tag(19, b, true);
}

SwfWriter& SwfWriter::doAction(const Bytes& actions) {
    return tag(12, actions, true);
}

SwfWriter& SwfWriter::sprite(std::uint16_t id, const Bytes& inner, int frames) {
    Bytes b;
    put16(b, id);
    put16(b, static_cast<std::uint32_t>(frames));
    b.insert(b.end(), inner.begin(), inner.end());
    b.push_back(0);
    b.push_back(0);
    return tag(39, b, true);
}

SwfWriter& SwfWriter::tag(std::uint16_t code, const Bytes& body, bool longHeader) {
    Bytes t = tagBytes(code, body, longHeader);
    m_tags.insert(m_tags.end(), t.begin(), t.end());
    return *this;
}

Bytes SwfWriter::tagBytes(std::uint16_t code, const Bytes& body, bool longHeader) {
    Bytes b;
    if (longHeader || body.size() >= 0x3F) {
        put16(b, static_cast<std::uint32_t>(code << 6) | 0x3F);
        put32(b, static_cast<std::uint32_t>(body.size()));
    } else {
        put16(b, static_cast<std::uint32_t>(code << 6) | static_cast<std::uint32_t>(body.size()));
    }
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes SwfWriter::bytes(SwfForm form) const {
    Bytes body = rect(static_cast<std::int32_t>(std::lround(m_width * 20)),
                      static_cast<std::int32_t>(std::lround(m_height * 20)));
    const auto fixed = static_cast<std::uint32_t>(std::lround(m_rate * 256));
    put16(body, fixed);
    put16(body, static_cast<std::uint32_t>(m_declaredFrames >= 0 ? m_declaredFrames : m_frames));
    body.insert(body.end(), m_tags.begin(), m_tags.end());
    body.push_back(0);
    body.push_back(0); // End

    Bytes plain{'F', 'W', 'S', static_cast<std::uint8_t>(m_version)};
    put32(plain, static_cast<std::uint32_t>(body.size() + 8));
    plain.insert(plain.end(), body.begin(), body.end());
    return pack(plain, form);
}

Bytes SwfWriter::pack(const Bytes& plain, SwfForm form, int level) {
    if (form == SwfForm::Plain || plain.size() < 8) {
        return plain;
    }
    Bytes out(plain.begin(), plain.begin() + 8);
    const Bytes rest(plain.begin() + 8, plain.end());
    if (form == SwfForm::Zlib) {
        out[0] = 'C';
        Bytes z = zlibDeflate(rest, level);
        out.insert(out.end(), z.begin(), z.end());
        return out;
    }
    out[0] = 'Z';
    Bytes props;
    Bytes z = lzmaRaw(rest, props, level);
    put32(out, static_cast<std::uint32_t>(z.size()));
    out.insert(out.end(), props.begin(), props.end());
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

std::vector<std::int16_t> SwfWriter::tone(std::size_t n, int period) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::int16_t>(
            8000 * std::sin(6.283185307179586 * static_cast<double>(i) / period));
    }
    return out;
}

} // namespace orvid::swf
