#pragma once

#include "platform/timeline/Sound.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace orvid {

/// Mixes the sounds that play into an output stream of signed 16-bit interleaved samples:
/// each sound is resampled to the output rate, spread over the output channels with its
/// envelope's levels, scaled by the global volume and added. At most `maxVoices` play at once;
/// a start beyond them ends the oldest. render() may run on the audio thread while the rest is
/// called from the loop.
class VoiceMixer {
public:
    VoiceMixer(int outputRate, int outputChannels, std::size_t maxVoices = 32);

    /// Starts a sound as `options` say, or stops it for a stop request.
    void play(const Sound& sound, const SoundPlayOptions& options = {});
    /// Stops every sound playing now.
    void stopAll();
    /// Stops the voices that play these samples.
    void stop(const SoundData& sound);
    /// Scales every sound from the next rendered sample on (clamped to 0..1).
    void setVolume(double volume);
    [[nodiscard]] double volume() const;
    /// How many sounds have samples left to play.
    [[nodiscard]] std::size_t playingCount() const;
    /// Whether a voice plays these samples.
    [[nodiscard]] bool isPlaying(const SoundData& sound) const;
    /// Fills `frames` output frames (frames x channels samples); sounds that end are dropped.
    void render(std::int16_t* out, std::size_t frames);

    [[nodiscard]] int outputRate() const { return m_rate; }
    [[nodiscard]] int outputChannels() const { return m_channels; }

private:
    struct Voice {
        Sound sound;
        SoundPlayOptions options;
        double position; ///< in source frames
        double step;     ///< source frames per output frame
        std::size_t first, end;
        int passesLeft;
        bool done = false;
    };
    void mixVoice(Voice& v, std::size_t frames);
    void stopLocked(const SoundData& sound);

    const int m_rate;
    const int m_channels;
    const std::size_t m_maxVoices;
    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices; // oldest first
    std::vector<float> m_mix;
    double m_volume = 1.0;
};

} // namespace orvid
