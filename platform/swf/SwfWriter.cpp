/*
 * Builds a movie file byte by byte. Each tag method encodes its body, with the put helpers or with
 * a BitWriter where bit fields are needed, and tag() appends it behind a header to one growing
 * list, so call order is file order. Stage size, frame rate, version and frame count are merely
 * remembered until bytes() writes the header around those tags and pack() applies the chosen
 * compression. A second writer can act as a sprite's timeline, since defineSprite takes over its
 * tags and frame count.
 */
#include "platform/swf/SwfWriter.h"

#include "platform/swf/SwfBitWriter.h"

#include <cmath>
#include <lzma.h>
#include <stdexcept>
#include <zlib.h>

namespace orvid::swf {

namespace {

using Bytes = SwfWriter::Bytes;

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. Bits above the sixteenth
// are dropped.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The closing zero is the string's only end mark, so a zero inside `s` would cut it short for a
// reader.
void putString(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// The format has two bits for the rate and so just these four; another rate throws rather than
// being rounded to a neighbour.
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

Bytes rect(std::int32_t xMax, std::int32_t yMax) {
    BitWriter w;
    w.rect(SwfRect{0, xMax, 0, yMax});
    return w.finish();
}

// The flag byte tells a reader which fields follow, so the flags and the writes below must agree,
// in the order in point, out point, loops, envelope. One play is the default and isn't written.
// Two loops and an envelope give 0x0C.
void writeSoundInfo(BitWriter& w, const SoundInfo& info) {
    const bool loops = info.loops != 1;
    w.u8((info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
         (!info.envelope.empty() ? 0x08 : 0) | (loops ? 0x04 : 0) | (info.outPoint ? 0x02 : 0) |
         (info.inPoint ? 0x01 : 0));
    if (info.inPoint) {
        w.u32(*info.inPoint);
    }
    if (info.outPoint) {
        w.u32(*info.outPoint);
    }
    if (loops) {
        w.u16(static_cast<std::uint32_t>(info.loops));
    }
    if (!info.envelope.empty()) {
        w.u8(static_cast<std::uint32_t>(info.envelope.size()));
        for (const SoundEnvelopePoint& p : info.envelope) {
            w.u32(p.position);
            w.u16(p.leftLevel);
            w.u16(p.rightLevel);
        }
    }
}

// compressBound gives the worst case, so one call is enough. compress2 then replaces `size` with
// the real length, and the buffer is cut to it.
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
    // liblzma takes a list of filters and finds its end by the LZMA_VLI_UNKNOWN entry.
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
    // With LZMA_FINISH, LZMA_OK means that there is more to write, so the buffer doubles and the
    // loop goes on. The used length is taken before the resize, and next_out is set anew because
    // the resize may move the buffer.
    while ((rc = lzma_code(&s, LZMA_FINISH)) == LZMA_OK) {
        const std::size_t used = out.size() - s.avail_out;
        out.resize(out.size() * 2);
        s.next_out = out.data() + used;
        s.avail_out = out.size() - used;
    }
    const std::size_t used = out.size() - s.avail_out;
    // Released before the result is checked, so the encoder's memory is freed on the throwing path
    // too.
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

// Takes effect for the header whenever it is called, but streamHead uses the rate at once, so set
// it before that.
SwfWriter& SwfWriter::frameRate(double fps) {
    m_rate = fps;
    return *this;
}

SwfWriter& SwfWriter::version(int v) {
    m_version = v;
    return *this;
}

// A number of zero or more replaces the counted frames in the header, which allows a header that
// disagrees with the tags; a negative one goes back to counting.
SwfWriter& SwfWriter::declaredFrames(int n) {
    m_declaredFrames = n;
    return *this;
}

// Colours are stored red first, unlike the low-byte-first numbers: 0x102030 becomes 10 20 30.
SwfWriter& SwfWriter::background(std::uint32_t rgb) {
    return tag(9, {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb)});
}

SwfWriter& SwfWriter::label(const std::string& name) {
    Bytes b;
    putString(b, name);
    return tag(43, b);
}

// The frame count grows here alone; a show-frame tag added through tag() isn't counted.
SwfWriter& SwfWriter::showFrame(int n) {
    for (int i = 0; i < n; ++i) {
        tag(1, {});
        ++m_frames;
    }
    return *this;
}

// Samples are raw PCM, with left and right alternating when stereo. Eight-bit samples are unsigned
// around 128, so -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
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
    // The tag counts a stereo pair as one sample: 200 values give 100.
    const auto frames = static_cast<std::uint32_t>(samples.size() / (stereo ? 2 : 1));
    return defineSoundRaw(id, 3, rateCode(sampleRate), sixteenBit, stereo, frames, data);
}

SwfWriter& SwfWriter::defineSoundRaw(std::uint16_t id, int format, int code, bool sixteenBit,
                                     bool stereo, std::uint32_t sampleCount, const Bytes& data) {
    Bytes b;
    put16(b, id);
    // Format in the high four bits, then rate, sample size and channels: raw format 3 at 44100, 16
    // bits, mono is 0x3E.
    b.push_back(static_cast<std::uint8_t>((format << 4) | ((code & 3) << 2) | (sixteenBit ? 2 : 0) |
                                          (stereo ? 1 : 0)));
    put32(b, sampleCount);
    b.insert(b.end(), data.begin(), data.end());
    return tag(14, b, true);
}

SwfWriter& SwfWriter::startSound(std::uint16_t id, bool syncStop) {
    SoundInfo info;
    info.stop = syncStop;
    return startSound(id, info);
}

SwfWriter& SwfWriter::startSound(std::uint16_t id, const SoundInfo& info) {
    BitWriter w;
    w.u16(id);
    writeSoundInfo(w, info);
    return tag(15, w.finish());
}

SwfWriter& SwfWriter::exportName(std::uint16_t id, const std::string& name) {
    Bytes b;
    // The tag holds a list of exports, and this is its length of one.
    put16(b, 1);
    put16(b, id);
    putString(b, name);
    return tag(76, b);
}

SwfWriter& SwfWriter::startSoundByName(const std::string& name, const SoundInfo& info) {
    BitWriter w;
    w.string(name);
    writeSoundInfo(w, info);
    return tag(89, w.finish());
}

// Writes the format twice: the first byte is the advised playback, where the high bits are left
// clear, and the second describes the stream itself. The field after them is samples per frame,
// rounded down: 44100 at 24 frames gives 1837. Rates below one frame per second count as one,
// which also avoids dividing by zero.
SwfWriter& SwfWriter::streamHead(int sampleRate, bool stereo) {
    m_streamRateCode = rateCode(sampleRate);
    m_streamStereo = stereo;
    const auto format =
        static_cast<std::uint8_t>((3 << 4) | (m_streamRateCode << 2) | 2 | (stereo ? 1 : 0));
    Bytes b{static_cast<std::uint8_t>(format & 0x0F), format};
    put16(b, static_cast<std::uint32_t>(sampleRate / std::max(1.0, m_rate)));
    return tag(45, b);
}

// Samples are written as 16-bit values, the size that streamHead announces, so the blocks belong
// behind such a head.
SwfWriter& SwfWriter::streamBlock(const std::vector<std::int16_t>& samples) {
    Bytes b;
    for (std::int16_t s : samples) {
        put16(b, static_cast<std::uint16_t>(s));
    }
    return tag(19, b, true);
}

// Takes encoded actions as they are, so the bytes must bring their own end action; doActions adds
// it by itself.
SwfWriter& SwfWriter::doAction(const Bytes& actions) {
    return tag(12, actions, true);
}

SwfWriter& SwfWriter::defineButtonSound(std::uint16_t buttonId, const SoundRef& toIdle,
                                        const SoundRef& toOverUp, const SoundRef& toOverDown,
                                        const SoundRef& backToOverUp) {
    BitWriter w;
    w.u16(buttonId);
    // The four places are fixed by order, so an unused one still writes its id of 0. No SoundInfo
    // follows such an id.
    for (const SoundRef* s : {&toIdle, &toOverUp, &toOverDown, &backToOverUp}) {
        w.u16(s->id);
        if (s->id != 0) {
            writeSoundInfo(w, s->info);
        }
    }
    return tag(17, w.finish());
}

SwfWriter& SwfWriter::doActions(const ActionList& actions) {
    return tag(12, actionBytes(actions), true);
}

SwfWriter& SwfWriter::doInitAction(std::uint16_t spriteId, const ActionList& actions) {
    Bytes b;
    put16(b, spriteId);
    const Bytes a = actionBytes(actions);
    b.insert(b.end(), a.begin(), a.end());
    return tag(59, b, true);
}

// The format expects this tag at the front of the file, and tags are kept in call order, so call
// it before the others.
SwfWriter& SwfWriter::fileAttributes(bool newScriptModel) {
    Bytes b;
    put32(b, newScriptModel ? 0x08 : 0x00);
    return tag(69, b);
}

SwfWriter& SwfWriter::doAbc(const Bytes& code) {
    Bytes b;
    put32(b, 1); // lazy initialisation
    putString(b, "");
    b.insert(b.end(), code.begin(), code.end());
    return tag(82, b, true);
}

// The tags are copied, so what is added to `timeline` later doesn't reach the sprite.
SwfWriter& SwfWriter::defineSprite(std::uint16_t id, const SwfWriter& timeline) {
    return sprite(id, timeline.m_tags, timeline.m_frames);
}

SwfWriter& SwfWriter::defineVideoStream(std::uint16_t id, const VideoStream& stream) {
    Bytes b;
    put16(b, id);
    put16(b, static_cast<std::uint32_t>(stream.frameCount));
    put16(b, static_cast<std::uint32_t>(stream.width));
    put16(b, static_cast<std::uint32_t>(stream.height));
    b.push_back(
        static_cast<std::uint8_t>(((stream.deblocking & 7) << 1) | (stream.smoothing ? 1 : 0)));
    b.push_back(stream.codec);
    return tag(60, b);
}

SwfWriter& SwfWriter::videoFrame(std::uint16_t streamId, int frame, const Bytes& data) {
    Bytes b;
    put16(b, streamId);
    put16(b, static_cast<std::uint32_t>(frame));
    b.insert(b.end(), data.begin(), data.end());
    return tag(61, b, true);
}

// Encodes a display change in the tag that fits its kind and `version`. A removal by version 1
// names character and depth, later ones the depth alone. Version 1 of a placement has no flags:
// its matrix is always there, identity-like by default construction, and a colour transform is
// recognised by the bytes left over. Versions 2 and 3 announce each optional field in flags.
SwfWriter& SwfWriter::display(const DisplayOp& op, int version, const PlaceExtras& extras) {
    BitWriter w;
    if (op.kind == DisplayOpKind::Remove) {
        if (version == 1) {
            w.u16(op.characterId);
            w.u16(op.depth);
            return tag(5, w.finish());
        }
        w.u16(op.depth);
        return tag(28, w.finish());
    }
    if (version == 1) {
        w.u16(op.characterId);
        w.u16(op.depth);
        w.matrix(op.matrix.value_or(Matrix{}));
        if (op.colorTransform) {
            w.colorTransform(*op.colorTransform, false);
        }
        return tag(4, w.finish());
    }
    // Place sets the character bit alone, Modify the move bit alone, and the remaining case sets
    // both (0x03), putting a new character at an occupied depth.
    const bool hasCharacter = op.kind != DisplayOpKind::Modify;
    const bool move = op.kind != DisplayOpKind::Place;
    std::uint8_t flags = (move ? 0x01 : 0) | (hasCharacter ? 0x02 : 0) | (op.matrix ? 0x04 : 0) |
                         (op.colorTransform ? 0x08 : 0) | (op.ratio ? 0x10 : 0) |
                         (op.name ? 0x20 : 0) | (op.clipDepth ? 0x40 : 0) |
                         (!extras.clipActions.empty() ? 0x80 : 0);
    w.u8(flags);
    // The second flag byte stands directly behind the first, before the depth, while the class
    // name it announces comes after the depth.
    if (version >= 3) {
        w.u8((!extras.filters.empty() ? 0x01 : 0) | (op.blendMode ? 0x02 : 0) |
             (!extras.className.empty() ? 0x08 : 0));
    }
    w.u16(op.depth);
    if (version >= 3 && !extras.className.empty()) {
        w.string(extras.className);
    }
    if (hasCharacter) {
        w.u16(op.characterId);
    }
    if (op.matrix) {
        w.matrix(*op.matrix);
    }
    if (op.colorTransform) {
        w.colorTransform(*op.colorTransform, true);
    }
    if (op.ratio) {
        w.u16(*op.ratio);
    }
    if (op.name) {
        w.string(*op.name);
    }
    if (op.clipDepth) {
        w.u16(*op.clipDepth);
    }
    // Filters come before the blend mode and clip actions close the record. Both byte lists are
    // copied unchanged, so each must already be complete in the format's own encoding.
    if (version >= 3) {
        w.bytes(extras.filters);
        if (op.blendMode) {
            w.u8(static_cast<std::uint8_t>(*op.blendMode));
        }
    }
    w.bytes(extras.clipActions);
    return tag(version >= 3 ? 70 : 26, w.finish());
}

SwfWriter& SwfWriter::place(std::uint16_t depth, std::uint16_t id, const Matrix& matrix) {
    DisplayOp op;
    op.depth = depth;
    op.characterId = id;
    op.matrix = matrix;
    return display(op);
}

SwfWriter& SwfWriter::remove(std::uint16_t depth) {
    DisplayOp op;
    op.kind = DisplayOpKind::Remove;
    op.depth = depth;
    return display(op);
}

// The sprite's tag list needs an end tag of its own, the two zero bytes, which `inner` should not
// contain. `frames` is written as given and not checked against the tags.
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

// The header packs the code above six bits of length: code 9 with 3 bytes is 0x0243, stored as 43
// 02. A length field of 0x3F means that a 32-bit length follows, so bodies of 63 bytes or more
// need that form; `longHeader` asks for it with shorter ones.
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

// Leaves the writer unchanged, so it can be called again, or after more tags. Sizes become twips,
// 20 to a pixel: 550 pixels are 11000. The rate is 8.8 fixed point: 12.5 becomes 3200.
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
    // The length covers the whole uncompressed file, including the 8 bytes of signature, version
    // and length; pack() keeps it even when the rest is compressed.
    put32(plain, static_cast<std::uint32_t>(body.size() + 8));
    plain.insert(plain.end(), body.begin(), body.end());
    return pack(plain, form);
}

// The first 8 bytes stay readable in all forms, and just the signature's first letter tells them
// apart. Input shorter than that has nothing to compress and comes back unchanged.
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
    // The size counts the compressed data without the 5 property bytes, which stand between it and
    // the data.
    put32(out, static_cast<std::uint32_t>(z.size()));
    out.insert(out.end(), props.begin(), props.end());
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

Bytes SwfWriter::actionBytes(const ActionList& actions) {
    BitWriter w;
    // Action codes from 0x80 up carry a 16-bit payload length, which lets a reader step over ones
    // it doesn't know; the lower codes written below are a single byte.
    auto record = [&](std::uint8_t code, const Bytes& payload) {
        w.u8(code);
        w.u16(static_cast<std::uint32_t>(payload.size()));
        w.bytes(payload);
    };
    for (const Action& a : actions) {
        switch (a.op) {
        case ActionOp::Stop:
            w.u8(0x07);
            break;
        case ActionOp::Play:
            w.u8(0x06);
            break;
        case ActionOp::NextFrame:
            w.u8(0x04);
            break;
        case ActionOp::PreviousFrame:
            w.u8(0x05);
            break;
        case ActionOp::StopSounds:
            w.u8(0x09);
            break;
        case ActionOp::GotoFrame: {
            Bytes p;
            put16(p, static_cast<std::uint32_t>(a.frame));
            record(0x81, p);
            break;
        }
        case ActionOp::GotoLabel:
        case ActionOp::SetTarget: {
            Bytes p;
            putString(p, a.op == ActionOp::GotoLabel ? a.label : a.target);
            record(a.op == ActionOp::GotoLabel ? 0x8C : 0x8B, p);
            break;
        }
        // Takes two records: the first pushes the target on the stack and the second jumps to what
        // it finds there, so their order matters. A label wins over the frame number. Frame 4 is
        // pushed as 5, while GotoFrame above writes 4 as it is.
        case ActionOp::GotoPushed: {
            Bytes push;
            if (!a.label.empty()) {
                push.push_back(0); // string
                putString(push, a.label);
            } else {
                push.push_back(7); // integer, 1-based
                put32(push, static_cast<std::uint32_t>(a.frame + 1));
            }
            record(0x96, push);
            record(0x9F, {static_cast<std::uint8_t>(a.play ? 1 : 0)});
            break;
        }
        }
    }
    // The end action closes the list, so even an empty one gives a byte.
    w.u8(0);
    return w.finish();
}

Bytes SwfWriter::deflate(const Bytes& in, int level) {
    return zlibDeflate(in, level);
}

// A sine wave that starts at 0 and peaks at 8000, well inside 16 bits. `period` is in samples and
// must not be 0; with 40, sample 10 is the first peak.
std::vector<std::int16_t> SwfWriter::tone(std::size_t n, int period) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::int16_t>(
            8000 * std::sin(6.283185307179586 * static_cast<double>(i) / period));
    }
    return out;
}

} // namespace orvid::swf
