/*
 * Checks sound decoding from three sides: tiny inputs with exact expected samples, tones run
 * through real encoders and compared by pitch and level, and limits on output size and bad input.
 * Helpers build a sound either as one run of data or as streamed blocks, and decodeSound then
 * fills in its samples, rate and channels in place. It also lowers the sample budget it is given,
 * so a test sets the budget anew before a further independent decode. Lossy output is judged by
 * measures such as loudness, zero crossings and average difference, because its exact samples
 * cannot be predicted.
 */
#include "platform/movie/SoundDecoder.h"

#include "tests/support/SoundEncoding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace orvid::movie {
namespace {

using swf::SoundFormat;
using swf::SoundLayout;
using swf::SwfSound;
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// decodeSound changes the budget passed to it, so tests copy this constant into a local variable
// instead of passing it directly.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// A sampleCount of 0 declares no length, so the decoder does not cut the output to one; the
// untrimmed MP3 test relies on this.
SwfSound eventSound(SoundLayout layout, Bytes data, std::uint32_t sampleCount = 0) {
    SwfSound s;
    s.layout = layout;
    s.data = std::move(data);
    s.sampleCount = sampleCount;
    return s;
}

// Each block's start offset is recorded before its bytes are appended, so blocks of 3 and 5 bytes
// give offsets 0 and 3 into 8 bytes of data. An empty block still gets an offset, equal to that of
// whatever follows it or to the end of the data.
SwfSound streamSound(SoundLayout layout, const std::vector<Bytes>& blocks) {
    SwfSound s;
    s.layout = layout;
    for (const Bytes& b : blocks) {
        s.blocks.push_back(s.data.size());
        s.data.insert(s.data.end(), b.begin(), b.end());
    }
    return s;
}

// The layout holds the format number, a rate code, whether samples are 16-bit, and whether the
// sound is stereo. Rate codes 0 to 3 stand for 5512, 11025, 22050 and 44100 Hz. Eight-bit samples
// are centred on 0x80 and scaled by 256, so 0xFF becomes 127 * 256, and a lone trailing byte of
// 16-bit data yields no sample.
struct DecodeCase {
    // Becomes part of the generated test's name, so it must be unique within the suite and hold
    // only letters, digits or underscores.
    const char* name;
    SoundLayout layout;
    Bytes data;
    Samples expected;
    int rate;
    int channels;
};

class SoundDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SoundDecodeTest, DecodesToSixteenBitSamples) {
    const DecodeCase& c = GetParam();
    SwfSound s = eventSound(c.layout, c.data);
    std::size_t budget = kNoLimit;
    ASSERT_TRUE(decodeSound(s, budget));
    EXPECT_EQ(s.samples, c.expected);
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
}

// The ADPCM cases are worked out by hand from the step and index tables: a 4-bit stream
// from index 0, and a 2-bit one from index 63 that exercises the sign and the index steps.
INSTANTIATE_TEST_SUITE_P(
    Formats, SoundDecodeTest,
    ::testing::Values(
        DecodeCase{"pcm16",
                   {3, 3, true, false},
                   {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80},
                   {1, -1, -32768},
                   44100,
                   1},
        DecodeCase{
            "pcmNativeStereo", {0, 1, true, true}, {0x10, 0x00, 0x20, 0x00}, {16, 32}, 11025, 2},
        DecodeCase{"pcm8Unsigned",
                   {3, 0, false, false},
                   {0x80, 0xFF, 0x00},
                   {0, 127 * 256, -32768},
                   5512,
                   1},
        DecodeCase{"pcm16OddTail", {3, 2, true, false}, {0x02, 0x00, 0x07}, {2}, 22050, 1},
        DecodeCase{
            "adpcm4", {1, 3, true, false}, {0x80, 0xFA, 0x00, 0x78}, {1000, 1011, 1009}, 44100, 1},
        DecodeCase{"adpcm2",
                   {1, 1, true, false},
                   {0x3F, 0xFE, 0xFF, 0x72},
                   {-5, 4531, -959, 1255, -758},
                   11025,
                   1}),
    [](const auto& p) { return std::string(p.param.name); });

