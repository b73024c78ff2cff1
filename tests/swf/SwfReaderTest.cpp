/*
 * Builds movies in memory with SwfWriter, reads them back with SwfReader and compares the result
 * with what was written. A movie passes from the writer's calls through bytes(), which picks the
 * form, to read(), whose result is empty when the content is past the limits. Tests that look at
 * samples call decodeSounds with a budget in bytes between reading and checking.
 */
#include "platform/swf/SwfReader.h"

#include "platform/movie/SoundDecoder.h"
#include "platform/swf/SwfWriter.h"

#include <gtest/gtest.h>
#include <limits>

namespace orvid::swf {
namespace {

using swf::SwfWriter;
using Bytes = SwfWriter::Bytes;
using Samples = std::vector<std::int16_t>;

// A movie with everything the reader keeps, and things it must skip between them.
SwfWriter fullMovie() {
    SwfWriter w;
    w.stage(640, 480).frameRate(12.5).version(13).background(0x336699);
    w.defineSound(1, {100, 200, 300}, 22050);
    w.defineSound(2, {7, -7, 7, -7}, 44100, true);
    w.exportName(2, "Chime");
    w.streamHead(22050);
    w.label("intro").doAction().showFrame();                                        // 1
    // The sprite carries a ShowFrame of its own, which must not add to the five frames of the main
    // timeline.
    w.startSound(1).sprite(5, SwfWriter::tagBytes(1, {})).showFrame();              // 2
    w.label("middle").streamBlock({1, 2, 3}).startSoundByName("Chime").showFrame(); // 3
    w.streamBlock({4, 5}).startSound(1, true).showFrame();                          // 4
    w.label("end").startSound(9).showFrame();                                       // 5
    return w;
}

class SwfRoundTripTest : public ::testing::TestWithParam<SwfForm> {};

TEST_P(SwfRoundTripTest, KeepsStageRateFramesLabelsBackgroundAndSounds) {
    const Bytes bytes = fullMovie().bytes(GetParam());
    auto movie = SwfReader::read(bytes);
    ASSERT_TRUE(movie);
    movie::decodeSounds(*movie, std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(movie->form, GetParam());
    EXPECT_EQ(movie->version, 13);
    // The header holds the length before compression, so all forms share the size of the plain
    // one.
    EXPECT_EQ(movie->fileLength, fullMovie().bytes(SwfForm::Plain).size());
    // Stage edges are kept in twips, 20 to a pixel: 640 pixels are 12800.
    EXPECT_EQ(movie->stage, (SwfRect{0, 640 * 20, 0, 480 * 20}));
    EXPECT_DOUBLE_EQ(movie->frameRate, 12.5);
    EXPECT_EQ(movie->declaredFrames, 5);
    EXPECT_EQ(movie->frames, 5);
    EXPECT_TRUE(movie->hasBackground);
    EXPECT_EQ(movie->background, 0x336699u);
    using Labels = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(movie->labels, (Labels{{1, "intro"}, {3, "middle"}, {5, "end"}}));

    // Frame 2 starts sound 1, frame 3 the stream and "Chime"; the stop request on frame 4 and
    // the start of an undefined sound on frame 5 start nothing.
    struct Started {
        int frame;
        std::string name;
        Samples samples;
        int rate;
        int channels;
    };
    std::vector<Started> got;
    for (const auto& fs : movie->frameSounds) {
        // The sound field is an index into the movie's sounds, not the id used in the file.
        const SwfSound& s = movie->sounds.at(fs.sound);
        got.push_back({fs.frame, s.name, s.samples, s.sampleRate, s.channels});
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].frame, 2);
    EXPECT_EQ(got[0].name, "sound 1");
    EXPECT_EQ(got[0].samples, (Samples{100, 200, 300}));
    EXPECT_EQ(got[0].rate, 22050);
    // Both remaining sounds start on frame 3, and their order there is left open. Sorted by name,
    // Chime comes first, as capitals sort before small letters.
    std::sort(got.begin() + 1, got.end(),
              [](const Started& a, const Started& b) { return a.name < b.name; });
    EXPECT_EQ(got[1].frame, 3);
    EXPECT_EQ(got[1].name, "Chime");
    EXPECT_EQ(got[1].samples, (Samples{7, -7, 7, -7}));
    EXPECT_EQ(got[1].channels, 2);
    EXPECT_EQ(got[2].frame, 3);
    EXPECT_EQ(got[2].name, "stream");
    // The blocks of frames 3 and 4 are joined into one sound, which starts where the first block
    // stands.
    EXPECT_EQ(got[2].samples, (Samples{1, 2, 3, 4, 5}));
    EXPECT_EQ(got[2].rate, 22050);
}

INSTANTIATE_TEST_SUITE_P(Forms, SwfRoundTripTest,
                         ::testing::Values(SwfForm::Plain, SwfForm::Zlib, SwfForm::Lzma));

// Without any ShowFrame the label still has a frame to belong to; once there are frames, tags
// behind the last one belong to none.
TEST(SwfReaderTest, MovieWithoutFramesHasOneAndDropsWhatFollowsTheLastFrame) {
    auto none = SwfReader::read(SwfWriter().label("only").bytes());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->frames, 1);
    EXPECT_EQ(none->labels.size(), 1u);
    EXPECT_FALSE(none->hasBackground);
    EXPECT_EQ(none->background, 0xFFFFFFu);

