#pragma once

#include "platform/services/SoundMixer.h"
#include "platform/timeline/Clock.h"

#include <string>
#include <vector>

namespace orvid {

/// A mixer without an audio device: it records what was played and when, and counts a sound
/// as playing until its passes have taken their time on the clock or a stop came.
class HeadlessMixer final : public SoundMixer {
public:
    explicit HeadlessMixer(const Clock& clock) : m_clock(clock) {}

    using SoundMixer::play;
    void play(const Sound& sound, const SoundPlayOptions& options) override;
    void stopAll() override;
    void stop(const SoundData& sound) override;
    void setVolume(double volume) override { m_volume = volume; }
    [[nodiscard]] double volume() const override { return m_volume; }
    [[nodiscard]] std::size_t playingCount() const override;
    [[nodiscard]] bool isPlaying(const SoundData& sound) const override;

    /// The names of the sounds playing now, oldest first.
    [[nodiscard]] std::vector<std::string> playingNames() const;
    /// Every sound started so far, by name, in order.
    [[nodiscard]] const std::vector<std::string>& started() const { return m_started; }
    [[nodiscard]] int stopAllCount() const { return m_stops; }

private:
    struct Voice {
        Sound sound;
        double endMs;
    };
    void dropEnded();

    const Clock& m_clock;
    std::vector<Voice> m_voices; // at most maxVoices, oldest first
    std::vector<std::string> m_started;
    double m_volume = 1.0;
    int m_stops = 0;
};

} // namespace orvid
