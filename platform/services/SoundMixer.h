#pragma once

#include "platform/timeline/Sound.h"

#include <cstddef>

namespace orvid {

/// Plays the application's sounds. stopAll() is the platform's global sound stop and
/// setVolume() its global volume. A mixer plays at most `maxVoices` sounds at once: a start
/// beyond them ends the oldest voice, so a flood of starts costs the same for each.
class SoundMixer {
public:
    static constexpr std::size_t maxVoices = 32;

    virtual ~SoundMixer() = default;
    /// Starts a sound as `options` say (or stops it, for a stop request); it plays its passes
    /// unless a stop comes first.
    virtual void play(const Sound& sound, const SoundPlayOptions& options) = 0;
    /// Starts a sound once, whole.
    void play(const Sound& sound) { play(sound, {}); }
    /// Stops every sound playing now.
    virtual void stopAll() = 0;
    /// Stops the voices playing these samples: an unloaded movie takes its own sounds with it.
    /// A mixer that cannot tell its voices apart stops them all rather than leave them on.
    virtual void stop(const SoundData& sound) {
        (void)sound;
        stopAll();
    }
    /// Scales every sound, now and later (0 mutes, 1 is full volume).
    virtual void setVolume(double volume) = 0;
    [[nodiscard]] virtual double volume() const = 0;
    /// How many sounds play now.
    [[nodiscard]] virtual std::size_t playingCount() const = 0;
    /// Whether these samples play now (a picture can show that its sound was stopped).
    [[nodiscard]] virtual bool isPlaying(const SoundData& sound) const = 0;
};

} // namespace orvid
