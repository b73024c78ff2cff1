#include "platform/timeline/Sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvid {

Sound synthesizeMelody(std::string name, const std::vector<double>& notesHz, int noteMs,
                       double amplitude, int sampleRate) {
    auto data = std::make_shared<SoundData>();
    data->name = std::move(name);
    data->sampleRate = sampleRate;
    data->channels = 1;
    const std::size_t perNote = static_cast<std::size_t>(sampleRate) * noteMs / 1000;
    const std::size_t ramp = std::max<std::size_t>(1, perNote / 10);
    data->samples.reserve(perNote * notesHz.size());
    for (double hz : notesHz) {
        for (std::size_t i = 0; i < perNote; ++i) {
            double env = std::min(
                {1.0, static_cast<double>(i) / ramp, static_cast<double>(perNote - i) / ramp});
            double t = static_cast<double>(i) / sampleRate;
            // A tone with one overtone sounds less harsh than a bare sine.
            double v = hz > 0 ? std::sin(2 * std::numbers::pi * hz * t) +
                                    0.3 * std::sin(4 * std::numbers::pi * hz * t)
                              : 0.0;
            data->samples.push_back(static_cast<std::int16_t>(v / 1.3 * env * amplitude * 32767));
        }
    }
    return data;
}

} // namespace orvid
