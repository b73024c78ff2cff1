/*
 * Shows hand-built movies on a headless stage and checks what a user would see, hear and press.
 * The fixture's show() turns a Movie into MovieParts, puts a LoadedMovie in `holder` and flushes
 * its first sounds; ticks and pointer events then drive it, and paint() fetches the picture
 * through a recorder. The movies measure 100 x 100 and the holder 200 x 200, so stage positions
 * are twice the movie's own unless a test resizes the holder.
 */
#include "platform/services/LoadedMovie.h"

#include "platform/movie/MoviePlayer.h"
#include "tests/movie/MovieFixture.h"
#include "tests/support/PaintRecorder.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

using namespace movie::test;

// The mixer lists sounds by this name; the samples are silence.
Sound named(const std::string& name) {
    auto s = std::make_shared<SoundData>();
    s->name = name;
    s->samples.assign(44100, 0); // a second
    return s;
}

// A red button at (10, 10)-(30, 30) of the movie, blue under the pointer, whose click goes to
// the frame labelled "pressed"; the movie stops on frame 1 and on that frame.
Movie buttonMovie() {
    Movie m;
    m.add(1, rect(10, 10, 30, 30, solid(kRed))).add(2, rect(10, 10, 30, 30, solid(kBlue)));
    m.add(20, gotoButton(1, 2, "pressed")).on(1, place(1, 20));
    m.frame(1).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(2).label = "pressed";
    m.frame(2).actions.push_back({act(swf::ActionOp::Stop)});
    return m;
}

class LoadedMovieTest : public ::testing::Test {
protected:
    // `holder` is added after `below` and so lies over it: a click counted in `belowClicks` has
    // passed through the movie.
    LoadedMovieTest() {
        below->setBounds({0, 0, 200, 200});
        below->setInteractive(true);
        below->on(EventType::Click, "test", [this](const Event&) { ++belowClicks; });
        holder->setBounds({0, 0, 200, 200}); // the 100 x 100 stage is shown at twice its size
        root->addChild(below);
        root->addChild(holder);
        ts.stage.setRoot(root);
    }

    // Shows a copy of the content, so `m` may be a temporary. The order of `sounds` matters: a
    // frame's SoundStart names its sound by index in this list, from 0.
    std::shared_ptr<LoadedMovie> show(const Movie& m, std::vector<Sound> sounds = {}) {
        MovieParts parts;
        parts.frames = static_cast<int>(m.content.mainTimeline.frames.size());
        // Labels go over with frame numbers from 1: buttonMovie's label at index 1 becomes (2,
        // "pressed").
        for (std::size_t i = 0; i < m.content.mainTimeline.frames.size(); ++i) {
            if (const auto& l = m.content.mainTimeline.frames[i].label) {
                parts.labels.emplace_back(static_cast<int>(i) + 1, *l);
            }
        }
        parts.stage = kStage;
        parts.content = std::make_shared<const swf::SwfContent>(m.content);
        parts.sounds = std::move(sounds);
        auto movie = make<LoadedMovie>(std::move(parts));
        holder->addChild(movie);
        // Frame 1 may start sounds as the movie is shown; the flush lets tests find them in the
        // mixer before the first tick.
        ts.stage.flushSounds();
        return movie;
    }

    const Image& paint(LoadedMovie& movie) {
        movie.paint(painter, movie.globalBounds());
        EXPECT_FALSE(painter.images().empty());
        return *painter.images().back().image;
    }

    test::TestStage ts;
    DisplayObject::Ptr root = make<DisplayObject>();
    DisplayObject::Ptr below = make<DisplayObject>();
    DisplayObject::Ptr holder = make<DisplayObject>();
    test::PaintRecorder painter;
    int belowClicks = 0;
};

// The first tick enters frame 2 and its Stop holds there. Without it five ticks would pass 2, 3,
// 1, 2 and end on 3.
TEST_F(LoadedMovieTest, AStopActionHaltsTheShownMovieOnItsFrame) {
    Movie m;
    m.frame(2).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(3);
    auto movie = show(m);
    ts.ticks(5);
    EXPECT_EQ(movie->currentFrame(), 2);
    EXPECT_FALSE(movie->isPlaying());
}

// Stage (100, 100) is (50, 50) in the movie, outside the button's 10 to 30; (40, 40) is (20, 20),
// inside it.
TEST_F(LoadedMovieTest, ATapOnAButtonRunsItsGoToLabelAndATapBesideItGoesThrough) {
    auto movie = show(buttonMovie());
    ts.stage.pointerDown(100, 100); // beside the button: the object below takes it
    ts.stage.pointerUp(100, 100);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(movie->currentFrame(), 1);

    ts.stage.pointerDown(40, 40); // the button, at twice its size
    ts.stage.pointerUp(40, 40);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(movie->currentFrame(), 2);
    EXPECT_EQ(movie->currentLabel(), "pressed");
    EXPECT_FALSE(movie->isPlaying());
}

