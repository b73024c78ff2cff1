#pragma once

#include "platform/swf/SwfCharacters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvid::swf {

/// The three container forms: plain, zlib-compressed and LZMA-compressed.
enum class SwfForm { Plain, Zlib, Lzma };

/// The sound formats of the movie format.
enum class SoundFormat : int {
    PcmNative = 0, // uncompressed, read as little-endian
    Adpcm = 1,
    Mp3 = 2,
    PcmLittle = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

/// How a sound's samples are stored: the format, rate and layout fields of a sound tag.
struct SoundLayout {
    int format = 3;
    /// 0..3: 5.5, 11, 22 and 44 kHz.
    int rateCode = 3;
    bool sixteenBit = true;
    bool stereo = false;

    [[nodiscard]] int sampleRate() const {
        constexpr int rates[] = {5512, 11025, 22050, 44100};
        return rates[rateCode & 3];
    }
    [[nodiscard]] int channels() const { return stereo ? 2 : 1; }
};

/// A sound of the movie: its data as the movie stores it, and the signed 16-bit samples
/// (interleaved by channel) that the player decodes from it.
struct SwfSound {
    /// The character id of an event sound (0 for the movie's streamed sound).
    std::uint16_t id = 0;
    /// The exported class name, when the movie gives one.
    std::string name;
    SoundLayout layout;
    /// The samples (per channel) that a DefineSound tag declares; 0 for a streamed sound.
    std::uint32_t sampleCount = 0;
    /// The coded data: a DefineSound's sound data, or a streamed sound's blocks one after
    /// another.
    std::vector<std::uint8_t> data;
    /// A streamed sound's blocks: where each begins in `data`. Empty for an event sound.
    std::vector<std::size_t> blocks;
    /// Decoded: the rate, channels and samples (empty until decoded, or when the data does
    /// not decode).
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
};

/// A sound that starts when a frame is entered.
struct SwfFrameSound {
    int frame = 1;
    /// Index into SwfMovie::sounds.
    std::size_t sound = 0;
};

/// What a player of this project keeps of a movie.
struct SwfMovie {
    SwfForm form = SwfForm::Plain;
    int version = 0;
    /// The uncompressed file length the header declares.
    std::uint32_t fileLength = 0;
    SwfRect stage;
    /// Frames per second (the header's 8.8 fixed-point value).
    double frameRate = 0;
    /// The frame count the header declares.
    int declaredFrames = 0;
    /// The frames of the main timeline (its ShowFrame tags; at least 1).
    int frames = 1;
    /// The background colour as 0xRRGGBB (white when the movie sets none).
    std::uint32_t background = 0xFFFFFF;
    bool hasBackground = false;
    /// Frame labels by frame, in frame order.
    std::vector<std::pair<int, std::string>> labels;
    std::vector<SwfSound> sounds;
    std::vector<SwfFrameSound> frameSounds;
    /// What the movie draws: its characters and every timeline's display-list changes.
    SwfContent content;
};

/// Caps that keep hostile input from taking memory: every size is bounded by a fixed amount
/// plus a multiple of the input's own size, and by an absolute ceiling.
struct SwfLimits {
    std::uint64_t fixedBytes = 16u << 20;
    /// How many times its own size a compressed movie may grow when inflated.
    std::uint64_t inflateRatio = 64;
    /// How many times the input's size the decoded sounds may take, in bytes (the player
    /// decodes them).
    std::uint64_t soundRatio = 32;
    std::uint64_t absoluteBytes = 512u << 20;
    /// How many times the input's size the kept records (frames, display-list changes, shapes,
    /// glyphs, texts, actions, labels, sound starts, stream blocks, sound, bitmap and video
    /// bytes) may take, in bytes; the reading stops where they reach it.
    std::uint64_t contentRatio = 64;
    /// How deep sprite definitions may nest inside sprite definitions.
    int maxSpriteDepth = 8;
    /// How deep placed sprites and buttons may nest inside one another; deeper placements and
    /// placements that would contain themselves are dropped.
    int maxNestedClips = 64;

    [[nodiscard]] std::uint64_t maxBody(std::size_t inputSize) const {
        return capped(inflateRatio, inputSize);
    }
    [[nodiscard]] std::uint64_t maxSoundBytes(std::size_t inputSize) const {
        return capped(soundRatio, inputSize);
    }
    [[nodiscard]] std::uint64_t maxContentBytes(std::size_t inputSize) const {
        return capped(contentRatio, inputSize);
    }

private:
    [[nodiscard]] std::uint64_t capped(std::uint64_t ratio, std::size_t inputSize) const {
        const std::uint64_t grown = fixedBytes + ratio * static_cast<std::uint64_t>(inputSize);
        return grown < absoluteBytes ? grown : absoluteBytes;
    }
};

} // namespace orvid::swf
