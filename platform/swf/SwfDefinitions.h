#pragma once

#include "platform/swf/ByteReader.h"
#include "platform/swf/SwfBudget.h"
#include "platform/swf/SwfCharacters.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The character tags other than shapes, sprites and video, each read from its body after the
// character id. Every kept record counts against the budget.

namespace orvid::swf {

/// DefineBits (6, with the movie's `jpegTables`), DefineBitsJPEG2 (21), DefineBitsJPEG3 (35),
/// DefineBitsJPEG4 (90), DefineBitsLossless (20) and DefineBitsLossless2 (36), as stored.
std::optional<Bitmap> readBitmap(std::uint16_t code, ByteReader& r,
                                 const std::vector<std::uint8_t>& jpegTables, Budget& budget);

/// DefineFont (`version` 1), DefineFont2 or DefineFont3; a font without glyphs when its glyph
/// table is broken.
Font readFont(int version, std::span<const std::uint8_t> body, Budget& budget);

/// DefineFontInfo (`version` 1) or DefineFontInfo2: the font's name, style and glyph codes.
void readFontInfo(int version, ByteReader& r, Font& font, Budget& budget);

/// DefineText (`version` 1) or DefineText2; the records are kept as far as they are sound.
std::optional<StaticText> readText(int version, ByteReader& r, Budget& budget);

/// DefineEditText.
std::optional<EditText> readEditText(ByteReader& r, Budget& budget);

/// DefineButton (`version` 1) or DefineButton2, with its action records.
ButtonCharacter readButton(int version, std::span<const std::uint8_t> body, Budget& budget);

} // namespace orvid::swf
