/*
 * Checks how MovieLoader turns movie bytes into a playing child clip, using movies that SwfWriter
 * builds in memory. loadBytes only starts a load: the result arrives when the stage runs its
 * posted events, so a test settles the stage, or drains the worker and then runs the posted
 * events, before it looks at the content. The headless mixer logs the sounds that start, and the
 * manual clock decides when they end. Damaged inputs must leave the loader empty and usable, and a
 * recording painter shows where the picture lands.
 */
#include "platform/services/MovieLoader.h"

#include "platform/services/WorkerThread.h"
#include "platform/swf/SwfWriter.h"
#include "tests/support/SoundEncoding.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using swf::SwfForm;
using swf::SwfWriter;
using Bytes = SwfWriter::Bytes;

// 44100 samples at 44.1 kHz: a second, long enough to outlast a few ticks.
const std::vector<std::int16_t> kSecond = SwfWriter::tone(44100);

// Three frames; sound 1 (a second long) on frame 1, sound 2 (short) on frame 2.
Bytes threeFrames(SwfForm form = SwfForm::Plain) {
    SwfWriter w;
    w.stage(320, 240).background(0x102030);
    w.defineSound(1, kSecond).defineSound(2, SwfWriter::tone(441));
    w.label("a").startSound(1).showFrame();
    w.startSound(2).showFrame();
    w.label("c").showFrame();
    return w.bytes(form);
}

// The loader is on the stage before a test body runs, so its loads need no further step to begin.
// ts is declared first and therefore destroyed last, after the fixture has let go of the loader
// and the root.
class MovieLoaderTest : public ::testing::Test {
protected:
    MovieLoaderTest() {
        ts.stage.setRoot(holder);
        holder->addChild(loader);
    }
    HeadlessMixer& mixer() { return ts.platform.mixer; }

    test::TestStage ts;
    std::shared_ptr<TimelineClip> holder = make<TimelineClip>(1);
    std::shared_ptr<MovieLoader> loader = make<MovieLoader>();
};

TEST_F(MovieLoaderTest, MovieAppearsOnALaterTurnAtItsFirstFrame) {
    loader->loadBytes(threeFrames());
    // Nothing may change inside the call itself: no content and no sound until the posted work
    // runs.
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_TRUE(loader->loading());
    EXPECT_TRUE(mixer().started().empty());

    ts.settle();
    auto movie = loader->content();
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(loader->loading());
    EXPECT_TRUE(loader->hasChild(*movie));
    EXPECT_EQ(movie->currentFrame(), 1);
    EXPECT_EQ(movie->totalFrames(), 3);
    EXPECT_EQ(movie->currentLabel(), "a");
    EXPECT_EQ(movie->frameOf("c"), 3);
    // Frame 1 counts as entered on arrival, so its sound starts without a tick.
    EXPECT_EQ(mixer().started(), (std::vector<std::string>{"sound 1"}));
}

TEST_F(MovieLoaderTest, EveryFormPlaysOnTheTickAndWraps) {
    for (SwfForm form : {SwfForm::Plain, SwfForm::Zlib, SwfForm::Lzma}) {
        // The loader still holds the movie of the previous round, so this also covers replacing
        // one that plays.
        loader->loadBytes(threeFrames(form));
        ts.settle();
        auto movie = loader->content();
        ASSERT_NE(movie, nullptr);
        std::vector<int> frames;
        for (int i = 0; i < 4; ++i) {
            ts.ticks(1);
            frames.push_back(movie->currentFrame());
        }
        // The movie arrives on frame 1, so four ticks show 2, 3, the wrap to 1, and 2 again.
        EXPECT_EQ(frames, (std::vector<int>{2, 3, 1, 2}));
        EXPECT_TRUE(movie->isPlaying());
    }
}

