// Whole movies with real video and sounds, through the loader, the player and the renderer.
#include "platform/movie/CairoPainter.h"
#include "platform/services/MovieLoader.h"
#include "platform/swf/SwfWriter.h"
#include "platform/timeline/DisplayListDrawing.h"
#include "tests/support/SoundEncoding.h"
#include "tests/support/TestStage.h"
#include "tests/support/VideoEncoding.h"

#include <gtest/gtest.h>
#include <string>

namespace orvid {
namespace {

using swf::SwfWriter;
using Bytes = SwfWriter::Bytes;
using test::nearColour;
using test::rgbAt;

// Loads whole movies into a loader that is already on the stage. Time can move in two ways:
// ts.ticks advances the frames and the clock together, while advanceMs moves the clock alone, so
// sounds can run out while the movie stays on its frame.
class MovieMediaTest : public ::testing::Test {
protected:
    MovieMediaTest() {
        ts.stage.setRoot(holder);
        holder->addChild(loader);
    }
    HeadlessMixer& mixer() { return ts.platform.mixer; }
    // Returns the clip after its first settle, or null when the movie didn't load, so tests assert
    // on the result first.
    std::shared_ptr<TimelineClip> load(const Bytes& bytes) {
        loader->loadBytes(SharedBytes(bytes));
        ts.settle();
        return loader->content();
    }
    /// What the stage shows now.
    Image snapshot() {
        Image image;
        image.width = static_cast<int>(ts.stage.width());
        image.height = static_cast<int>(ts.stage.height());
        movie::CairoPainter painter(image);
        drawDisplayList(ts.stage.surface(), painter);
        return image;
    }
    void advanceMs(std::int64_t ms) { ts.platform.clock.set(ts.platform.clock.nowMs() + ms); }

