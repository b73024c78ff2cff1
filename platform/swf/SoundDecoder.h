#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvid::swf {

/// The sound formats of the movie format that are decoded into memory.
enum class SoundFormat : int {
    PcmNative = 0,
    Adpcm = 1,
    Mp3 = 2,
    PcmLittle = 3,
};

/// How a sound's samples are stored: the format, rate and layout fields of a sound tag.
struct SoundLayout {
    int format = 3;
    /// 0..3: 5.5, 11, 22 and 44 kHz.
    int rateCode = 3;
    bool sixteenBit = true;
    bool stereo = false;

    [[nodiscard]] int sampleRate() const;
    [[nodiscard]] int channels() const { return stereo ? 2 : 1; }
};

/// Turns sound data of the movie format into 16-bit samples. Every call appends at most
/// `budget` samples and takes what it appended off the budget, so that the sounds of one movie
/// together stay under a cap.
class SoundDecoder {
public:
    /// Appends the decoded samples of `data` to `out`; false when the format is not decoded
    /// here. MP3 data starts with its 2-byte seek count unless `mp3Frames` says it is bare.
    static bool decode(const SoundLayout& layout, std::span<const std::uint8_t> data, SwfSound& out,
                       std::size_t& budget, bool mp3Frames = false);

    static void decodePcm(const SoundLayout& layout, std::span<const std::uint8_t> data,
                          std::vector<std::int16_t>& out, std::size_t& budget);
    static void decodeAdpcm(int channels, std::span<const std::uint8_t> data,
                            std::vector<std::int16_t>& out, std::size_t& budget);
    /// MP3 frames; sets the rate and channels the stream declares. False without a decoder.
    static bool decodeMp3(std::span<const std::uint8_t> frames, SwfSound& out, std::size_t& budget);
    /// Whether this build decodes MP3.
    [[nodiscard]] static bool hasMp3();
};

} // namespace orvid::swf
