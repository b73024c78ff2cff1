/*
 * Turns play options into a range of frames, a duration and volume levels, and synthesizes
 * melodies as mono 16-bit samples. In and out points and envelope positions use a fixed 44.1 kHz
 * scale, while pass returns frames at the sound's own rate and durationMs builds on that range.
 * The levels are looked up on the fixed scale, so a frame index at another rate must be converted
 * first.
 */
#include "platform/timeline/Sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvid {

namespace {

// Positions of the options count 44.1 kHz samples whatever the sound's own rate.
std::size_t toFrames(std::uint64_t position44, int sampleRate) {
    // Multiplying in 64 bits before dividing avoids overflow and early rounding; fractions of a
    // frame are dropped.
    return static_cast<std::size_t>(position44 * static_cast<std::uint64_t>(sampleRate) / 44100u);
}

} // namespace

std::pair<std::size_t, std::size_t> SoundPlayOptions::pass(const SoundData& sound) const {
    const std::size_t total = sound.frames();
    if (sound.sampleRate <= 0) {
        return {0, 0};
    }
    const std::size_t first = std::min(total, toFrames(inPoint, sound.sampleRate));
    std::size_t end = total;
    if (outPoint) {
        // The out point names the last sample played.
        end = std::min(total, toFrames(*outPoint, sound.sampleRate) + 1);
    }
    // An out point before the in point gives an empty range, so end - first cannot wrap. At 22050
    // Hz, points 22050 and 44099 give [11025, 22050), which lasts 500 ms.
    return {first, std::max(first, end)};
}

double SoundPlayOptions::durationMs(const SoundData& sound) const {
    if (sound.sampleRate <= 0) {
        return 0.0;
    }
    const auto [first, end] = pass(sound);
    return 1000.0 * static_cast<double>(end - first) * std::max(1, loops) / sound.sampleRate;
}

std::pair<double, double> SoundPlayOptions::levelsAt(double position) const {
    if (envelope.empty()) {
        return {1.0, 1.0};
    }
    // Finds the first point strictly after the position, so at a shared position the last point
    // listed wins. This needs the envelope sorted.
    auto after = std::upper_bound(
        envelope.begin(), envelope.end(), position,
        [](double p, const SoundEnvelopePoint& e) { return p < static_cast<double>(e.position); });
    if (after == envelope.begin()) {
        return {after->left, after->right};
    }
    const SoundEnvelopePoint& a = *(after - 1);
    if (after == envelope.end() || after->position <= a.position) {
        return {a.left, a.right};
    }
    // With points at 0 (level 0) and 44100 (level 1), position 11025 gives t = 0.25 and level
    // 0.25.
    const double t = (position - a.position) / static_cast<double>(after->position - a.position);
    return {a.left + (after->left - a.left) * t, a.right + (after->right - a.right) * t};
}

Sound synthesizeMelody(std::string name, const std::vector<double>& notesHz, int noteMs,
                       double amplitude, int sampleRate) {
    auto data = std::make_shared<SoundData>();
    data->name = std::move(name);
    data->sampleRate = sampleRate;
    data->channels = 1;
    const std::size_t perNote = static_cast<std::size_t>(sampleRate) * noteMs / 1000;
    // At least 1, so that notes under ten samples do not divide by zero below.
    const std::size_t ramp = std::max<std::size_t>(1, perNote / 10);
    data->samples.reserve(perNote * notesHz.size());
    for (double hz : notesHz) {
        for (std::size_t i = 0; i < perNote; ++i) {
            double env = std::min(
                {1.0, static_cast<double>(i) / ramp, static_cast<double>(perNote - i) / ramp});
            // Time restarts with each note, so its wave begins at zero phase.
            double t = static_cast<double>(i) / sampleRate;
            // A tone with one overtone sounds less harsh than a bare sine.
            double v = hz > 0 ? std::sin(2 * std::numbers::pi * hz * t) +
                                    0.3 * std::sin(4 * std::numbers::pi * hz * t)
                              : 0.0;
            // The two sines sum to at most 1.3 in magnitude; dividing by that keeps amplitudes up
            // to 1 within 16 bits.
            data->samples.push_back(static_cast<std::int16_t>(v / 1.3 * env * amplitude * 32767));
        }
    }
    return data;
}

} // namespace orvid