    auto trailing = SwfReader::read(
        SwfWriter().showFrame(2).label("after").defineSound(1, {1}).startSound(1).bytes());
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->frames, 2);
    EXPECT_TRUE(trailing->labels.empty());
    EXPECT_TRUE(trailing->frameSounds.empty());
}

TEST(SwfReaderTest, ASecondLabelOnAFrameReplacesTheFirst) {
    auto movie = SwfReader::read(
        SwfWriter().label("a").label("b").showFrame().label("c").showFrame().bytes());
    ASSERT_TRUE(movie);
    using Labels = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(movie->labels, (Labels{{1, "b"}, {2, "c"}}));
}

TEST(SwfReaderTest, DataAfterTheEndTagAndAfterTheDeclaredLengthIsIgnored) {
    SwfWriter w;
    w.showFrame(3);
    Bytes plain = w.bytes();
    plain.insert(plain.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    auto movie = SwfReader::read(plain);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->frames, 3);
}

TEST(SwfReaderTest, HostileDictionarySizeIsCappedNotAllocated) {
    // The properties byte is at 12, behind 8 bytes of header and 4 of compressed length, so the
    // dictionary size takes bytes 13 to 16.
    Bytes z = fullMovie().bytes(SwfForm::Lzma);
    // Dictionary size, little-endian after the properties byte: 4 GiB - 1.
    for (int i = 13; i < 17; ++i) {
        z[static_cast<std::size_t>(i)] = 0xFF;
    }
    auto movie = SwfReader::read(z);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->frames, 5);
}

TEST(SwfReaderTest, DeclaredLengthBeyondTheCapsIsRefused) {
    SwfLimits small;
    small.fixedBytes = 1000;
    small.inflateRatio = 2;
    // 2000 samples of 2 bytes are 4000 bytes, but zeros pack into a far smaller file. Reading it
    // with the default limits as well shows that the small ones cause the refusal.
    const Bytes big = SwfWriter().defineSound(1, Samples(2000, 0)).showFrame().bytes(SwfForm::Zlib);
    EXPECT_FALSE(SwfReader::read(big, small)); // inflates far past 1000 + 2 x its size
    EXPECT_TRUE(SwfReader::read(big));

    // 80 ShowFrame tags of 2 bytes are 160 bytes, past 100 whatever the other limits allow.
    SwfLimits absolute;
    absolute.absoluteBytes = 100;
    EXPECT_FALSE(SwfReader::read(SwfWriter().showFrame(80).bytes(SwfForm::Zlib), absolute));
}

TEST(SwfReaderTest, SoundsStopAtTheirBudget) {
    SwfLimits limits;
    limits.fixedBytes = 4000; // body fits; sounds may take 4000 bytes + 0 x input
    limits.soundRatio = 0;
    const Bytes bytes = SwfWriter()
                            .defineSound(1, Samples(1500, 1))
                            .defineSound(2, Samples(1500, 2))
                            .startSound(1)
                            .startSound(2)
                            .showFrame()
                            .bytes();
    auto movie = SwfReader::read(bytes, limits);
    ASSERT_TRUE(movie);
    movie::decodeSounds(*movie, limits.maxSoundBytes(bytes.size()));
    // The two sounds ask for 6000 bytes, and 4000 allow 2000 samples. As each sound has 1500, the
    // sum shows that one crossing the budget is cut and not dropped whole.
    std::size_t total = 0;
    for (const auto& s : movie->sounds) {
        total += s.samples.size();
    }
    EXPECT_EQ(total, 2000u);
}

} // namespace
} // namespace orvid::swf
