#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvid {

/// Decoded sound samples in memory: signed 16-bit, interleaved.
struct SoundData {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;

    /// Samples per channel.
    [[nodiscard]] std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    [[nodiscard]] double durationMs() const {
        return channels > 0 && sampleRate > 0
                   ? 1000.0 * static_cast<double>(samples.size()) / (channels * sampleRate)
                   : 0.0;
    }
};

/// A sound that can be played any number of times; cheap to copy.
using Sound = std::shared_ptr<const SoundData>;

/// A point of a sound's volume envelope: the levels (0..1) of the left and right output at a
/// position of the sound, counted in 44.1 kHz samples from its first sample.
struct SoundEnvelopePoint {
    std::uint32_t position = 0;
    double left = 1, right = 1;
};

/// How one start of a sound plays. The defaults play it once, whole, at its own level.
struct SoundPlayOptions {
    /// How many passes play one after another (at least one).
    int loops = 1;
    /// Where each pass begins, and the last sample it plays, in 44.1 kHz samples from the
    /// sound's first sample; without an out point a pass plays to the end.
    std::uint32_t inPoint = 0;
    std::optional<std::uint32_t> outPoint;
    /// In position order. Levels between two points are interpolated; before the first point and
    /// after the last the nearest one holds. Empty: full level.
    std::vector<SoundEnvelopePoint> envelope;
    /// Nothing starts while this sound already plays.
    bool noMultiple = false;
    /// Stops this sound wherever it plays instead of starting it.
    bool stop = false;

    /// The source frames [first, end) that one pass plays of `sound`.
    [[nodiscard]] std::pair<std::size_t, std::size_t> pass(const SoundData& sound) const;
    /// How long all passes together take.
    [[nodiscard]] double durationMs(const SoundData& sound) const;
    /// The envelope's left and right levels at `position` (44.1 kHz samples).
    [[nodiscard]] std::pair<double, double> levelsAt(double position) const;
};

/// A short synthesised melody: the notes (Hz, 0 for a rest) each `noteMs` long, with soft
/// attack and release so that nothing clicks.
[[nodiscard]] Sound synthesizeMelody(std::string name, const std::vector<double>& notesHz,
                                     int noteMs, double amplitude = 0.25, int sampleRate = 44100);

} // namespace orvid