TEST_F(MovieLoaderTest, CodedSoundsPlayDecodedForTheirCountAndUndecodableOnesStayQuiet) {
    // Half a second of MP3 at 44.1 kHz, trimmed by its encoder delay and its sample count.
    const std::uint32_t count = 22050;
    const auto mp3 =
        test::encodeSound(swf::SoundFormat::Mp3, test::sine(count, 440, 44100), 44100, 1);
    ASSERT_FALSE(mp3.packets.empty()) << "no MP3 encoder";
    // The sound data begins with the encoder delay as two bytes, low byte first, ahead of the MP3
    // frames.
    Bytes data = {static_cast<std::uint8_t>(mp3.delay & 0xFF),
                  static_cast<std::uint8_t>(mp3.delay >> 8)};
    const Bytes frames = test::joined(mp3);
    data.insert(data.end(), frames.begin(), frames.end());
    SwfWriter w;
    w.defineSoundRaw(1, 2, 3, true, false, count, data);
    w.defineSoundRaw(2, 9, 3, true, false, 1000, Bytes(2000, 7)); // a format that does not exist
    w.startSound(1).startSound(2).showFrame().showFrame();
    loader->loadBytes(w.bytes());
    ts.settle();
    EXPECT_EQ(mixer().started(), (std::vector<std::string>{"sound 1"}));
    // 22050 samples at 44.1 kHz last 500 ms, so the sound still plays at 499 and has ended one
    // millisecond later. Without the trimming, the encoder's padding would make it run longer.
    ts.platform.clock.set(ts.platform.clock.nowMs() + 499);
    EXPECT_EQ(mixer().playingCount(), 1u);
    ts.platform.clock.set(ts.platform.clock.nowMs() + 1);
    EXPECT_EQ(mixer().playingCount(), 0u);
}

TEST_F(MovieLoaderTest, SoundsStartAsTheirFramesAreEntered) {
    loader->loadBytes(threeFrames());
    ts.settle();
    ts.ticks(3); // frames 2, 3, 1
    EXPECT_EQ(mixer().started(), (std::vector<std::string>{"sound 1", "sound 2", "sound 1"}));
}

TEST_F(MovieLoaderTest, GlobalSoundStopEndsItsSoundsWithoutHaltingIt) {
    loader->loadBytes(threeFrames());
    ts.settle();
    ASSERT_EQ(mixer().playingCount(), 1u);
    mixer().stopAll();
    EXPECT_EQ(mixer().playingCount(), 0u);
    // The movie goes on to frame 2 and can start that frame's sound, so the stop silences what was
    // playing and doesn't block later sounds.
    ts.ticks(1);
    EXPECT_EQ(loader->content()->currentFrame(), 2);
    EXPECT_TRUE(loader->content()->isPlaying());
    EXPECT_EQ(mixer().started().back(), "sound 2");
}

TEST_F(MovieLoaderTest, UnloadStopsItsFramesAndSoundsAndReleasesIt) {
    // A sound that doesn't belong to the movie, to show that unloading stops the movie's sounds
    // and no others.
    auto other = std::make_shared<SoundData>();
    other->name = "other";
    other->samples = kSecond;
    loader->loadBytes(threeFrames());
    ts.settle();
    mixer().play(other);
    // Held weakly, so the test itself doesn't keep the movie alive and the expiry check below
    // means something.
    std::weak_ptr<TimelineClip> movie = loader->content();

    loader->unload();
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_TRUE(loader->children().empty());
    EXPECT_TRUE(movie.expired());
    EXPECT_EQ(mixer().playingNames(), (std::vector<std::string>{"other"}));
    const auto started = mixer().started().size();
    // Four ticks would take a three-frame movie through its frame 1 again, so a clip that still
    // ran would add to the started list.
    ts.ticks(4);
    EXPECT_EQ(mixer().started().size(), started);
}

