/*
 * Turns the bodies of bitmap, font, text, edit-field and button tags into records that own their
 * data. A run of fields is read first and the reader's failed() is tested once after it, before
 * the values are relied on. Raw data and kept lists ask the shared budget before they grow, so a
 * refusal leaves what was already built intact. Bitmaps, texts and edit fields come back as
 * nothing when their fixed part is unsound; fonts and buttons always come back, holding as much as
 * could be read.
 */
#include "platform/swf/SwfDefinitions.h"

#include "platform/swf/SwfRecords.h"
#include "platform/swf/SwfShapes.h"

#include <algorithm>
#include <limits>

namespace orvid::swf {

namespace {

// Charges the size before copying, so that data the budget refuses costs no allocation. `out` is
// unchanged on a refusal.
bool keepBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out,
               Budget& budget) {
    if (!budget.take(bytes.size())) {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The stored length of a font name may count terminating zeros, so these are cut from the end: the
// bytes A, b, 0, 0 give "Ab". A zero in the middle stays, and a name of zeros alone becomes empty.
std::string nameOf(std::span<const std::uint8_t> bytes) {
    std::string s(bytes.begin(), bytes.end());
    while (!s.empty() && s.back() == '\0') {
        s.pop_back();
    }
    return s;
}

} // namespace

std::optional<Bitmap> readBitmap(std::uint16_t code, ByteReader& r,
                                 const std::vector<std::uint8_t>& jpegTables, Budget& budget) {
    Bitmap b;
    switch (code) {
    case 6:
    case 21:
        b.format = BitmapFormat::Jpeg;
        if (code == 6 && !keepBytes(jpegTables, b.jpegTables, budget)) {
            return std::nullopt;
        }
        break;
    case 35:
    case 90: {
        b.format = BitmapFormat::JpegAlpha;
        // This is the byte length of the image data, and so also where the alpha data begins. For
        // 90 a deblocking value lies between this length and the image and must be read before
        // slicing: 0x0080 gives 128 / 256 = 0.5. With 100 bytes left and a length of 70, 70 go to
        // `data` and 30 to `alphaData`.
        const std::uint32_t alphaAt = r.u32();
        if (code == 90) {
            b.deblocking = r.u16() / 256.0;
        }
        if (r.failed() || alphaAt > r.remaining() || !keepBytes(r.bytes(alphaAt), b.data, budget)) {
            return std::nullopt;
        }
        return keepBytes(r.bytes(r.remaining()), b.alphaData, budget) && budget.take(sizeof b)
                   ? std::optional<Bitmap>(std::move(b))
                   : std::nullopt;
    }
    case 20:
    case 36:
        b.format = code == 36 ? BitmapFormat::LosslessAlpha : BitmapFormat::Lossless;
        b.losslessFormat = r.u8();
        b.width = r.u16();
        b.height = r.u16();
        // The stored byte is the number of colours less one, so 255 stands for 256. It has to be
        // consumed here, or it would be kept as the first byte of the pixel data.
        if (b.losslessFormat == 3) {
            b.colorTableSize = r.u8() + 1;
        }
        if (r.failed() || b.losslessFormat < 3 || b.losslessFormat > 5 ||
            (code == 36 && b.losslessFormat == 4)) {
            return std::nullopt;
        }
        break;
    default:
        return std::nullopt;
    }
    if (r.failed() || !keepBytes(r.bytes(r.remaining()), b.data, budget) ||
        !budget.take(sizeof b)) {
        return std::nullopt;
    }
    return b;
}

namespace {

// DefineFont: an offset table (its first entry tells how many glyphs there are) and the glyphs'
// SHAPEs, each offset counted from the table's start.
void readFont1Glyphs(std::span<const std::uint8_t> data, Font& font, Budget& budget) {
    ByteReader r(data);
    const std::size_t first = r.u16();
    // The first offset points just past the table of 2-byte entries, so half of it is the glyph
    // count: 6 means three entries, at 0, 2 and 4. The test below keeps the table inside the data,
    // which also bounds the loops.
    const std::size_t count = first / 2;
    if (r.failed() || count * 2 > data.size()) {
        return;
    }
    std::vector<std::size_t> offsets{first};
    for (std::size_t i = 1; i < count; ++i) {
        offsets.push_back(r.u16());
    }
    offsets.push_back(data.size());
    for (std::size_t i = 0; i < count && budget.room(font.glyphs); ++i) {
        // The glyph is added before its offsets are tested. One with unusable offsets stays as a
        // glyph without edges, because leaving it out would shift the later glyphs, which texts
        // address by index.
        Glyph& g = font.glyphs.emplace_back();
        if (offsets[i] <= offsets[i + 1] && offsets[i + 1] <= data.size()) {
            ByteReader gr(data.subspan(offsets[i], offsets[i + 1] - offsets[i]));
            g.edges = readGlyphShape(gr, budget);
        }
    }
}

void readFont23(std::span<const std::uint8_t> data, Font& font, Budget& budget) {
    ByteReader r(data);
    const std::uint8_t flags = r.u8();
    r.u8(); // language
    const std::uint8_t nameLength = r.u8();
    font.name = nameOf(r.bytes(nameLength));
    font.hasLayout = (flags & 0x80) != 0;
    font.italic = (flags & 0x02) != 0;
    font.bold = (flags & 0x01) != 0;
    const bool wideOffsets = (flags & 0x08) != 0;
    const bool wideCodes = (flags & 0x04) != 0;
    const std::size_t count = r.u16();
    if (r.failed() || !budget.takeString(font.name)) {
        return;
    }
    const std::size_t tableAt = r.position();
    const std::size_t width = wideOffsets ? 4 : 2;
    if ((count + 1) * width > r.remaining()) {
        // No room for the offsets: a font without glyphs (a device font), perhaps with its
        // layout right after the count.
        if (count == 0 && font.hasLayout && r.remaining() >= 6) {
            font.ascent = r.u16();
            font.descent = r.u16();
            font.leading = r.s16();
        }
        return;
    }
    auto offset = [&] { return wideOffsets ? std::size_t{r.u32()} : std::size_t{r.u16()}; };
    // Stored offsets count from the start of this table, so tableAt turns them into positions in
    // `data`. With a 3-byte name the table starts at 8, and a stored 12 becomes 20.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i <= count; ++i) {
        offsets.push_back(tableAt + offset()); // the last one is the code table's
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The code table holds `count` entries and the layout follows it. With fewer glyphs in the
        // list, the layout would be read from the middle of the codes, so both are left unread.
        if (!budget.room(font.glyphs)) {
            return;
        }
        Glyph& g = font.glyphs.emplace_back();
        if (offsets[i] <= offsets[i + 1] && offsets[i + 1] <= data.size()) {
            ByteReader gr(data.subspan(offsets[i], offsets[i + 1] - offsets[i]));
            g.edges = readGlyphShape(gr, budget);
        }
    }
    if (offsets[count] > data.size()) {
        return;
    }
    // The layout has no offset of its own: it begins where the last code ends. The same reader
    // therefore takes one code for each glyph before it goes on to the layout.
    ByteReader c(data.subspan(offsets[count]));
    for (Glyph& g : font.glyphs) {
        g.code = wideCodes ? c.u16() : c.u8();
    }
    if (c.failed() || !font.hasLayout) {
        return;
    }
    font.ascent = c.u16();
    font.descent = c.u16();
    font.leading = c.s16();
    for (Glyph& g : font.glyphs) {
        g.advance = c.s16();
    }
    if (c.failed()) {
        for (Glyph& g : font.glyphs) {
            g.advance = 0;
        }
    }
    // The glyphs' bounds and the kerning pairs that follow are not needed to draw.
}

} // namespace

Font readFont(int version, std::span<const std::uint8_t> body, Budget& budget) {
    Font font;
    // DefineFont3 glyphs are drawn on a grid 20 times finer: 1024 * 20 = 20480.
    font.emSquare = version == 3 ? 20480 : 1024;
    if (version == 1) {
        readFont1Glyphs(body, font, budget);
    } else {
        readFont23(body, font, budget);
    }
    return font;
}

// The style bits are not those of DefineFont2: italic is 0x04 and bold 0x02 here, against 0x02 and
// 0x01 there. The font is left as it was unless the whole header is read and its name paid for.
// Glyphs past the end of a short code table keep the code they had.
void readFontInfo(int version, ByteReader& r, Font& font, Budget& budget) {
    const std::uint8_t nameLength = r.u8();
    std::string name = nameOf(r.bytes(nameLength));
    const std::uint8_t flags = r.u8();
    if (version == 2) {
        r.u8(); // language
    }
    if (r.failed() || !budget.takeString(name)) {
        return;
    }
    font.name = std::move(name);
    font.italic = (flags & 0x04) != 0;
    font.bold = (flags & 0x02) != 0;
    const bool wide = version == 2 || (flags & 0x01) != 0;
    for (Glyph& g : font.glyphs) {
        const std::uint16_t code = wide ? r.u16() : r.u8();
        if (r.failed()) {
            break;
        }
        g.code = code;
    }
}

std::optional<StaticText> readText(int version, ByteReader& r, Budget& budget) {
    StaticText text;
    text.bounds = readRect(r);
    text.matrix = readMatrix(r);
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    if (r.failed() || glyphBits > 32 || advanceBits > 32 || !budget.take(sizeof text)) {
        return std::nullopt;
    }
    // A record stores what changes, and the rest carries over from the one before. x is kept apart
    // because glyph advances move it too: a record at 100 with advances 20 and 30 leaves x at 150,
    // where the next one starts if it lacks flag 0x01.
    TextRecord state;
    std::int64_t x = 0;
    for (;;) {
        const std::uint8_t flags = r.u8();
        if (r.failed() || (flags & 0x80) == 0) {
            break; // the end flag, or not a text record
        }
        if (flags & 0x08) {
            state.fontId = r.u16();
        }
        if (flags & 0x04) {
            state.color = version >= 2 ? readRgba(r) : readRgb(r);
        }
        if (flags & 0x01) {
            x = r.s16();
        }
        if (flags & 0x02) {
            state.y = r.s16();
        }
        // The height goes with the font flag but is stored after the colour and the offsets, so
        // the flag is tested a second time here.
        if (flags & 0x08) {
            state.height = r.u16();
        }
        const int count = r.u8();
        if (!budget.room(text.records)) {
            break;
        }
        TextRecord record = state;
        record.x = static_cast<std::int32_t>(x);
        for (int i = 0; i < count; ++i) {
            TextGlyph g;
            g.index = r.bits(glyphBits);
            g.advance = r.sbits(advanceBits);
            if (r.failed() || !budget.push(record.glyphs, g)) {
                return text;
            }
            // Added in 64 bits and clamped, so that a long run of advances stops at the edge of
            // the 32-bit range instead of wrapping.
            x = std::clamp<std::int64_t>(x + g.advance, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max());
        }
        // Glyph entries are packed bits, but a record starts on a whole byte. Three glyphs of 5 +
        // 7 bits take 36 bits, and the 4 left over are skipped.
        r.alignBits();
        text.records.push_back(std::move(record));
    }
    return text;
}

// Two flag bytes tell which of the later fields are present. The fields carry no marks of their
// own, so they must be read in exactly this order: one read too many or too few shifts all that
// follow.
std::optional<EditText> readEditText(ByteReader& r, Budget& budget) {
    EditText e;
    e.bounds = readRect(r);
    const std::uint8_t a = r.u8();
    const std::uint8_t b = r.u8();
    const bool hasText = (a & 0x80) != 0;
    e.wordWrap = (a & 0x40) != 0;
    e.multiline = (a & 0x20) != 0;
    e.password = (a & 0x10) != 0;
    e.readOnly = (a & 0x08) != 0;
    const bool hasColor = (a & 0x04) != 0;
    const bool hasMaxLength = (a & 0x02) != 0;
    const bool hasFont = (a & 0x01) != 0;
    const bool hasFontClass = (b & 0x80) != 0;
    e.autoSize = (b & 0x40) != 0;
    const bool hasLayout = (b & 0x20) != 0;
    e.noSelect = (b & 0x10) != 0;
    e.border = (b & 0x08) != 0;
    e.html = (b & 0x02) != 0;
    e.useOutlines = (b & 0x01) != 0;
    if (hasFont) {
        e.fontId = r.u16();
    }
    if (hasFontClass) {
        e.fontClass = r.cstring();
    }
    if (hasFont || hasFontClass) {
        e.height = r.u16();
    }
    if (hasColor) {
        e.color = readRgba(r);
    }
    if (hasMaxLength) {
        e.maxLength = r.u16();
    }
    if (hasLayout) {
        const std::uint8_t align = r.u8();
        e.align = align <= 3 ? static_cast<EditTextAlign>(align) : EditTextAlign::Left;
        e.leftMargin = r.u16();
        e.rightMargin = r.u16();
        e.indent = r.u16();
        e.leading = r.s16();
    }
    e.variableName = r.cstring();
    if (hasText) {
        e.initialText = r.cstring();
    }
    if (r.failed() || !budget.take(sizeof e + e.fontClass.size() + e.variableName.size() +
                                   e.initialText.size())) {
        return std::nullopt;
    }
    return e;
}

ButtonCharacter readButton(int version, std::span<const std::uint8_t> body, Budget& budget) {
    ButtonCharacter button;
    ByteReader r(body);
    std::size_t actionsAt = 0;
    if (version >= 2) {
        button.trackAsMenu = (r.u8() & 0x01) != 0;
        const std::size_t field = r.position();
        const std::uint16_t offset = r.u16();
        // The offset counts from its own field, which is at 1 here, so 30 puts the first action
        // record at 31. A stored 0 means no actions.
        actionsAt = offset != 0 ? field + offset : 0;
    }
    for (;;) {
        const std::uint8_t flags = r.u8();
        if (r.failed() || flags == 0) {
            break;
        }
        ButtonRecord rec;
        rec.hitTest = (flags & 0x08) != 0;
        rec.down = (flags & 0x04) != 0;
        rec.over = (flags & 0x02) != 0;
        rec.up = (flags & 0x01) != 0;
        rec.characterId = r.u16();
        rec.depth = r.u16();
        rec.matrix = readMatrix(r);
        if (version >= 2) {
            rec.colorTransform = readColorTransform(r, true);
            // Filters vary in length and lie before the blend mode. If they cannot be walked, the
            // start of the next record is unknown, so the list ends without this one.
            if ((flags & 0x10) && !skipFilters(r)) {
                break;
            }
            if (flags & 0x20) {
                const std::uint8_t mode = r.u8();
                rec.blendMode = mode >= 2 && mode <= static_cast<std::uint8_t>(BlendMode::HardLight)
                                    ? static_cast<BlendMode>(mode)
                                    : BlendMode::Normal;
            }
        }
        if (r.failed() || !budget.push(button.records, rec)) {
            break;
        }
    }
    if (version < 2) {
        // DefineButton's one action list runs when the button is released over it.
        ButtonAction a;
        if (!budget.room(button.actions)) {
            return button;
        }
        a.actions = readActions(r, budget);
        if (!a.actions.empty()) {
            button.actions.push_back(std::move(a));
        }
        return button;
    }
    std::size_t at = actionsAt;
    while (at != 0 && at + 4 <= body.size()) {
        ByteReader h(body.subspan(at, 4));
        const std::uint16_t size = h.u16();
        const std::uint8_t low = h.u8();
        const std::uint8_t high = h.u8();
        // The size covers the 4 header bytes, so 1 to 3 would make the length below wrap round. 0
        // marks the last record, which runs to the end of the body. Other sizes move `at` on by at
        // least 4, so the loop ends.
        if (size != 0 && size < 4) {
            break;
        }
        const std::size_t end = size != 0 ? std::min(body.size(), at + size) : body.size();
        ByteReader ar(body.subspan(at + 4, end - (at + 4)));
        ButtonAction a;
        // Bit 0 of the high byte is the ninth condition; its other seven bits hold a key code and
        // are masked off. Low 0x08 with high 0x41 gives 0x0108.
        a.conditions = static_cast<std::uint16_t>(low | ((high & 0x01) << 8));
        if (!budget.room(button.actions)) {
            break;
        }
        a.actions = readActions(ar, budget);
        // Conditions of key presses alone never run here.
        if (a.conditions != 0 && !a.actions.empty()) {
            button.actions.push_back(std::move(a));
        }
        if (size == 0) {
            break;
        }
        at += size;
    }
    return button;
}

} // namespace orvid::swf