    test::TestStage ts;
    std::shared_ptr<TimelineClip> holder = make<TimelineClip>(1);
    std::shared_ptr<MovieLoader> loader = make<MovieLoader>();
};

// Six frames of video, the left half stepping through these colours over a fixed right half;
// a key frame every third.
const std::vector<std::uint32_t> kLeft = {0x804020, 0x905030, 0xA06040,
                                          0xB07050, 0xC08060, 0xD09070};
// The right half stays the same through the video, so a wrong colour there points to decoding or
// placing and not to the wrong frame.
constexpr std::uint32_t kRight = 0x2060C0;

Bytes videoMovie() {
    std::vector<Image> pictures;
    for (std::uint32_t c : kLeft) {
        pictures.push_back(test::halvesPicture(128, 48, c, kRight));
    }
    // With a key frame every three pictures, pictures 0 and 3 stand alone and 1, 2, 4 and 5 are
    // predicted.
    const swf::VideoStream stream = test::encodeVideo(swf::VideoCodec::SorensonH263, pictures, 3);
    SwfWriter w;
    w.stage(128, 48);
    w.defineVideoStream(1, stream);
    for (std::size_t i = 0; i < stream.frames.size(); ++i) {
        w.videoFrame(1, stream.frames[i].frame, stream.frames[i].data);
        swf::DisplayOp op;
        // The video is placed once, and later frames modify the same object at depth 1. The ratio
        // selects the picture: movie frame 3 carries ratio 2.
        op.kind = i == 0 ? swf::DisplayOpKind::Place : swf::DisplayOpKind::Modify;
        op.depth = 1;
        op.characterId = 1;
        op.ratio = static_cast<std::uint16_t>(i);
        w.display(op).showFrame();
    }
    return w.bytes();
}

TEST_F(MovieMediaTest, EmbeddedVideoShowsTheColoursOfItsFramesInStepAndAfterAJumpBack) {
    auto movie = load(videoMovie());
    ASSERT_NE(movie, nullptr);
    auto expectShown = [&](std::size_t frame, const std::string& why) {
        // A failed ASSERT leaves only this lambda, so the test goes on to the next frame.
        ASSERT_EQ(movie->currentFrame(), static_cast<int>(frame) + 1) << why;
        const Image shown = snapshot();
        // The points x 32 and x 96 are the middles of the two 64-pixel halves, far from the edge
        // where lossy coding mixes the colours.
        EXPECT_TRUE(nearColour(rgbAt(shown, 32, 24), kLeft[frame]))
            << why << std::hex << ": left " << rgbAt(shown, 32, 24);
        EXPECT_TRUE(nearColour(rgbAt(shown, 96, 24), kRight))
            << why << std::hex << ": right " << rgbAt(shown, 96, 24);
    };
    for (std::size_t f = 0; f < kLeft.size(); ++f) {
        expectShown(f, "in step, frame " + std::to_string(f + 1));
        ts.ticks(1);
    }
    // Frame 5 shows picture 4 and frame 2 shows picture 1. Both are predicted, so the right
    // colours depend on decoding from key pictures 3 and 0 onwards, whatever was shown before.
    movie->gotoAndStop(5);
    expectShown(4, "back to frame 5");
    movie->gotoAndStop(2);
    expectShown(1, "back to frame 2");
}

// A tenth of a second of sound at 44.1 kHz.
const std::vector<std::int16_t> kTenth = SwfWriter::tone(4410);

TEST_F(MovieMediaTest, SoundsInSpritesStartWhenTheirFrameIsEnteredStreamsIncluded) {
    // Frame 1 is silent, so a sound that starts on loading would mean the sprite's later frames
    // were read too early.
    SwfWriter sprite;
    sprite.showFrame();                                                      // 1
    sprite.startSound(1).showFrame();                                        // 2
    sprite.streamHead(22050).streamBlock(SwfWriter::tone(2205)).showFrame(); // 3
    SwfWriter w;
    w.defineSound(1, kTenth).defineSprite(5, sprite);
    // The main movie has two frames against the sprite's three. The second tick wraps the movie to
    // frame 1 while the sprite must go on to its frame 3, so placing it again must not restart it.
    w.place(1, 5).showFrame().showFrame();
    ASSERT_NE(load(w.bytes()), nullptr);
    EXPECT_TRUE(mixer().started().empty());
    ts.ticks(1);
    EXPECT_EQ(mixer().started(), (std::vector<std::string>{"sound 1"}));
    ts.ticks(1);
    EXPECT_EQ(mixer().started(), (std::vector<std::string>{"sound 1", "stream"}));
}

TEST_F(MovieMediaTest, AStartRecordsLoopsPointsNoRestartAndStopReachTheMixer) {
    swf::SoundInfo looped;
    looped.loops = 3;
    swf::SoundInfo firstHalf;
    // Samples count from 0, so 2204 leaves 2205 of them to play, which is 50 ms at 44.1 kHz.
    firstHalf.outPoint = 2204; // the last sample of the first half
    swf::SoundInfo once;
    // Starts the sound only when it isn't already playing; frame 2 asks again while the first
    // start still sounds.
    once.noMultiple = true;
    swf::SoundInfo stop;
    stop.stop = true;
    SwfWriter w;
    w.defineSound(1, kTenth).defineSound(2, kTenth).defineSound(3, kTenth);
    w.startSound(1, looped).startSound(2, firstHalf).startSound(3, once).showFrame(); // 1
    w.startSound(3, once).showFrame();                                                // 2
    w.startSound(3, stop).showFrame();                                                // 3
    ASSERT_NE(load(w.bytes()), nullptr);
    // At 49 ms the three sounds play. One millisecond later sound 2 reaches its out point, while
    // sound 3 has its full 100 ms and sound 1 is in its first pass.
    advanceMs(49);
    EXPECT_EQ(mixer().playingCount(), 3u);
    advanceMs(1);
    EXPECT_EQ(mixer().playingNames(), (std::vector<std::string>{"sound 1", "sound 3"}));
    ts.ticks(1); // sound 3 plays still: no second start
    EXPECT_EQ(mixer().playingNames(), (std::vector<std::string>{"sound 1", "sound 3"}));
    ts.ticks(1); // its stop request
    EXPECT_EQ(mixer().playingNames(), (std::vector<std::string>{"sound 1"}));
    // Sets the clock to exactly 299 ms, whatever the two ticks added. Three passes of 100 ms end
    // at 300, counted from a load at 0.
    advanceMs(300 - ts.platform.clock.nowMs() - 1);
    EXPECT_EQ(mixer().playingCount(), 1u) << "three passes of a tenth of a second";
    advanceMs(1);
    EXPECT_EQ(mixer().playingCount(), 0u);
}

TEST_F(MovieMediaTest, GlobalSoundStopAndUnloadSilenceSpriteAndLoopedSounds) {
    swf::SoundInfo forever;
    // 65535 passes of a tenth of a second last well over an hour, so silence in this test can come
    // only from the stop or the unload.
    forever.loops = 65535;
    SwfWriter sprite;
    sprite.startSound(1, forever).showFrame();
    SwfWriter w;
    w.defineSound(1, kTenth).defineSound(2, kTenth).defineSprite(5, sprite);
    w.place(1, 5).startSound(2, forever).showFrame().showFrame();
    ASSERT_NE(load(w.bytes()), nullptr);
    EXPECT_EQ(mixer().playingCount(), 2u);
    mixer().stopAll();
    EXPECT_EQ(mixer().playingCount(), 0u);

    // A second load starts both sounds afresh, which shows that the global stop left nothing
    // blocked, and gives the unload something to silence.
    ASSERT_NE(load(w.bytes()), nullptr);
    EXPECT_EQ(mixer().playingCount(), 2u);
    loader->unload();
    EXPECT_EQ(mixer().playingCount(), 0u);
    // If the unloaded movie still ran, three ticks would bring its two frames round to frame 1 and
    // start sound 2 again.
    ts.ticks(3);
    EXPECT_EQ(mixer().playingCount(), 0u);
}

} // namespace
} // namespace orvid
