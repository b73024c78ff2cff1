/*
 * Checks the mixing of 16-bit sounds without an audio device, by calling render() and comparing
 * the samples it writes. Time passes only through the frames rendered, so the tests can say
 * exactly when a sound ends. Two tables hold most cases: one compares the start of a mix of
 * several sounds, the other the whole output of one sound played with options. The remaining tests
 * follow the number of playing voices through starts, stops and endings.
 */
#include "platform/sdl/VoiceMixer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace orvid {
namespace {

// Nothing is checked here, so the tables can build broken sounds as well. Every call makes a new
// object under the same name, which lets the stop tests show that sounds are told apart by
// identity and not by name.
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

// The length of firstSamples also sets how much is rendered, so it must be a multiple of
// outChannels.
struct MixCase {
    const char* what;
    int outRate;
    int outChannels;
    std::vector<Sound> sounds;
    double volume;
    std::vector<std::int16_t> firstSamples; ///< the start of the output, interleaved
};

// gtest finds this overload by the argument's type and prints the name of the case instead of its
// raw bytes.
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
    // A frame is one sample for each channel: four stereo samples are two frames.
    const std::size_t frames = c.firstSamples.size() / static_cast<std::size_t>(c.outChannels);
    // Filled with 1, so that a sample render() leaves untouched differs from the silence expected
    // there.
    std::vector<std::int16_t> out(c.firstSamples.size(), 1);
    mixer.render(out.data(), frames);
    EXPECT_EQ(out, c.firstSamples) << c.what;
}

// Some results worked out: at half the output rate the position moves by 0.5 a frame, giving 0,
// 50, 100; stereo 400 and 200 average to 300 in mono; 20000 + 20000 goes past the 16-bit range and
// stops at 32767, while the third samples add up to a plain 200.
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
    // This is the 200th frame, the last of the first sound. Its voice must be gone after this very
    // call, not at the next one.
    mixer.render(out.data(), 1);
    EXPECT_EQ(mixer.playingCount(), 1u);
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
    // The buffer still holds earlier output, so with no voice left render() has to write zeros
    // over it.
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
    // One call ends both voices of this sound. If one were left, the samples below would be 1007
    // and not 7.
    mixer.stop(*mine);
    EXPECT_EQ(mixer.playingCount(), 1u);
    std::vector<std::int16_t> out(2);
    mixer.render(out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{7, 7}));
}

// An empty output stands for a sound that plays nothing at all.
struct OptionCase {
    const char* what;
    int outChannels;
    Sound sound;
    SoundPlayOptions options;
    std::vector<std::int16_t> output; ///< the whole output until silence, interleaved
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.what;
}

class VoiceMixerOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(VoiceMixerOptions, PlayTheirPassesAtTheirLevels) {
    const OptionCase& c = GetParam();
    VoiceMixer mixer(44100, c.outChannels);
    mixer.play(c.sound, c.options);
    // Two more frames than expected: the output must fall silent there.
    const std::size_t frames = c.output.size() / static_cast<std::size_t>(c.outChannels) + 2;
    // Filled with 1 for the same reason as in the mix cases: silence must be written, not assumed.
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(c.outChannels), 1);
    mixer.render(out.data(), frames);
    std::vector<std::int16_t> expected = c.output;
    // Adds the silent frames to the expectation: four mono samples become six, the last two of
    // them zero.
    expected.resize(out.size(), 0);
    EXPECT_EQ(out, expected) << c.what;
    EXPECT_EQ(mixer.playingCount(), 0u) << c.what;
}

// The number counts all passes, not repeats after the first: 3 gives three passes, and 0 still
// gives one.
SoundPlayOptions loops(int n) {
    SoundPlayOptions o;
    o.loops = n;
    return o;
}

// Both points belong to what is played: 1 and 2 on the ramp give 200 and 300. They count samples
// at 44.1 kHz, so points 2 and 5 on a 22050 Hz sound start at its sample 1 and end within sample
// 2. The last frame there, at position 2.5, holds 30 and does not move towards the 40 beyond the
// out point.
SoundPlayOptions points(std::uint32_t in, std::optional<std::uint32_t> out, int passes = 1) {
    SoundPlayOptions o = loops(passes);
    o.inPoint = in;
    o.outPoint = out;
    return o;
}

// A point is a position followed by the left and the right level. Between points the level is
// interpolated: from 0.0 at 0 to 1.0 at 3, position 1 has a third, so 900 becomes 300.
SoundPlayOptions envelope(std::vector<SoundEnvelopePoint> e) {
    SoundPlayOptions o;
    o.envelope = std::move(e);
    return o;
}

// Four different values, so the output shows which samples were played and in what order.
const Sound kRamp = sound(44100, 1, {100, 200, 300, 400});

