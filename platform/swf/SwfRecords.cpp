/*
 * Decodes the bodies of movie records, from packed rectangles, colours, matrices and colour
 * transforms up to sound settings, display-list placements and action lists. The callers pass a
 * ByteReader that each function advances, so fields must be read in stored order. The small value
 * readers return their result even after a short read, and the caller learns of it from failed()
 * on the reader. Placements build on the matrix and colour readers, while readActions turns
 * bytecode into a flat list by carrying a pushed value from one record to the next. Lists that
 * grow with the input are filled through a Budget, which can refuse an element and so end the
 * reading early.
 */
#include "platform/swf/SwfRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <variant>

namespace orvid::swf {

// The first five bits give the width shared by all four signed fields. With a width of 15 the
// record takes 65 bits, and the closing alignment skips the 7 spare bits so that the next byte
// read starts cleanly.
SwfRect readRect(ByteReader& r) {
    r.alignBits();
    const int n = static_cast<int>(r.bits(5));
    SwfRect rect;
    rect.xMin = r.sbits(n);
    rect.xMax = r.sbits(n);
    rect.yMin = r.sbits(n);
    rect.yMax = r.sbits(n);
    r.alignBits();
    return rect;
}

// Reads no alpha, so c.a keeps the default that Rgba gives it.
Rgba readRgb(ByteReader& r) {
    Rgba c;
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    return c;
}

Rgba readRgba(ByteReader& r) {
    Rgba c = readRgb(r);
    c.a = r.u8();
    return c;
}

// The two optional pairs are 16.16 fixed point: a raw 98304 becomes 1.5. A pair whose flag bit is
// clear keeps the defaults of Matrix. The translation is present in each record and stays an
// unscaled integer.
Matrix readMatrix(ByteReader& r) {
    r.alignBits();
    Matrix m;
    if (r.bits(1)) {
        const int n = static_cast<int>(r.bits(5));
        m.a = r.sbits(n) / 65536.0;
        m.d = r.sbits(n) / 65536.0;
    }
    if (r.bits(1)) {
        const int n = static_cast<int>(r.bits(5));
        m.b = r.sbits(n) / 65536.0;
        m.c = r.sbits(n) / 65536.0;
    }
    const int n = static_cast<int>(r.bits(5));
    m.tx = r.sbits(n);
    m.ty = r.sbits(n);
    r.alignBits();
    return m;
}

// The caller must pass `alpha` to suit the record, since it decides whether each group holds three
// or four fields; a wrong value would shift every later read. Factors are 8.8 fixed point, so a
// raw 128 becomes 0.5, while the added terms are kept as read.
ColorTransform readColorTransform(ByteReader& r, bool alpha) {
    r.alignBits();
    ColorTransform cx;
    // The flag for the added terms comes first, yet the factors are stored before them.
    const bool hasAdd = r.bits(1) != 0;
    const bool hasMult = r.bits(1) != 0;
    const int n = static_cast<int>(r.bits(4));
    if (hasMult) {
        cx.mulR = r.sbits(n) / 256.0;
        cx.mulG = r.sbits(n) / 256.0;
        cx.mulB = r.sbits(n) / 256.0;
        if (alpha) {
            cx.mulA = r.sbits(n) / 256.0;
        }
    }
    if (hasAdd) {
        cx.addR = r.sbits(n);
        cx.addG = r.sbits(n);
        cx.addB = r.sbits(n);
        if (alpha) {
            cx.addA = r.sbits(n);
        }
    }
    r.alignBits();
    return cx;
}

SoundInfo readSoundInfo(ByteReader& r, Budget& budget) {
    SoundInfo info;
    const std::uint8_t flags = r.u8();
    info.stop = (flags & 0x20) != 0;
    info.noMultiple = (flags & 0x10) != 0;
    if (flags & 0x01) {
        info.inPoint = r.u32();
    }
    if (flags & 0x02) {
        info.outPoint = r.u32();
    }
    if (flags & 0x04) {
        info.loops = std::max<int>(1, r.u16()); // a count of 0 plays once, as 1 does
    }
    if (flags & 0x08) {
        const int points = r.u8();
        for (int i = 0; i < points; ++i) {
            SoundEnvelopePoint p;
            p.position = r.u32();
            p.leftLevel = r.u16();
            p.rightLevel = r.u16();
            // Keeps the points read so far. The rest of the envelope is left unread, so after a
            // refusal by the budget the reader is not at the end of the record.
            if (r.failed() || !budget.push(info.envelope, p)) {
                break;
            }
        }
    }
    return info;
}

// Filters carry no length of their own, so each size here must match its type exactly for the next
// type byte to be found. An unknown type returns false because the start of what follows cannot be
// known.
bool skipFilters(ByteReader& r) {
    const int count = r.u8();
    for (int i = 0; i < count && !r.failed(); ++i) {
        switch (r.u8()) {
        case 0: // drop shadow
            r.skip(23);
            break;
        case 1: // blur
            r.skip(9);
            break;
        case 2: // glow
            r.skip(15);
            break;
        case 3: // bevel
            r.skip(27);
            break;
        case 4: // gradient glow
        case 7: // gradient bevel
            // Five bytes per gradient stop plus 19 fixed ones: 3 stops skip 34 bytes.
            r.skip(5u * r.u8() + 19);
            break;
        case 5: { // convolution
            const std::size_t x = r.u8();
            const std::size_t y = r.u8();
            // The two size bytes are already consumed. A 3 by 3 matrix skips 8 + 36 + 5 = 49
            // bytes.
            r.skip(8 + 4 * x * y + 5);
            break;
        }
        case 6: // colour matrix
            r.skip(80);
            break;
        default:
            return false;
        }
    }
    return !r.failed();
}

// Expects a reader that ends with the tag, because version 1 detects its optional colour transform
// by the bytes left over. Gives nothing when the core fields are cut short, or when a later
// version names neither a character nor a move.
std::optional<DisplayOp> readPlaceObject(ByteReader& r, int version) {
    DisplayOp op;
    if (version == 1) {
        op.characterId = r.u16();
        op.depth = r.u16();
        op.matrix = readMatrix(r);
        if (r.failed()) {
            return std::nullopt;
        }
        if (!r.atEnd()) {
            auto cx = readColorTransform(r, false);
            if (!r.failed()) {
                op.colorTransform = cx;
            }
        }
        return op;
    }
    const std::uint8_t flags = r.u8();
    // Version 2 has no second flag byte; zero turns off every test on it below.
    const std::uint8_t flags3 = version >= 3 ? r.u8() : 0;
    op.depth = r.u16();
    const bool hasCharacter = (flags & 0x02) != 0;
    const bool move = (flags & 0x01) != 0;
    if (!hasCharacter && !move) {
        return std::nullopt;
    }
    // Low flag bits 0x02 place a new character, 0x03 swap the one at that depth, and 0x01 change
    // only its properties.
    op.kind = !move ? DisplayOpKind::Place
                    : (hasCharacter ? DisplayOpKind::Replace : DisplayOpKind::Modify);
    if ((flags3 & 0x08) || ((flags3 & 0x10) && hasCharacter)) {
        // The name is dropped but must be consumed, as the character id follows it.
        r.cstring(); // a class name: the newer script model's business
    }
    if (hasCharacter) {
        op.characterId = r.u16();
    }
    if (flags & 0x04) {
        op.matrix = readMatrix(r);
    }
    if (flags & 0x08) {
        op.colorTransform = readColorTransform(r, true);
    }
    if (flags & 0x10) {
        op.ratio = r.u16();
    }
    if (flags & 0x20) {
        op.name = r.cstring();
    }
    if (flags & 0x40) {
        op.clipDepth = r.u16();
    }
    // One test covers all the reads above, so a partly read placement is not returned.
    if (r.failed()) {
        return std::nullopt;
    }
    // What follows only refines the placement: when it is broken the placement still stands.
    if ((flags3 & 0x01) && !skipFilters(r)) {
        // The blend mode lies behind the filters and cannot be located once skipping them fails.
        return op;
    }
    if (flags3 & 0x02) {
        const std::uint8_t mode = r.u8();
        if (!r.failed()) {
            // Modes 0 and 1, and those beyond HardLight, become Normal, so the cast sees only
            // values in the enum's range.
            op.blendMode = mode >= 2 && mode <= static_cast<std::uint8_t>(BlendMode::HardLight)
                               ? static_cast<BlendMode>(mode)
                               : BlendMode::Normal;
        }
    }
    return op;
}

namespace {

// The value of an ActionPush that an ActionGotoFrame2 may take: a number or a string.
using Pushed = std::variant<std::monostate, double, std::string>;

// One record may push several values; only the last is kept, being the top of the stack. An empty
// record, an unknown type or a short read gives monostate, meaning no usable target.
Pushed lastPushed(ByteReader& r, const std::vector<std::string>& pool) {
    Pushed last;
    while (!r.atEnd()) {
        const std::uint8_t type = r.u8();
        switch (type) {
        case 0:
            last = r.cstring();
            break;
        case 1:
            last = static_cast<double>(std::bit_cast<float>(r.u32()));
            break;
        case 2: // null
        case 3: // undefined
            last = std::monostate{};
            break;
        case 4: // register
        case 5: // boolean
            r.u8();
            last = std::monostate{};
            break;
        case 6: { // the high word comes first
            // The shift needs 64 bits, hence the widening of both halves before they are joined.
            const std::uint64_t high = r.u32();
            const std::uint64_t low = r.u32();
            last = std::bit_cast<double>((high << 32) | low);
            break;
        }
        case 7:
            last = static_cast<double>(static_cast<std::int32_t>(r.u32()));
            break;
        case 8:
        case 9: {
            const std::size_t i = type == 8 ? r.u8() : r.u16();
            if (i < pool.size()) {
                last = pool[i];
            } else {
                last = std::monostate{};
            }
            break;
        }
        default:
            return std::monostate{};
        }
        if (r.failed()) {
            return std::monostate{};
        }
    }
    return last;
}

// Turns the pushed value into a jump. Strings of one to nine digits count as frame numbers, other
// non-empty strings as labels, for which the scene bias is unused. Empty strings, non-finite
// numbers and monostate give no action.
std::optional<Action> gotoPushed(const Pushed& value, std::uint8_t flags, int sceneBias) {
    Action a;
    a.op = ActionOp::GotoPushed;
    a.play = (flags & 0x01) != 0;
    double number = 0;
    if (const auto* s = std::get_if<std::string>(&value)) {
        const bool digits =
            !s->empty() && s->size() <= 9 &&
            std::all_of(s->begin(), s->end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) {
            if (s->empty()) {
                return std::nullopt;
            }
            a.label = *s;
            return a;
        }
        number = std::stod(*s);
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) {
            return std::nullopt;
        }
        number = *d;
    } else {
        return std::nullopt;
    }
    // A timeline holds at most 65535 frames; the player clamps to the frames there are.
    const double frame = std::trunc(number) - 1 + sceneBias;
    // Pushed numbers count from 1, stored frames from 0: "5" with a bias of 20 gives 24, and 0
    // without one is raised from -1 to 0. Clamping before the cast keeps huge doubles from
    // overflowing the int.
    a.frame = static_cast<int>(std::clamp(frame, 0.0, 65535.0));
    return a;
}

Action actionOf(ActionOp op) {
    Action a;
    a.op = op;
    return a;
}

} // namespace