TEST_F(MovieLoaderTest, ResultAfterUnloadOrAfterTheLoaderIsGoneDoesNothing) {
    loader->loadBytes(threeFrames());
    // The load is still pending here; its result must be dropped when it comes.
    loader->unload();
    ts.settle();
    EXPECT_EQ(loader->content(), nullptr);

    loader->loadBytes(threeFrames());
    // The parent and the fixture each hold a reference. Both have to go before the loader is
    // destroyed, and the pending work must not be keeping a third.
    holder->removeChild(*loader);
    std::weak_ptr<MovieLoader> gone = loader;
    loader.reset();
    EXPECT_TRUE(gone.expired());
    ts.settle();
    EXPECT_TRUE(mixer().started().empty());
}

TEST_F(MovieLoaderTest, ANewerLoadReplacesThePendingOne) {
    loader->loadBytes(threeFrames());
    // Both loads are pending at once. The replacement has two frames and its own label, so the
    // checks can tell which movie arrived.
    loader->loadBytes(SwfWriter().label("second").showFrame(2).bytes());
    ts.settle();
    ASSERT_NE(loader->content(), nullptr);
    EXPECT_EQ(loader->content()->totalFrames(), 2);
    EXPECT_EQ(loader->content()->currentLabel(), "second");
    EXPECT_EQ(loader->children().size(), 1u);
}

TEST_F(MovieLoaderTest, LoadBeforeTheLoaderHasAStageRunsOnceItJoinsOne) {
    auto loose = make<MovieLoader>();
    loose->loadBytes(threeFrames());
    // Settling has no effect on a loader without a stage; the load waits for addChild and then for
    // one more settle.
    ts.settle();
    EXPECT_EQ(loose->content(), nullptr);
    holder->addChild(loose);
    EXPECT_EQ(loose->content(), nullptr);
    ts.settle();
    ASSERT_NE(loose->content(), nullptr);

    // A loader given its stage when it is made can load without being in the tree.
    auto early = make<MovieLoader>(&ts.stage);
    early->loadBytes(threeFrames());
    ts.settle();
    EXPECT_NE(early->content(), nullptr);

    // In a tree that is put on the stage only later, as a root is built before it is shown.
    auto branch = make<TimelineClip>(1);
    // Here the loader already has a parent but no stage, so joining has to reach it through the
    // branch that is added later.
    auto nested = make<MovieLoader>();
    branch->addChild(nested);
    nested->loadBytes(threeFrames());
    ts.settle();
    EXPECT_EQ(nested->content(), nullptr);
    holder->addChild(branch);
    ts.settle();
    EXPECT_NE(nested->content(), nullptr);
}

// Separates the two halves of a load: drain finishes the read on the worker, and runPosted hands
// the result to the loader on the test's thread.
TEST(MovieLoaderWorkerTest, ReadOnTheWorkerAppearsOnlyWhenTheLoopRunsItsResult) {
    WorkerThread worker;
    test::TestStage ts(worker);
    auto root = make<TimelineClip>(1);
    ts.stage.setRoot(root);
    auto loader = make<MovieLoader>();
    root->addChild(loader);

    loader->loadBytes(threeFrames(SwfForm::Zlib));
    worker.drain();
    EXPECT_EQ(loader->content(), nullptr);
    ts.stage.runPosted();
    ASSERT_NE(loader->content(), nullptr);
    EXPECT_EQ(loader->content()->currentFrame(), 1);
    EXPECT_EQ(ts.platform.mixer.started(), (std::vector<std::string>{"sound 1"}));

    loader->loadBytes(threeFrames());
    worker.drain();
    // The read has finished but its result is still queued, so unloading at this point has to
    // cancel a result that already exists.
    loader->unload();
    ts.stage.runPosted();
    EXPECT_EQ(loader->content(), nullptr);
}

// A damaged input with the name that a failed check prints.
struct Broken {
    const char* name;
    Bytes bytes;
};

