#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvid {

/// Decoded sound samples in memory: signed 16-bit, interleaved.
struct SoundData {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;

    [[nodiscard]] double durationMs() const {
        return channels > 0 && sampleRate > 0
                   ? 1000.0 * static_cast<double>(samples.size()) / (channels * sampleRate)
                   : 0.0;
    }
};

/// A sound that can be played any number of times; cheap to copy.
using Sound = std::shared_ptr<const SoundData>;

/// A short synthesised melody: the notes (Hz, 0 for a rest) each `noteMs` long, with soft
/// attack and release so that nothing clicks.
[[nodiscard]] Sound synthesizeMelody(std::string name, const std::vector<double>& notesHz,
                                     int noteMs, double amplitude = 0.25, int sampleRate = 44100);

} // namespace orvid