// Runs through the records until a zero code, the end of the data, a truncated payload or a
// refusal by the budget, and returns the actions gathered so far.
ActionList readActions(ByteReader& r, Budget& budget) {
    ActionList list;
    std::vector<std::string> pool;
    Pushed pushed;
    while (!r.atEnd()) {
        const std::uint8_t code = r.u8();
        if (code == 0) {
            break;
        }
        std::span<const std::uint8_t> payload;
        // Only codes from 0x80 up carry a length and payload. Taking the payload whole keeps the
        // loop in step even when a record is unknown or its contents are malformed.
        if (code >= 0x80) {
            const std::uint16_t length = r.u16();
            payload = r.bytes(length);
            if (r.failed()) {
                break;
            }
        }
        ByteReader p(payload);
        std::optional<Action> action;
        Pushed next;
        switch (code) {
        case 0x04:
            action = actionOf(ActionOp::NextFrame);
            break;
        case 0x05:
            action = actionOf(ActionOp::PreviousFrame);
            break;
        case 0x06:
            action = actionOf(ActionOp::Play);
            break;
        case 0x07:
            action = actionOf(ActionOp::Stop);
            break;
        case 0x09:
            action = actionOf(ActionOp::StopSounds);
            break;
        case 0x81: {
            Action a = actionOf(ActionOp::GotoFrame);
            // Stored as read, unlike a pushed number: 4 here and a pushed 5 without bias reach the
            // same frame.
            a.frame = p.u16();
            if (!p.failed()) {
                action = a;
            }
            break;
        }
        case 0x8B: {
            Action a = actionOf(ActionOp::SetTarget);
            a.target = p.cstring();
            if (!p.failed()) {
                action = std::move(a);
            }
            break;
        }
        case 0x8C: {
            Action a = actionOf(ActionOp::GotoLabel);
            a.label = p.cstring();
            if (!p.failed()) {
                action = std::move(a);
            }
            break;
        }
        case 0x88: { // constant pool, for the pushes that follow
            // Each pool replaces the former one, and it lasts across records until then.
            pool.clear();
            const std::uint16_t count = p.u16();
            for (std::uint16_t i = 0; i < count && !p.failed(); ++i) {
                std::string s = p.cstring();
                if (!p.failed()) {
                    pool.push_back(std::move(s));
                }
            }
            break;
        }
        case 0x96:
            next = lastPushed(p, pool);
            break;
        case 0x9F: {
            const std::uint8_t flags = p.u8();
            const int bias = (flags & 0x02) ? p.u16() : 0;
            if (!p.failed()) {
                action = gotoPushed(pushed, flags, bias);
            }
            break;
        }
        default:
            break; // not run by this player
        }
        // `next` is empty unless this record was a push, so a value serves only the record
        // directly after it; anything in between discards it.
        pushed = std::move(next);
        if (action) {
            // Measured before the move, which may empty both strings. The label "intro" adds 5
            // bytes to what the budget is charged.
            const std::size_t text = action->label.size() + action->target.size();
            if (!budget.push(list, std::move(*action), text)) {
                break;
            }
        }
    }
    return list;
}

} // namespace orvid::swf