// The movie keeps its proportions: the scale is the smaller of 400 / 100 and 200 / 100, so the
// picture is 200 wide and the spare 200 is split, 100 on each side. The button then covers x 120
// to 160, and (140, 40) maps back to (20, 20).
TEST_F(LoadedMovieTest, AWiderBoxShowsTheMovieCentredAndTapsFindItThere) {
    holder->setBounds({0, 0, 400, 200});
    auto movie = show(buttonMovie());
    paint(*movie);
    EXPECT_EQ(painter.images().back().box, (Rect{100, 0, 200, 200}));
    EXPECT_EQ(movie->globalBounds(), painter.images().back().box)
        << "its place and size are where it is drawn";
    ts.stage.pointerDown(40, 40); // where the button would stand at the box's left
    ts.stage.pointerUp(40, 40);
    EXPECT_EQ(movie->currentFrame(), 1);
    ts.stage.pointerDown(140, 40);
    ts.stage.pointerUp(140, 40);
    EXPECT_EQ(movie->currentLabel(), "pressed");
}

// No tick is run, so the pointer's move alone must make the next paint draw the button anew.
TEST_F(LoadedMovieTest, TheButtonsOverStateIsPaintedUnderThePointer) {
    auto movie = show(buttonMovie());
    const Image& picture = paint(*movie);
    EXPECT_EQ(painter.images().back().box, (Rect{0, 0, 200, 200}));
    ASSERT_EQ(picture.width, 200) << "drawn at the size it is shown";
    EXPECT_EQ(pixel(picture, 40, 40), kRed);

    ts.stage.pointerMove(40, 40);
    EXPECT_EQ(pixel(paint(*movie), 40, 40), kBlue);
    ts.stage.pointerMove(150, 150);
    EXPECT_EQ(pixel(paint(*movie), 40, 40), kRed);
}

// The pointer leaves the button before the holder is removed. Its state is Idle at that moment, so
// a move still heard afterwards would show as OverUp.
TEST_F(LoadedMovieTest, ItsButtonsHearThePointerWhileItStandsOnTheStage) {
    root->removeChild(*holder);
    auto movie = show(buttonMovie()); // shown in a holder that is not on the stage yet
    const auto& button = *movie->player().root().objects.at(1).timeline;
    root->addChild(holder);
    ts.stage.pointerMove(40, 40);
    EXPECT_EQ(button.buttonState, movie::ButtonState::OverUp);
    ts.stage.pointerMove(150, 150);
    root->removeChild(*holder);
    ts.stage.pointerMove(40, 40);
    EXPECT_EQ(button.buttonState, movie::ButtonState::Idle) << "off the stage it hears nothing";
}

// Equal generations mean the stored picture was used again. Frame 3 moves the shape to 50..60,
// which is 100..120 in the 200 pixel picture, hence the look at (110, 110). That extra paint must
// not redraw, or the resize would give first + 3.
TEST_F(LoadedMovieTest, AFrameIsDrawnAgainOnlyWhenItsPictureOrItsSizeChanged) {
    Movie m;
    m.add(1, rect(0, 0, 10, 10, solid(kRed))).on(1, place(1, 1)).frame(2);
    m.on(3, modify(1, translate(50, 50)));
    auto movie = show(m);
    const auto first = paint(*movie).generation;
    EXPECT_EQ(paint(*movie).generation, first) << "painted again, unchanged";
    ts.ticks(1);
    EXPECT_EQ(paint(*movie).generation, first) << "frame 2 shows what frame 1 did";
    ts.ticks(1);
    EXPECT_EQ(paint(*movie).generation, first + 1) << "frame 3 moved the shape";
    EXPECT_EQ(pixel(paint(*movie), 110, 110), kRed);
    holder->setBounds({0, 0, 100, 100});
    EXPECT_EQ(paint(*movie).generation, first + 2) << "shown smaller";
    EXPECT_EQ(painter.images().back().image->width, 100);
}

TEST_F(LoadedMovieTest, AWindowLargerThanTheStageGetsThePictureAtItsOwnPixels) {
    Movie m;
    m.add(1, rect(0, 0, 10, 10, solid(kRed))).on(1, place(1, 1));
    auto movie = show(m);
    painter.setPixelScale(1.5); // a 1920 x 1080 screen showing the 1280 x 720 stage
    const Image& picture = paint(*movie);
    EXPECT_EQ(painter.images().back().box, (Rect{0, 0, 200, 200}))
        << "placed in stage units as before";
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 300);
    EXPECT_EQ(pixel(picture, 25, 25), kRed) << "the shape's 10 units cover 30 pixels";
    EXPECT_NE(pixel(picture, 35, 35), kRed);
}

