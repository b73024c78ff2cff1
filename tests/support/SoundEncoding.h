#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <vector>

namespace orvid::test {

/// Sound data of the movie format made with libavcodec's own encoders.
struct EncodedSound {
    /// The coded packets in order: ADPCM packets of 4096 samples, one MP3 frame each, eight
    /// Speex frames each, ...
    std::vector<std::vector<std::uint8_t>> packets;
    /// Samples (per channel) that the encoder puts before the first input sample.
    int delay = 0;
    /// Samples (per channel) that each packet holds.
    int frameSize = 0;
};

/// Encodes interleaved 16-bit samples as ADPCM, MP3, Nellymoser or Speex; no packets when the
/// encoder is missing or refuses the rate or channels.
[[nodiscard]] EncodedSound encodeSound(swf::SoundFormat format,
                                       const std::vector<std::int16_t>& samples, int sampleRate,
                                       int channels);

/// The packets one after another.
[[nodiscard]] std::vector<std::uint8_t> joined(const EncodedSound& sound);

/// `n` samples of a sine wave at `hz`, three quarters of full scale.
[[nodiscard]] std::vector<std::int16_t> sine(std::size_t n, double hz, int sampleRate);

} // namespace orvid::test
