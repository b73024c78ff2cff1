/*
 * Simulates playback as a list of voices, each with an end time that play computes from the clock.
 * Nothing runs when a voice ends: play drops finished ones before applying its limits, and the
 * const queries skip them by comparing end times. Stopping removes voices but leaves the log of
 * started names intact.
 */
#include "platform/headless/HeadlessMixer.h"

#include <algorithm>

namespace orvid {

void HeadlessMixer::dropEnded() {
    const double now = static_cast<double>(m_clock.nowMs());
    std::erase_if(m_voices, [now](const Voice& v) { return v.endMs <= now; });
}

void HeadlessMixer::play(const Sound& sound, const SoundPlayOptions& options) {
    if (!sound) {
        return;
    }
    if (options.stop) {
        stop(*sound);
        return;
    }
    dropEnded();
    // Matches by the sound data's address, not its name; without dropEnded first, a finished voice
    // would still block a replay.
    if (options.noMultiple && std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice& v) {
            return v.sound.get() == sound.get();
        })) {
        return;
    }
    if (m_voices.size() >= maxVoices) {
        m_voices.erase(m_voices.begin());
    }
    // A sound shorter than a millisecond still counts as started and playing until the
    // clock moves.
    const double now = static_cast<double>(m_clock.nowMs());
    // At clock 1000 a 0.4 ms sound ends at 1001: playing at 1000, over at 1001.
    m_voices.push_back({sound, now + std::max(1.0, options.durationMs(*sound))});
    m_started.push_back(sound->name);
}

void HeadlessMixer::stopAll() {
    m_voices.clear();
    // Counts calls even when nothing was playing; stopping a single sound leaves it unchanged.
    ++m_stops;
}

void HeadlessMixer::stop(const SoundData& sound) {
    std::erase_if(m_voices, [&](const Voice& v) { return v.sound.get() == &sound; });
}

std::size_t HeadlessMixer::playingCount() const {
    const double now = static_cast<double>(m_clock.nowMs());
    return static_cast<std::size_t>(std::count_if(m_voices.begin(), m_voices.end(),
                                                  [now](const Voice& v) { return v.endMs > now; }));
}

bool HeadlessMixer::isPlaying(const SoundData& sound) const {
    const double now = static_cast<double>(m_clock.nowMs());
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return v.sound.get() == &sound && v.endMs > now; });
}

std::vector<std::string> HeadlessMixer::playingNames() const {
    const double now = static_cast<double>(m_clock.nowMs());
    std::vector<std::string> out;
    for (const auto& v : m_voices) {
        if (v.endMs > now) {
            out.push_back(v.sound->name);
        }
    }
    return out;
}

} // namespace orvid