// Overwrites the declared length, bytes 4 to 7, low byte first: 0x0102 is stored as 02 01 00 00.
// The input must have at least eight bytes.
Bytes withLength(Bytes b, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) {
        b[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return b;
}

Bytes cut(Bytes b, std::size_t keep) {
    // The minimum keeps resize from growing the bytes with zeros when keep exceeds their size.
    b.resize(std::min(keep, b.size()));
    return b;
}

// Changes every seventh byte starting at `from`, so the header before it stays readable and the
// damage lies in the packed data.
Bytes flipped(Bytes b, std::size_t from) {
    for (std::size_t i = from; i < b.size(); i += 7) {
        b[i] ^= 0x5A;
    }
    return b;
}

// Wraps sprite definitions in one another, from the inside out. Each body holds a two-byte id, a
// two-byte frame count, the inner tag, and two zero bytes as its end tag. With the six-byte long
// header every level adds 12 bytes, so depth 3 gives 36. Depth must be at least 1, because the
// outermost header is cut off again below.
Bytes nestedSprites(int depth) {
    Bytes inner;
    for (int i = 0; i < depth; ++i) {
        Bytes body(inner.size() + 6, 0);
        body[0] = 1; // sprite id 1, one frame
        body[2] = 1;
        std::copy(inner.begin(), inner.end(), body.begin() + 4);
        inner = SwfWriter::tagBytes(39, body, true);
    }
    SwfWriter w;
    // w.tag writes a header of its own, so the six header bytes that tagBytes made are skipped.
    w.tag(39, Bytes(inner.begin() + 6, inner.end()), true).showFrame();
    return w.bytes();
}

std::vector<Broken> brokenInputs() {
    const Bytes plain = threeFrames();
    const Bytes zlib = threeFrames(SwfForm::Zlib);
    const Bytes lzma = threeFrames(SwfForm::Lzma);
    // A long tag header claiming far more than the file holds.
    Bytes pastEnd = SwfWriter().showFrame().bytes();
    // The first two bytes read as 0x03BF: tag code 14 and the length mark 63, which means that a
    // 32-bit length follows. That length is 65535, while two bytes of data are there.
    const Bytes liar{0xBF, 0x03, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x02};
    // Goes in before the two-byte end tag, since a reader would stop there and not reach it.
    pastEnd.insert(pastEnd.end() - 2, liar.begin(), liar.end());
    // The declared length is brought up to date, so the tag is the one thing wrong with this
    // input.
    pastEnd = withLength(pastEnd, static_cast<std::uint32_t>(pastEnd.size()));
    Bytes badProps = lzma;
    // LZMA packs the three values into one byte that must be below 225; 0xFF is 255.
    badProps[12] = 0xFF; // lc/lp/pb out of range
    // The declared length of 9 is right. 0xF8 starts with five one bits, so each of the four
    // rectangle fields claims 31 bits: 129 bits in all, with one byte present.
    Bytes rectOnly{'F', 'W', 'S', 10, 9, 0, 0, 0, 0xF8};
    // The offsets pick the layer that breaks. Byte 10 lies past the 8-byte header and zlib's own
    // two bytes; byte 17 lies past the header, the four-byte packed size and the five LZMA
    // property bytes; a cut at 15 ends inside those properties. The truncated plain movie has its
    // length corrected, so the break is found in the tags and not in the header.
    return {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"unknownSignature",
         [&] {
             Bytes b = plain;
             b[0] = 'X';
             return b;
         }()},
        {"headerOnly", cut(plain, 8)},
        {"lengthBelowHeader", withLength(plain, 4)},
        {"lengthPastTheEnd", withLength(plain, static_cast<std::uint32_t>(plain.size() + 1))},
        {"hugeDeclaredPlain", withLength(plain, 0xFFFFFFFF)},
        {"hugeDeclaredZlib", withLength(zlib, 0xFFFFFFFF)},
        {"hugeDeclaredLzma", withLength(lzma, 0xFFFFFFFF)},
        {"truncatedPlain",
         withLength(cut(plain, plain.size() - 40), static_cast<std::uint32_t>(plain.size() - 40))},
        {"truncatedZlib", cut(zlib, zlib.size() / 2)},
        {"truncatedLzma", cut(lzma, lzma.size() / 2)},
        {"lzmaWithoutData", cut(lzma, 15)},
        {"corruptZlib", flipped(zlib, 10)},
        {"corruptLzma", flipped(lzma, 17)},
        {"badLzmaProperties", badProps},
        {"tagPastTheEnd", pastEnd},
        {"rectPastTheEnd", rectOnly},
        {"nestedSprites", nestedSprites(40)},
    };
}

