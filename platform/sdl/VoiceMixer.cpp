#include "platform/sdl/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace orvid {

VoiceMixer::VoiceMixer(int outputRate, int outputChannels)
    : m_rate(std::max(1, outputRate)), m_channels(std::clamp(outputChannels, 1, 8)) {}

void VoiceMixer::play(const Sound& sound) {
    if (!sound || sound->channels <= 0 || sound->sampleRate <= 0 || sound->samples.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_voices.push_back({sound, 0.0, static_cast<double>(sound->sampleRate) / m_rate});
}

void VoiceMixer::stopAll() {
    std::lock_guard lock(m_mutex);
    m_voices.clear();
}

void VoiceMixer::stop(const SoundData& sound) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_voices, [&](const Voice& v) { return v.sound.get() == &sound; });
}

void VoiceMixer::setVolume(double volume) {
    std::lock_guard lock(m_mutex);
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

double VoiceMixer::sampleAt(const Voice& v, std::size_t frame, int channel) const {
    const SoundData& d = *v.sound;
    const auto base = frame * static_cast<std::size_t>(d.channels);
    if (m_channels == 1 && d.channels >= 2) {
        // Down to mono: the average of the first two channels.
        return (d.samples[base] + d.samples[base + 1]) / 2.0;
    }
    // A mono sound goes to every output channel; extra output channels repeat the last one.
    return d.samples[base + static_cast<std::size_t>(std::min(channel, d.channels - 1))];
}

void VoiceMixer::render(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(m_mutex);
    const auto channels = static_cast<std::size_t>(m_channels);
    m_mix.assign(frames * channels, 0.0f);
    for (auto& v : m_voices) {
        const std::size_t srcFrames =
            v.sound->samples.size() / static_cast<std::size_t>(v.sound->channels);
        for (std::size_t i = 0; i < frames; ++i) {
            const auto idx = static_cast<std::size_t>(v.position);
            if (idx >= srcFrames) {
                break;
            }
            // Linear interpolation between neighbouring source frames.
            const double frac = v.position - static_cast<double>(idx);
            const std::size_t next = std::min(idx + 1, srcFrames - 1);
            for (std::size_t c = 0; c < channels; ++c) {
                const double a = sampleAt(v, idx, static_cast<int>(c));
                const double b = sampleAt(v, next, static_cast<int>(c));
                m_mix[i * channels + c] += static_cast<float>(a + (b - a) * frac);
            }
            v.position += v.step;
        }
    }
    std::erase_if(m_voices, [](const Voice& v) {
        const auto srcFrames =
            v.sound->samples.size() / static_cast<std::size_t>(v.sound->channels);
        return v.position >= static_cast<double>(srcFrames);
    });
    const auto volume = static_cast<float>(m_volume);
    for (std::size_t i = 0; i < m_mix.size(); ++i) {
        const float s = std::clamp(m_mix[i] * volume, -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(std::lround(s));
    }
}

} // namespace orvid
