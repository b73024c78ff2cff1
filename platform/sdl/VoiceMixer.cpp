/*
 * Keeps a list of voices, each a cursor moving through one sound, and turns them into output
 * samples on demand. play() builds a voice and appends it; render() has mixVoice() advance each
 * one and add it to the float buffer m_mix, then applies the volume, clamps, rounds to 16 bits and
 * drops the voices that are done. The voices and the volume are shared between threads, so the
 * public methods that touch them take m_mutex, while mixVoice() and stopLocked() expect it to be
 * held already.
 */
#include "platform/sdl/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace orvid {

VoiceMixer::VoiceMixer(int outputRate, int outputChannels, std::size_t maxVoices)
    : m_rate(std::max(1, outputRate)), m_channels(std::clamp(outputChannels, 1, 8)),
      m_maxVoices(std::max<std::size_t>(1, maxVoices)) {
    // At least one voice is allowed, so the eviction in play() has an oldest voice to erase. With
    // this reserve, play() does not reallocate the list under the lock.
    m_voices.reserve(m_maxVoices);
}

void VoiceMixer::play(const Sound& sound, const SoundPlayOptions& options) {
    if (!sound || sound->channels <= 0 || sound->sampleRate <= 0) {
        return;
    }
    if (options.stop) {
        std::lock_guard lock(m_mutex);
        stopLocked(*sound);
        return;
    }
    const auto [first, end] = options.pass(*sound);
    // An empty pass must not become a voice: mixVoice() divides by the pass's length when it wraps
    // and reads frame end - 1.
    if (first >= end) {
        return;
    }
    // Made before the lock, so that the audio thread never waits on the envelope's copy.
    Voice voice{
        sound, options, static_cast<double>(first), static_cast<double>(sound->sampleRate) / m_rate,
        first, end,     std::max(1, options.loops)};
    std::lock_guard lock(m_mutex);
    // Checked before the eviction below, so a refused start does not cost the oldest voice its
    // place.
    if (options.noMultiple && std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice& v) {
            return v.sound.get() == sound.get();
        })) {
        return;
    }
    if (m_voices.size() >= m_maxVoices) {
        m_voices.erase(m_voices.begin());
    }
    m_voices.push_back(std::move(voice));
}

void VoiceMixer::stopAll() {
    std::lock_guard lock(m_mutex);
    m_voices.clear();
}

void VoiceMixer::stop(const SoundData& sound) {
    std::lock_guard lock(m_mutex);
    stopLocked(sound);
}

// Needs m_mutex held by the caller, as the mutex is not recursive. Voices match by the address of
// their samples, not by content.
void VoiceMixer::stopLocked(const SoundData& sound) {
    std::erase_if(m_voices, [&](const Voice& v) { return v.sound.get() == &sound; });
}

void VoiceMixer::setVolume(double volume) {
    std::lock_guard lock(m_mutex);
    // std::clamp would let a NaN through and spoil every sample, so a volume that is not finite
    // counts as silence.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
}

double VoiceMixer::volume() const {
    std::lock_guard lock(m_mutex);
    return m_volume;
}

std::size_t VoiceMixer::playingCount() const {
    std::lock_guard lock(m_mutex);
    return m_voices.size();
}

bool VoiceMixer::isPlaying(const SoundData& sound) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return v.sound.get() == &sound; });
}

void VoiceMixer::mixVoice(Voice& v, std::size_t frames) {
    const SoundData& d = *v.sound;
    const auto src = static_cast<std::size_t>(d.channels);
    const auto out = static_cast<std::size_t>(m_channels);
    // Converts a source frame to the envelope's 44100-per-second positions: at 22050 Hz the factor
    // is 2, so frame 1000 looks up position 2000.
    const double toEnvelope = 44100.0 / d.sampleRate;
    const bool enveloped = !v.options.envelope.empty();
    const auto end = static_cast<double>(v.end);
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.position >= end) {
            if (--v.passesLeft <= 0) {
                v.done = true;
                // Carries the overshoot over so that the loop keeps its timing: with a pass of 0
                // to 100, position 100.5 goes on at 0.5.
                return;
            }
            // The next pass: the loop runs here, so any loop count costs nothing up front.
            v.position = static_cast<double>(v.first) + std::fmod(v.position - end, end - v.first);
        }
        const auto idx = static_cast<std::size_t>(v.position);
        const double frac = v.position - static_cast<double>(idx);
        // The last frame of the pass has no neighbour inside it and is held instead.
        const std::size_t next = std::min(idx + 1, v.end - 1);
        // Linear interpolation between neighbouring source frames, per source channel.
        auto at = [&](std::size_t c) {
            const double a = d.samples[idx * src + c];
            const double b = d.samples[next * src + c];
            return a + (b - a) * frac;
        };
        const double left = at(0);
        const double right = src >= 2 ? at(1) : left;
        double levelL = 1.0;
        double levelR = 1.0;
        if (enveloped) {
            std::tie(levelL, levelR) = v.options.levelsAt(v.position * toEnvelope);
        }
        float* mix = &m_mix[i * out];
        if (out == 1) {
            // Down to mono: the average of the two sides.
            mix[0] += static_cast<float>((left * levelL + right * levelR) / 2.0);
        } else {
            // Extra output channels repeat the right one.
            mix[0] += static_cast<float>(left * levelL);
            for (std::size_t c = 1; c < out; ++c) {
                mix[c] += static_cast<float>(right * levelR);
            }
        }
        // A 22050 Hz sound at 44100 Hz output has a step of 0.5, so every second output frame lies
        // halfway between two source frames.
        v.position += v.step;
    }
}

void VoiceMixer::render(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(m_mutex);
    m_mix.assign(frames * static_cast<std::size_t>(m_channels), 0.0f);
    for (auto& v : m_voices) {
        mixVoice(v, frames);
    }
    // A voice whose last pass ends right at the end of this buffer is done too.
    for (auto& v : m_voices) {
        // mixVoice() counts a pass down only when it is asked for a further frame, so here the
        // last pass still shows 1. Without this check playingCount() would include a voice with
        // nothing left to play.
        if (!v.done && v.position >= static_cast<double>(v.end) && v.passesLeft <= 1) {
            v.done = true;
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.done; });
    const auto volume = static_cast<float>(m_volume);
    for (std::size_t i = 0; i < m_mix.size(); ++i) {
        // The sum is clamped only here, after the volume: two voices at 30000 make 60000, which
        // becomes 32767 at full volume but fits as 30000 at half.
        const float s = std::clamp(m_mix[i] * volume, -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(std::lround(s));
    }
}

} // namespace orvid
