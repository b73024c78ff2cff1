#include "platform/sdl/SdlMixer.h"

#include "platform/sdl/AudioLibraryNoise.h"

#include <algorithm>
#include <cmath>

namespace orvid {

SdlMixer::SdlMixer() {
    quietAudioLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_audioInit = true;
        if (openDevice()) {
            return;
        }
    }
    // No sound hardware (or no sound server): the dummy driver consumes the stream in real
    // time, so sounds still start, play their length and end.
    if (m_audioInit) {
        if (SDL_AudioInit("dummy") == 0) {
            openDevice();
        }
    } else {
        // Above the SDL_AUDIODRIVER variable, which may name the driver that failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_audioInit = true;
            openDevice();
        }
    }
    if (!m_voices) {
        m_voices = std::make_unique<VoiceMixer>(44100, 2, maxVoices);
    }
}

SdlMixer::~SdlMixer() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
    }
    if (m_audioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlMixer::openDevice() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlMixer::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_voices.reset();
    // The mixer renders 16-bit stereo; SDL converts when the device wants something else, but
    // the rate may follow the device so nothing is resampled twice.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
        return false;
    }
    m_voices = std::make_unique<VoiceMixer>(have.freq, 2, maxVoices);
    m_voices->setVolume(m_volume);
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlMixer::callback(void* self, Uint8* stream, int len) {
    auto* mixer = static_cast<SdlMixer*>(self);
    const auto frames = static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t));
    if (!mixer->m_voices) {
        std::fill(stream, stream + len, Uint8{0});
        return;
    }
    mixer->m_voices->render(reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlMixer::play(const Sound& sound, const SoundPlayOptions& options) {
    // Without any device nothing would ever drain the voice, so it is not started.
    if (m_device != 0) {
        m_voices->play(sound, options);
    }
}

void SdlMixer::stopAll() {
    m_voices->stopAll();
}

void SdlMixer::stop(const SoundData& sound) {
    m_voices->stop(sound);
}

void SdlMixer::setVolume(double volume) {
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    m_voices->setVolume(m_volume);
}

double SdlMixer::volume() const {
    return m_volume;
}

std::size_t SdlMixer::playingCount() const {
    return m_voices->playingCount();
}

std::string SdlMixer::driverName() const {
    const char* name = m_device != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

bool SdlMixer::isPlaying(const SoundData& sound) const {
    return m_voices->isPlaying(sound);
}

} // namespace orvid