INSTANTIATE_TEST_SUITE_P(
    Options, VoiceMixerOptions,
    ::testing::Values(
        OptionCase{"three passes",
                   1,
                   kRamp,
                   loops(3),
                   {100, 200, 300, 400, 100, 200, 300, 400, 100, 200, 300, 400}},
        OptionCase{"a loop count of zero plays once", 1, kRamp, loops(0), {100, 200, 300, 400}},
        OptionCase{
            "in and out points bound each pass", 1, kRamp, points(1, 2, 2), {200, 300, 200, 300}},
        OptionCase{
            "an out point past the end plays to the end", 1, kRamp, points(2, 1000), {300, 400}},
        OptionCase{"an in point past the out point plays nothing", 1, kRamp, points(3, 1), {}},
        OptionCase{"points count 44.1 kHz samples at any rate",
                   1,
                   sound(22050, 1, {10, 20, 30, 40}),
                   points(2, 5),
                   {20, 25, 30, 30}},
        OptionCase{"the envelope rises between its points",
                   1,
                   sound(44100, 1, constant(4, 900)),
                   envelope({{0, 0.0, 0.0}, {3, 1.0, 1.0}}),
                   {0, 300, 600, 900}},
        OptionCase{"the envelope holds outside its points",
                   1,
                   sound(44100, 1, constant(4, 900)),
                   envelope({{1, 0.5, 0.5}, {2, 1.0, 1.0}}),
                   {450, 450, 900, 900}},
        OptionCase{"the envelope sets each side",
                   2,
                   sound(44100, 1, constant(2, 1000)),
                   envelope({{0, 1.0, 0.25}}),
                   {1000, 250, 1000, 250}},
        OptionCase{"the envelope follows the sound in every pass",
                   1,
                   sound(44100, 1, constant(2, 1000)),
                   [] {
                       // The envelope starts over with each pass. If it ran on, the second pass
                       // would stay at the last level and give 1000, 1000.
                       SoundPlayOptions o = envelope({{0, 0.0, 0.0}, {1, 1.0, 1.0}});
                       o.loops = 2;
                       return o;
                   }(),
                   {0, 1000, 0, 1000}}),
    [](const ::testing::TestParamInfo<OptionCase>& p) { return "case" + std::to_string(p.index); });

TEST(VoiceMixer, NoMultipleStartsNothingWhileTheSoundPlaysAndStopEndsIt) {
    VoiceMixer mixer(44100, 1);
    const Sound mine = sound(44100, 1, constant(4, 100));
    SoundPlayOptions once;
    once.noMultiple = true;
    mixer.play(mine, once);
    // Ignored, as the first start still plays; with the other sound below the count is 2.
    mixer.play(mine, once);
    mixer.play(sound(44100, 1, constant(4, 7)), once); // another sound is no obstacle
    EXPECT_EQ(mixer.playingCount(), 2u);
    mixer.play(mine);
    EXPECT_EQ(mixer.playingCount(), 3u) << "a plain start plays beside it";

    SoundPlayOptions stop;
    stop.stop = true;
    // Ends both voices of the sound and starts none, which takes the count from 3 to 1.
    mixer.play(mine, stop);
    EXPECT_EQ(mixer.playingCount(), 1u);
    std::vector<std::int16_t> out(4);
    // Four frames also use up the remaining sound, so the start below is counted from zero.
    mixer.render(out.data(), 4);
    EXPECT_EQ(out, constant(4, 7));
    mixer.play(mine, once);
    EXPECT_EQ(mixer.playingCount(), 1u) << "once it has ended it starts again";
}

// The third argument limits the voices to 32; a start beyond that pushes out an older voice
// instead of being refused.
TEST(VoiceMixer, AFloodOfStartsKeepsTheNewestVoices) {
    VoiceMixer mixer(44100, 1, 32);
    const int starts = 100'000;
    std::vector<Sound> sounds;
    for (int i = 0; i < 64; ++i) {
        // Sound i holds the value i throughout, so one mixed sample is the sum of the numbers of
        // the sounds playing.
        sounds.push_back(sound(44100, 1, constant(8, static_cast<std::int16_t>(i))));
    }
    for (int i = 0; i < starts; ++i) {
        mixer.play(sounds[static_cast<std::size_t>(i % 64)]);
    }
    EXPECT_EQ(mixer.playingCount(), 32u);
    // The last 32 starts were the sounds 32..63 (100000 % 64 == 32 of them wrap to 0..31).
    int expected = 0;
    // 100000 - 32 = 99968 is 1562 * 64, so these starts are the sounds 0 to 31 and the sum is 496,
    // far from saturating.
    for (int i = starts - 32; i < starts; ++i) {
        expected += i % 64;
    }
    std::vector<std::int16_t> out(1);
    mixer.render(out.data(), 1);
    EXPECT_EQ(out[0], expected);
}

TEST(VoiceMixer, AHugeLoopCountPlaysOnWithoutEnd) {
    VoiceMixer mixer(44100, 1);
    // 3000 frames are exactly 1000 passes of three samples, so index 2997 begins the last pass and
    // 2999 ends it, with most of the 65535 passes still to come.
    mixer.play(sound(44100, 1, {1, 2, 3}), loops(65535));
    std::vector<std::int16_t> out(3000);
    mixer.render(out.data(), out.size());
    EXPECT_EQ(mixer.playingCount(), 1u);
    EXPECT_EQ(out[2997], 1);
    EXPECT_EQ(out[2999], 3);
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
}

TEST(VoiceMixer, VolumeIsClampedToTheUnitRange) {
    VoiceMixer mixer(44100, 2);
    // NaN compares false with everything and would slip through a plain clamp, so it has a row of
    // its own and must come out as silence.
    for (auto [in, expected] : std::vector<std::pair<double, double>>{
             {0.25, 0.25}, {1.5, 1.0}, {-1.0, 0.0}, {std::nan(""), 0.0}}) {
        mixer.setVolume(in);
        EXPECT_EQ(mixer.volume(), expected) << in;
    }
}

} // namespace
} // namespace orvid