TEST_F(LoadedMovieTest, SoundsOfEveryTimelineStartAndStopSoundsSilencesThem) {
    swf::SwfTimeline inner;
    inner.frames.resize(2);
    inner.frames[1].sounds.push_back({1, {}});
    swf::Sprite sprite;
    sprite.timeline = inner;
    Movie m;
    m.add(10, sprite).on(1, place(1, 10));
    m.frame(1).sounds.push_back({0, {}});
    m.frame(1).actions.push_back({act(swf::ActionOp::Stop)});
    m.frame(2);
    auto movie = show(m, {named("main"), named("sprite")});
    HeadlessMixer& mixer = ts.platform.mixer;
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"main"}));
    ts.ticks(1);
    EXPECT_EQ(movie->currentFrame(), 1);
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"main", "sprite"}))
        << "the sprite plays on while the main timeline is stopped";

    // This second movie's StopSounds silences both sounds of the first, so the action reaches
    // beyond the movie that runs it.
    Movie silencing;
    silencing.frame(1).actions.push_back({act(swf::ActionOp::StopSounds)});
    EXPECT_EQ(mixer.playingCount(), 2u);
    show(silencing);
    EXPECT_EQ(mixer.playingCount(), 0u);
}

TEST_F(LoadedMovieTest, APressOnAButtonRingsThatButtonAlone) {
    Movie m = buttonMovie();
    // shapeOf gives a shape the whole stage as bounds, so the hit shape gets its real ones here,
    // ordered left, right, top, bottom. Doubled on the stage they make the 40 x 40 box at (20,
    // 20).
    std::get<swf::Shape>(m.content.characters.at(1)).bounds = {tw(10), tw(30), tw(10), tw(30)};
    auto movie = show(m);
    const Rect box = movie->globalBounds();
    ts.stage.pointerDown(40, 40);
    EXPECT_EQ(ts.stage.pressedTarget(), movie);
    EXPECT_EQ(movie->pressedBox(box), (Rect{20, 20, 40, 40})) << "shown at twice its size";
    ts.stage.pointerUp(40, 40);
    EXPECT_EQ(movie->pressedBox(box), box) << "no button held";
}

// Three frames last 3 x 1837.5 = 5512.5 of the sound's 44100 samples, so it is still playing when
// the third tick wraps to frame 1. The wrap must end that run and begin another: two starts, one
// name playing.
TEST_F(LoadedMovieTest, AStreamedSoundStartsAgainWithTheWrapInsteadOfPlayingTwice) {
    Movie m;
    m.frame(3);
    auto& main = m.content.mainTimeline;
    main.streamSound = 0;
    main.streamLastFrame = 3;
    main.streamFrameSamples = 1837.5;        // a frame at 24 a second
    auto movie = show(m, {named("stream")}); // a second long: longer than the three frames
    HeadlessMixer& mixer = ts.platform.mixer;
    EXPECT_EQ(mixer.playingNames(), std::vector<std::string>{"stream"});
    ts.ticks(3);
    EXPECT_EQ(movie->currentFrame(), 1);
    EXPECT_EQ(mixer.started().size(), 2u);
    EXPECT_EQ(mixer.playingNames(), std::vector<std::string>{"stream"});
}

// Built without show(), which would set kStage. 11000 and 8000 twips, at 20 a pixel, give 550 and
// 400.
TEST_F(LoadedMovieTest, DescribesItsStage) {
    Movie m;
    m.frame(2);
    MovieParts parts;
    parts.frames = 2;
    parts.stage = {0, 11000, 0, 8000};
    parts.background = Color::rgb(0x102030);
    parts.content = std::make_shared<const swf::SwfContent>(m.content);
    auto movie = make<LoadedMovie>(std::move(parts));
    holder->addChild(movie);
    const auto values = movie->values();
    // A missing field yields "?", so it fails as a plain mismatch.
    auto value = [&](const std::string& field) {
        for (const auto& [f, v] : values) {
            if (f == field) {
                return v;
            }
        }
        return std::string("?");
    };
    EXPECT_EQ(value("stageWidth"), "550");
    EXPECT_EQ(value("stageHeight"), "400");
    EXPECT_EQ(value("background"), "#102030");
    EXPECT_EQ(value("frame"), "1");
}

} // namespace
} // namespace orvid
