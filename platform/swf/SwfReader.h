#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <optional>
#include <span>

namespace orvid::swf {

/// Tag codes of the movie format that the reader looks at; every other tag is skipped.
enum class TagCode : std::uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineFontInfo = 13,
    DefineSound = 14,
    StartSound = 15,
    DefineButtonSound = 17,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    DefineButtonCxform = 23,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    ExportAssets = 56,
    DoInitAction = 59,
    DefineVideoStream = 60,
    VideoFrame = 61,
    DefineFontInfo2 = 62,
    FileAttributes = 69,
    PlaceObject3 = 70,
    DoAbcDefine = 72,
    DefineFontAlignZones = 73,
    DefineFont3 = 75,
    SymbolClass = 76,
    DoAbc = 82,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
    StartSound2 = 89,
    DefineBitsJpeg4 = 90,
};

/// Reads a movie of the .swf container (plain, zlib or LZMA) into what a player of this
/// project needs: stage, rate, frames, labels, background, sounds on their frames, and in
/// `content` the characters and every timeline's display-list changes, actions and sounds.
/// Code of the newer script model and every other tag are skipped. Broken container bytes give
/// nothing; broken records are kept as far as they are sound. What is kept stays within the
/// caps of `limits`.
class SwfReader {
public:
    [[nodiscard]] static std::optional<SwfMovie> read(std::span<const std::uint8_t> bytes,
                                                      const SwfLimits& limits = {});
};

} // namespace orvid::swf