TEST_F(MovieLoaderTest, BrokenBytesLeaveTheLoaderEmpty) {
    for (const Broken& b : brokenInputs()) {
        // One loader takes every input in turn, so an input that left it in a bad state would also
        // show up in the later rounds.
        loader->loadBytes(b.bytes);
        ts.settle();
        EXPECT_EQ(loader->content(), nullptr) << b.name;
        EXPECT_TRUE(loader->children().empty()) << b.name;
    }
    EXPECT_TRUE(mixer().started().empty());
    // The same loader still loads a good movie afterwards.
    loader->loadBytes(threeFrames());
    ts.settle();
    EXPECT_NE(loader->content(), nullptr);
}

TEST_F(MovieLoaderTest, ShallowSpritesAreSkipped) {
    // The counterpart of the depth 40 case above: nesting alone is no reason to refuse a movie,
    // and three levels load.
    loader->loadBytes(nestedSprites(3));
    ts.settle();
    EXPECT_NE(loader->content(), nullptr);
}

// Keeps the fills, texts and images it is asked to paint and ignores the other calls. Images are
// kept by address, so an entry can be read only while the painted picture exists.
class RecordingPainter final : public Painter {
public:
    void fillRect(const Rect& r, Color c, double) override { fills.push_back({r, c}); }
    void strokeRect(const Rect&, Color, double, double) override {}
    void fillEllipse(const Rect&, Color) override {}
    void line(double, double, double, double, Color, double) override {}
    void text(const Rect&, std::string_view t, double, Color, TextAlign, bool) override {
        texts.emplace_back(t);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void image(const Rect& r, const Image& i) override { images.push_back({r, &i}); }

    std::vector<std::pair<Rect, Color>> fills;
    std::vector<std::string> texts;
    std::vector<std::pair<Rect, const Image*>> images;
};

TEST_F(MovieLoaderTest, PaintsItsStageInItsBackgroundAndItsPictureFittedIntoTheLoader) {
    loader->setBounds({10, 20, 160, 200}); // the 320 x 240 stage fits at half size, centred
    loader->loadBytes(threeFrames());
    ts.settle();
    auto movie = loader->content();
    ASSERT_NE(movie, nullptr);
    RecordingPainter p;
    movie->paint(p, movie->globalBounds());
    ASSERT_EQ(p.fills.size(), 1u);
    // The scale is the smaller of 160/320 and 200/240, so 0.5, which gives 160 x 120. The 80 units
    // left over in height are split evenly, and the top lands at 20 + 40 = 60.
    EXPECT_EQ(p.fills[0].first, (Rect{10, 60, 160, 120}));
    EXPECT_EQ(p.fills[0].second, Color::rgb(0x102030));
    EXPECT_TRUE(p.texts.empty());
    ASSERT_EQ(p.images.size(), 1u);
    EXPECT_EQ(p.images[0].first, (Rect{10, 60, 160, 120}));
    const Image& picture = *p.images[0].second;
    ASSERT_EQ(picture.width, 160); // drawn at the size it is shown
    ASSERT_EQ(picture.height, 120);
    // The movie draws nothing, so the middle of the picture shows its background, fully opaque.
    EXPECT_EQ(picture.at(80, 60), 0xFF102030u);
}

} // namespace
} // namespace orvid
