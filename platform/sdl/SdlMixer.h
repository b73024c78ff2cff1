#pragma once

#include "platform/sdl/VoiceMixer.h"
#include "platform/services/SoundMixer.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace orvid {

/// The sound mixer on an SDL audio device: the application's in-memory sounds are mixed in
/// the device's callback. Where no device opens, it falls back to SDL's "dummy" driver so the
/// program runs the same on a machine without sound.
class SdlMixer final : public SoundMixer {
public:
    SdlMixer();
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    using SoundMixer::play;
    void play(const Sound& sound, const SoundPlayOptions& options) override;
    void stopAll() override;
    void stop(const SoundData& sound) override;
    void setVolume(double volume) override;
    [[nodiscard]] double volume() const override;
    [[nodiscard]] std::size_t playingCount() const override;
    [[nodiscard]] bool isPlaying(const SoundData& sound) const override;

    /// Whether an audio device (a real one or the dummy) is open.
    [[nodiscard]] bool open() const { return m_device != 0; }
    /// The name of the SDL audio driver in use ("" when none).
    [[nodiscard]] std::string driverName() const;

private:
    static void callback(void* self, Uint8* stream, int len);
    bool openDevice();

    SDL_AudioDeviceID m_device = 0;
    bool m_audioInit = false;
    std::unique_ptr<VoiceMixer> m_voices;
    double m_volume = 1.0;
};

} // namespace orvid