// The range from + n must lie within the samples and n must not be zero. A sine of amplitude A
// measures about 0.71 * A, so a result above 10000 means peaks of roughly 14000 or more.
double rms(const Samples& s, std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(n));
}

/// How often the first channel swings from one side of zero to the other, per second of the
/// tone (coding noise near zero does not count).
double crossingsPerSecond(const Samples& s, int channels, int rate, std::size_t toneFrames) {
    int crossings = 0;
    int side = 0;
    const auto ch = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < s.size(); i += ch) {
        // Values within 4000 of zero belong to neither side and leave the remembered side as it
        // was: 9000, 100, 9000 counts nothing, while 9000, 100, -9000 counts one crossing.
        const int now = s[i] > 4000 ? 1 : s[i] < -4000 ? -1 : 0;
        if (now != 0 && now != side) {
            // Adds 0 for the first side reached, since nothing was crossed to get there, and 1 for
            // each later change.
            crossings += side != 0;
            side = now;
        }
    }
    // Dividing by the tone's own length, not the decoded length, keeps silence added by a codec
    // from lowering the result. For example, 239 crossings over 12000 frames at 44100 Hz give
    // about 878 per second.
    return crossings * static_cast<double>(rate) / static_cast<double>(toneFrames);
}

struct CodecCase {
    const char* name;
    SoundFormat format;
    // The 16k and 8k Nellymoser cases and Speex pass 0 here yet expect 16000 or 8000 Hz, because
    // there the format itself fixes the rate.
    int rateCode;
    int rate; // the rate the codec runs at
    int channels;
    bool streamed; // one block a packet, or all packets as one sound's data
};

class SoundCodecTest : public ::testing::TestWithParam<CodecCase> {};

