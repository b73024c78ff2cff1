#include "platform/sdl/VoiceMixer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace orvid {
namespace {

Sound sound(int rate, int channels, std::vector<std::int16_t> samples) {
    auto d = std::make_shared<SoundData>();
    d->name = "s";
    d->sampleRate = rate;
    d->channels = channels;
    d->samples = std::move(samples);
    return d;
}

std::vector<std::int16_t> constant(std::size_t n, std::int16_t v) {
    return std::vector(n, v);
}

struct MixCase {
    const char* what;
    int outRate;
    int outChannels;
    std::vector<Sound> sounds;
    double volume;
    std::vector<std::int16_t> firstSamples; ///< the start of the output, interleaved
};

void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.what;
}

class VoiceMixerCases : public ::testing::TestWithParam<MixCase> {};

TEST_P(VoiceMixerCases, RendersTheStartOfTheMix) {
    const MixCase& c = GetParam();
    VoiceMixer mixer(c.outRate, c.outChannels);
    mixer.setVolume(c.volume);
    for (const auto& s : c.sounds) {
        mixer.play(s);
    }
    const std::size_t frames = c.firstSamples.size() / static_cast<std::size_t>(c.outChannels);
    std::vector<std::int16_t> out(c.firstSamples.size(), 1);
    mixer.render(out.data(), frames);
    EXPECT_EQ(out, c.firstSamples) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, VoiceMixerCases,
    ::testing::Values(
        MixCase{"mono is spread over both channels",
                44100,
                2,
                {sound(44100, 1, constant(100, 1000))},
                1.0,
                {1000, 1000, 1000, 1000}},
        MixCase{"stereo keeps its channels",
                44100,
                2,
                {sound(44100, 2, {1000, -1000, 500, -500})},
                1.0,
                {1000, -1000, 500, -500}},
        MixCase{"stereo into mono is averaged",
                44100,
                1,
                {sound(44100, 2, {1000, 0, 400, 200})},
                1.0,
                {500, 300}},
        MixCase{"half the rate is interpolated",
                44100,
                1,
                {sound(22050, 1, {0, 100, 200, 300})},
                1.0,
                {0, 50, 100, 150, 200, 250}},
        MixCase{"twice the rate skips every other sample",
                22050,
                1,
                {sound(44100, 1, {0, 100, 200, 300, 400, 500})},
                1.0,
                {0, 200, 400}},
        MixCase{"volume scales", 44100, 1, {sound(44100, 1, {1000, -1000})}, 0.5, {500, -500}},
        MixCase{"muted", 44100, 1, {sound(44100, 1, {1000, -1000})}, 0.0, {0, 0}},
        MixCase{"sounds add and saturate",
                44100,
                1,
                {sound(44100, 1, {20000, -20000, 100}), sound(44100, 1, {20000, -20000, 100})},
                1.0,
                {32767, -32768, 200}},
        MixCase{
            "silence after a sound ends", 44100, 1, {sound(44100, 1, {7, 7})}, 1.0, {7, 7, 0, 0}},
        MixCase{"broken sounds are not played",
                44100,
                1,
                {nullptr, sound(44100, 0, {1, 2}), sound(0, 1, {1, 2}), sound(44100, 1, {})},
                1.0,
                {0, 0}}),
    [](const ::testing::TestParamInfo<MixCase>& p) { return "case" + std::to_string(p.index); });

TEST(VoiceMixer, CountsSoundsUntilTheirEndOrAStop) {
    VoiceMixer mixer(44100, 2);
    mixer.play(sound(22050, 1, constant(100, 1)));  // 200 output frames
    mixer.play(sound(44100, 2, constant(2000, 1))); // 1000 output frames
    EXPECT_EQ(mixer.playingCount(), 2u);
    std::vector<std::int16_t> out(2 * 500);
    mixer.render(out.data(), 199);
    EXPECT_EQ(mixer.playingCount(), 2u);
    mixer.render(out.data(), 1);
    EXPECT_EQ(mixer.playingCount(), 1u);
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
    mixer.render(out.data(), 500);
    EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0));
}

// An unloaded movie takes its own sounds with it and leaves the others playing.
TEST(VoiceMixer, StoppingOneSoundLeavesTheOthersPlaying) {
    VoiceMixer mixer(44100, 1);
    const Sound mine = sound(44100, 1, constant(100, 1000));
    const Sound other = sound(44100, 1, constant(100, 7));
    mixer.play(mine);
    mixer.play(other);
    mixer.play(mine);
    mixer.stop(*mine);
    EXPECT_EQ(mixer.playingCount(), 1u);
    std::vector<std::int16_t> out(2);
    mixer.render(out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{7, 7}));
}

TEST(VoiceMixer, VolumeIsClampedToTheUnitRange) {
    VoiceMixer mixer(44100, 2);
    for (auto [in, expected] : std::vector<std::pair<double, double>>{
             {0.25, 0.25}, {1.5, 1.0}, {-1.0, 0.0}, {std::nan(""), 0.0}}) {
        mixer.setVolume(in);
        EXPECT_EQ(mixer.volume(), expected) << in;
    }
}

} // namespace
} // namespace orvid
