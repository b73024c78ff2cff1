#include "platform/movie/VideoDecoder.h"

#include "tests/support/VideoEncoding.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvid::movie {
namespace {

using swf::VideoCodec;
using test::nearColour;
using test::rgbAt;

// Neighbouring colours on the left, a fixed one on the right: a predicted frame then holds
// little of its own, so it shows the wrong picture if decoded without what came before.
const std::vector<std::uint32_t> kLeft = {0x804020, 0x905030, 0xA06040,
                                          0xB07050, 0xC08060, 0xD09070};
constexpr std::uint32_t kRight = 0x2060C0;
// Two 64-pixel blocks side by side for screen video, so that a predicted frame leaves one out.
constexpr int kWidth = 128, kHeight = 48;

swf::VideoStream stream(VideoCodec codec, int keyEvery = 3) {
    std::vector<Image> pictures;
    for (std::uint32_t c : kLeft) {
        pictures.push_back(test::halvesPicture(kWidth, kHeight, c, kRight));
    }
    return test::encodeVideo(codec, pictures, keyEvery);
}

void expectFrame(VideoDecoder& decoder, int index, const std::string& why) {
    const Image* image = decoder.frame(index);
    ASSERT_NE(image, nullptr) << why;
    ASSERT_EQ(image->width, kWidth) << why;
    ASSERT_EQ(image->height, kHeight) << why;
    const std::uint32_t left = rgbAt(*image, kWidth / 4, kHeight / 2);
    const std::uint32_t right = rgbAt(*image, 3 * kWidth / 4, kHeight / 2);
    EXPECT_TRUE(nearColour(left, kLeft[static_cast<std::size_t>(index)]))
        << why << ": left " << std::hex << left;
    EXPECT_TRUE(nearColour(right, kRight)) << why << ": right " << std::hex << right;
    EXPECT_EQ(image->at(0, 0) >> 24, 0xFFu) << why << ": opaque";
}

struct CodecCase {
    VideoCodec codec;
    int keyEvery;
};

class VideoDecoderCodecs : public ::testing::TestWithParam<CodecCase> {};

TEST_P(VideoDecoderCodecs, ShowsTheColoursOfEveryFrameInOrderAndAfterJumps) {
    const swf::VideoStream s = stream(GetParam().codec, GetParam().keyEvery);
    ASSERT_EQ(s.frames.size(), kLeft.size());
    VideoDecoder decoder(s);
    for (int i = 0; i < static_cast<int>(kLeft.size()); ++i) {
        expectFrame(decoder, i, "in order, frame " + std::to_string(i));
    }
    // Back to a predicted frame, forward past a key frame, back to the first, forward one at
    // a time again.
    for (int i : {4, 1, 5, 2, 0, 1, 2, 3, 3}) {
        expectFrame(decoder, i, "after a jump, frame " + std::to_string(i));
    }
}

// FFmpeg's encoder of the second screen video writes predicted frames that its own decoder
// does not rebuild, so that version is tested with key frames only.
INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderCodecs,
                         ::testing::Values(CodecCase{VideoCodec::SorensonH263, 3},
                                           CodecCase{VideoCodec::ScreenVideo, 3},
                                           CodecCase{VideoCodec::ScreenVideo2, 1}),
                         [](const auto& p) {
                             return "codec" + std::to_string(static_cast<int>(p.param.codec));
                         });

TEST(VideoDecoder, AnIndexBetweenOrAfterStoredFramesShowsTheLatestBeforeIt) {
    swf::VideoStream s = stream(VideoCodec::SorensonH263);
    // Stored as frames 10, 12, 14, ...
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
        s.frames[i].frame = 10 + 2 * static_cast<int>(i);
    }
    VideoDecoder decoder(s);
    EXPECT_EQ(decoder.frame(9), nullptr);
    const Image* at13 = decoder.frame(13);
    ASSERT_NE(at13, nullptr);
    EXPECT_TRUE(nearColour(rgbAt(*at13, kWidth / 4, kHeight / 2), kLeft[1]));
    const Image* late = decoder.frame(60000);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(nearColour(rgbAt(*late, kWidth / 4, kHeight / 2), kLeft.back()));
}

TEST(VideoDecoder, APictureChangesItsGenerationOnlyWhenAnotherFrameIsShown) {
    const swf::VideoStream s = stream(VideoCodec::SorensonH263);
    VideoDecoder decoder(s);
    const std::uint64_t first = decoder.frame(0)->generation;
    EXPECT_EQ(decoder.frame(0)->generation, first);
    EXPECT_NE(decoder.frame(1)->generation, first);
}

// An H.263 picture header asking for a picture of 65535 x 65535 pixels.
std::vector<std::uint8_t> hugePicture() {
    // Start code (17 bits), version 0, reference 0, size 001 (16-bit custom), width, height,
    // intra; then zeros.
    std::vector<std::uint8_t> bytes = {0x00, 0x00, 0x80, 0x00, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0};
    bytes.resize(64, 0);
    return bytes;
}

TEST(VideoDecoder, StreamsTheDecoderRefusesShowNothing) {
    struct Case {
        const char* what;
        swf::VideoStream stream;
    };
    auto with = [](std::uint8_t codec, std::vector<std::vector<std::uint8_t>> frames) {
        swf::VideoStream s;
        s.codec = codec;
        s.width = 64;
        s.height = 48;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            s.frames.push_back({static_cast<int>(i), std::move(frames[i])});
        }
        return s;
    };
    const std::vector<std::uint8_t> garbage(300, 0x5A);
    swf::VideoStream unknown = stream(VideoCodec::SorensonH263);
    unknown.codec = 9;
    swf::VideoStream cut = stream(VideoCodec::SorensonH263);
    cut.frames[0].data.resize(cut.frames[0].data.size() / 3);
    const std::vector<Case> cases = {
        {"no frames", with(2, {})},
        {"a codec id that does not exist", unknown},
        {"an empty frame", with(2, {{}})},
        {"H.263 garbage", with(2, {garbage})},
        {"a picture far larger than the stream", with(2, {hugePicture()})},
        {"screen video garbage", with(3, {garbage})},
        {"screen video 2 garbage", with(6, {garbage})},
        {"VP6 garbage", with(4, {garbage, garbage})},
        {"VP6 with alpha garbage", with(5, {garbage, {0x00, 0x00, 0x01}})},
        {"a key frame cut short", cut},
    };
    for (const Case& c : cases) {
        VideoDecoder decoder(c.stream);
        for (int i : {0, 1, 0, -1, 65535}) {
            const Image* image = decoder.frame(i);
            if (image) {
                EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) *
                                                    static_cast<std::size_t>(image->height))
                    << c.what;
            }
        }
        if (std::string(c.what) != "a key frame cut short") {
            EXPECT_EQ(decoder.frame(0), nullptr) << c.what;
        }
    }
}

} // namespace
} // namespace orvid::movie