// Real encoders' output of a 440 Hz tone decodes to a tone of that pitch and level, at the
// codec's rate and channels.
TEST_P(SoundCodecTest, AnEncodedToneDecodesToItsPitchAndLevel) {
    const CodecCase& c = GetParam();
    const std::size_t frames = 12000;
    const Samples tone = [&] {
        Samples mono = test::sine(frames, 440, c.rate);
        Samples out;
        // Repeats each mono sample once per channel, giving interleaved frames with equal
        // channels, so measuring the first channel alone is enough.
        for (std::int16_t v : mono) {
            out.insert(out.end(), static_cast<std::size_t>(c.channels), v);
        }
        return out;
    }();
    const test::EncodedSound encoded = test::encodeSound(c.format, tone, c.rate, c.channels);
    ASSERT_FALSE(encoded.packets.empty()) << "no encoder";
    const SoundLayout layout{static_cast<int>(c.format), c.rateCode, true, c.channels == 2};
    SwfSound s = c.streamed ? streamSound(layout, encoded.packets)
                            : eventSound(layout, test::joined(encoded));
    std::size_t budget = kNoLimit;
    ASSERT_TRUE(decodeSound(s, budget));
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    // Codecs may lose a little at the ends. This bound also keeps the 2000 samples read from the
    // middle inside the decoded data: at least 10800 mono samples put the middle at 5400 or later.
    ASSERT_GE(s.samples.size(), tone.size() * 9 / 10);
    // A 440 Hz tone crosses zero twice a cycle, hence 880.
    EXPECT_NEAR(crossingsPerSecond(s.samples, c.channels, c.rate, frames), 880, 30);
    // The middle stays clear of a codec's start-up delay and end padding, which would pull the
    // level down.
    const std::size_t mid = s.samples.size() / 2;
    EXPECT_NEAR(rms(s.samples, mid, 2000), rms(tone, mid, 2000), rms(tone, mid, 2000) * 0.3);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SoundCodecTest,
    ::testing::Values(CodecCase{"adpcmStreamed", SoundFormat::Adpcm, 2, 22050, 1, true},
                      CodecCase{"adpcmStereo", SoundFormat::Adpcm, 3, 44100, 2, true},
                      CodecCase{"nellymoser16k", SoundFormat::Nellymoser16k, 0, 16000, 1, false},
                      CodecCase{"nellymoser8k", SoundFormat::Nellymoser8k, 0, 8000, 1, true},
                      CodecCase{"nellymoserAt22k", SoundFormat::Nellymoser, 2, 22050, 1, false},
                      CodecCase{"speex", SoundFormat::Speex, 0, 16000, 1, false},
                      CodecCase{"speexStreamed", SoundFormat::Speex, 0, 16000, 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

/// An MP3 sound as DefineSound stores it: the seek samples, then the frames.
Bytes mp3Data(const test::EncodedSound& e, int seek) {
    // The seek count is 16 bits, low byte first: 1105 is stored as 0x51, 0x04.
    Bytes data = {static_cast<std::uint8_t>(seek & 0xFF), static_cast<std::uint8_t>(seek >> 8)};
    const Bytes frames = test::joined(e);
    data.insert(data.end(), frames.begin(), frames.end());
    return data;
}

/// How far `decoded` lies from `original` at an offset, per sample.
double mismatch(const Samples& decoded, const Samples& original, int lag) {
    double sum = 0;
    // Starting at 100 leaves room for a small negative lag and skips the onset. Both inputs must
    // reach past index 4999, the original by a further lag samples.
    for (std::size_t i = 100; i < 5000; ++i) {
        sum += std::abs(decoded[i] - original[static_cast<std::size_t>(static_cast<int>(i) + lag)]);
    }
    return sum / 4900;
}

TEST(SoundDecoderTest, Mp3StartsAtItsFirstRealSampleAndEndsAtItsCount) {
    const std::size_t count = 20000;
    // At 441 Hz and 44100 samples a second, one cycle is exactly 100 samples.
    const Samples tone = test::sine(count, 441, 44100);
    const test::EncodedSound e = test::encodeSound(SoundFormat::Mp3, tone, 44100, 1);
    ASSERT_FALSE(e.packets.empty()) << "no MP3 encoder";
    // The untrimmed check below measures the first 500 samples as near silence, which holds only
    // if the delay is longer than that.
    ASSERT_GT(e.delay, 500);

    SwfSound s =
        eventSound({2, 3, true, false}, mp3Data(e, e.delay), static_cast<std::uint32_t>(count));
    std::size_t budget = kNoLimit;
    ASSERT_TRUE(decodeSound(s, budget));
    EXPECT_EQ(s.sampleRate, 44100);
    ASSERT_EQ(s.samples.size(), count);
    // The tone is there from the first sample, in step with what was encoded.
    EXPECT_GT(rms(s.samples, 0, 200), 10000);
    // A lag of 25 is a quarter cycle, where a sine differs greatly from itself. Comparing against
    // that mismatch gives a scale for judging alignment without a fixed error limit.
    EXPECT_LT(mismatch(s.samples, tone, 0), 0.1 * mismatch(s.samples, tone, 25));

    // Without the seek samples the encoder's delay comes first, as near silence.
    SwfSound untrimmed = eventSound({2, 3, true, false}, mp3Data(e, 0));
    budget = kNoLimit;
    ASSERT_TRUE(decodeSound(untrimmed, budget));
    EXPECT_LT(rms(untrimmed.samples, 0, 500), 1000);
    EXPECT_GE(untrimmed.samples.size(), count + static_cast<std::size_t>(e.delay));
}

TEST(SoundDecoderTest, StreamedMp3SkipsTheFirstBlocksSeekAndAddsUpTheBlockCounts) {
    const Samples tone = test::sine(30000, 441, 22050);
    const test::EncodedSound e = test::encodeSound(SoundFormat::Mp3, tone, 22050, 1);
    ASSERT_FALSE(e.packets.empty()) << "no MP3 encoder";
    // Two frames a block, each block with its sample count and seek samples.
    std::vector<Bytes> blocks;
    std::size_t declared = 0;
    // Takes packets in pairs; an odd last packet is left out of both the blocks and the declared
    // total.
    for (std::size_t i = 0; i + 1 < e.packets.size(); i += 2) {
        const auto n = static_cast<std::uint16_t>(2 * e.frameSize);
        // Only the first block carries the encoder's delay, so it should be removed once from the
        // whole stream rather than once per block.
        const int seek = i == 0 ? e.delay : 0;
        Bytes b = {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8),
                   static_cast<std::uint8_t>(seek & 0xFF), static_cast<std::uint8_t>(seek >> 8)};
        b.insert(b.end(), e.packets[i].begin(), e.packets[i].end());
        b.insert(b.end(), e.packets[i + 1].begin(), e.packets[i + 1].end());
        blocks.push_back(b);
        declared += n;
    }
    SwfSound s = streamSound({2, 2, true, false}, blocks);
    std::size_t budget = kNoLimit;
    ASSERT_TRUE(decodeSound(s, budget));
    EXPECT_EQ(s.sampleRate, 22050);
    ASSERT_EQ(s.samples.size(), declared - static_cast<std::size_t>(e.delay));
    EXPECT_GT(rms(s.samples, 0, 200), 10000);
}

TEST(SoundDecoderTest, TheBudgetCapsEveryFormatAndAllSoundsTogether) {
    const Samples tone = test::sine(20000, 440, 22050);
    // Each entry must decode to more than 1000 samples, or the single-sound check below would not
    // exhaust its budget. The PCM entry's 4000 bytes make 2000 samples.
    const std::vector<std::pair<SoundLayout, Bytes>> sounds = {
        {{3, 2, true, false}, Bytes(4000, 1)},
        {{1, 2, true, false},
         test::joined(test::encodeSound(SoundFormat::Adpcm,
                                        Samples(tone.begin(), tone.begin() + 4096), 22050, 1))},
        {{2, 2, true, false}, mp3Data(test::encodeSound(SoundFormat::Mp3, tone, 22050, 1), 0)},
        {{6, 2, true, false},
         test::joined(test::encodeSound(SoundFormat::Nellymoser, tone, 22050, 1))},
    };
    for (const auto& [layout, data] : sounds) {
        SwfSound s = eventSound(layout, data);
        std::size_t budget = 1000;
        // Running out of budget shortens the output but still counts as success.
        ASSERT_TRUE(decodeSound(s, budget)) << layout.format;
        EXPECT_EQ(s.samples.size(), 1000u) << layout.format;
        EXPECT_EQ(budget, 0u) << layout.format;
    }

    swf::SwfMovie movie;
    for (const auto& [layout, data] : sounds) {
        movie.sounds.push_back(eventSound(layout, data));
    }
    // This limit is in bytes, unlike decodeSound's budget in samples: 6000 bytes allow 3000
    // samples. The first sound takes its full 2000, leaving 1000 for the other three together.
    decodeSounds(movie, 2 * 3000); // bytes
    std::size_t total = 0;
    for (const auto& s : movie.sounds) {
        total += s.samples.size();
        EXPECT_TRUE(s.data.empty()) << "the coded data is released";
    }
    EXPECT_EQ(total, 3000u);
    EXPECT_EQ(movie.sounds[0].samples.size(), 2000u);
}

TEST(SoundDecoderTest, UnknownFormatsAreRefusedAndBrokenDataDecodesAsFarAsItGoes) {
    for (int format : {7, 8, 9, 10, 12, 15}) {
        SwfSound s = eventSound({format, 3, true, false}, Bytes(10, 1));
        std::size_t budget = 1000;
        EXPECT_FALSE(decodeSound(s, budget)) << format;
        EXPECT_TRUE(s.samples.empty()) << format;
    }
    const Bytes garbage(5000, 0x5A);
    // For these formats the return value is deliberately left open; the test requires only that
    // decoding ends and stays within the budget.
    for (int format : {0, 1, 2, 3, 4, 5, 6, 11}) {
        for (bool stereo : {false, true}) {
            for (const Bytes& data : {garbage, Bytes{}, Bytes{0xFF}}) {
                // The declared count of 100000 is twice the budget, so a decoder that trusted the
                // count over the budget would fail here.
                SwfSound s = eventSound({format, 1, true, stereo}, data, 100000);
                std::size_t budget = 50000;
                (void)decodeSound(s, budget);
                EXPECT_LE(s.samples.size(), 50000u) << format;
                // The final empty block starts exactly at the end of the data, and with empty
                // input all three offsets are 0.
                SwfSound blocks = streamSound({format, 1, true, stereo}, {data, data, {}});
                budget = 50000;
                (void)decodeSound(blocks, budget);
                EXPECT_LE(blocks.samples.size(), 50000u) << format;
            }
        }
    }
}

} // namespace
} // namespace orvid::movie
