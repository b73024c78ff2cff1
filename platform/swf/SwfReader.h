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
    DoAction = 12,
    SetBackgroundColor = 9,
    DefineSound = 14,
    StartSound = 15,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    ExportAssets = 56,
    SymbolClass = 76,
    DoAbc = 82,
    StartSound2 = 89,
};

/// Reads a movie of the .swf container (plain, zlib or LZMA) into what a player of this
/// project needs: stage, rate, frames, labels, background and sounds on their frames. Scripts
/// and every other tag are skipped. Broken or hostile bytes give nothing, within the caps of
/// `limits`.
class SwfReader {
public:
    [[nodiscard]] static std::optional<SwfMovie> read(std::span<const std::uint8_t> bytes,
                                                      const SwfLimits& limits = {});
};

} // namespace orvid::swf
