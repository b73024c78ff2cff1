/*
 * Feeds small hand-made sound buffers to SoundDecoder::decode and checks the 16-bit samples, rate
 * and channel count it leaves in an SwfSound. A table of PCM and ADPCM cases runs through one
 * parameterized test, while separate tests cover the sample budget, refused formats and MP3. The
 * budget is passed by reference and goes down as samples are produced, so it has to be set before
 * decoding.
 */
#include "platform/swf/SoundDecoder.h"

#include <gtest/gtest.h>
#include <limits>

namespace orvid::swf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// The layout's values are format code, rate code, sixteen-bit flag and stereo flag. Rate codes 0
// to 3 are expected to give 5512, 11025, 22050 and 44100.
struct DecodeCase {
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
    SwfSound out;
    // The largest budget keeps the cap from shortening an expected result.
    std::size_t budget = std::numeric_limits<std::size_t>::max();
    ASSERT_TRUE(SoundDecoder::decode(c.layout, c.data, out, budget));
    // In adpcm4 the stream opens with 2 bits of code size, a 16-bit first sample of 1000 and a
    // 6-bit index of 0. Code 7 at step 7 adds 0 + 1 + 3 + 7 = 11, then code 8 at step 16 subtracts
    // 2, giving 1011 and 1009.
    EXPECT_EQ(out.samples, c.expected);
    EXPECT_EQ(out.sampleRate, c.rate);
    EXPECT_EQ(out.channels, c.channels);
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

TEST(SoundDecoderTest, BudgetCapsTheSamplesOfEveryFormat) {
    SwfSound out;
    std::size_t budget = 2;
    // A hundred zero bytes hold 50 sixteen-bit samples, yet two come out and use up the budget.
    SoundDecoder::decode({3, 3, true, false}, Bytes(100, 0), out, budget);
    EXPECT_EQ(out.samples.size(), 2u);
    EXPECT_EQ(budget, 0u);

    SwfSound adpcm;
    budget = 3;
    SoundDecoder::decode({1, 3, true, false}, Bytes(4000, 0x55), adpcm, budget);
    EXPECT_LE(adpcm.samples.size(), 3u);
}

TEST(SoundDecoderTest, FormatsWithoutDecoderAreRefused) {
    SwfSound out;
    std::size_t budget = 1000;
    for (int format : {4, 5, 6, 11, 15}) {
        EXPECT_FALSE(SoundDecoder::decode({format, 3, true, false}, Bytes(10, 1), out, budget))
            << format;
    }
    EXPECT_TRUE(out.samples.empty());
}

TEST(SoundDecoderTest, Mp3SilentFramesDecode) {
    if (!SoundDecoder::hasMp3()) {
        GTEST_SKIP() << "built without an MP3 decoder";
    }
    // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, joint stereo off: 417-byte frames whose zero
    // side information decodes to silence.
    Bytes data{0x00, 0x00}; // seek samples
    // 144 * 128000 / 44100 is 417.96, so a frame without padding takes 417 bytes.
    for (int f = 0; f < 6; ++f) {
        Bytes frame(417, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        frame[3] = 0x00;
        data.insert(data.end(), frame.begin(), frame.end());
    }
    SwfSound out;
    std::size_t budget = 1u << 20;
    ASSERT_TRUE(SoundDecoder::decode({2, 3, true, true}, data, out, budget));
    EXPECT_EQ(out.sampleRate, 44100);
    EXPECT_EQ(out.channels, 2);
    EXPECT_GE(out.samples.size(), 1152u * 2);
    for (std::int16_t s : out.samples) {
        ASSERT_EQ(s, 0);
    }

    SwfSound garbage;
    // Bytes of 0x5A contain no frame sync, and decode still returns true for them.
    EXPECT_TRUE(SoundDecoder::decode({2, 3, true, true}, Bytes(500, 0x5A), garbage, budget));
}

} // namespace
} // namespace orvid::swf
