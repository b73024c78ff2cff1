#include "platform/services/LoadedMovie.h"
#include "platform/services/MovieLoader.h"
#include "platform/swf/SwfWriter.h"
#include "tests/movie/MovieFixture.h"
#include "tests/support/PaintRecorder.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

// Movies written to bytes by the project's writer, read by the reader, shown by a loader and
// drawn: the whole road a lesson movie takes.

namespace orvid {
namespace {

using namespace movie::test;
using swf::ShapeBuilder;
using swf::SwfWriter;

// A 200 x 100 movie: a red square (10..40 px), a linear gradient from red to blue (50..90),
// a square of a repeating 2 x 2 bitmap (100..140, each bitmap pixel 10 px), a button (150..190)
// that is green, blue under the pointer and goes to frame "two" when clicked, and a sprite
// whose second frame shows a black square (10..20 px, 60..70 down). Both main frames stop.
SwfWriter::Bytes writtenMovie() {
    SwfWriter w;
    w.stage(200, 100).background(0xFFFFFF);
    w.defineShape(1, ShapeBuilder::rectangle(tw(10), tw(10), tw(30), tw(30), kRed));
    {
        ShapeBuilder b;
        swf::FillStyle f;
        f.kind = swf::FillKind::LinearGradient;
        const double s = tw(40) / 32768.0;
        f.matrix = {s, 0, 0, s, double(tw(70)), double(tw(25))};
        f.gradient.stops = {{0, kRed}, {255, kBlue}};
        b.use(0, b.fill(f)).rect(tw(50), tw(10), tw(40), tw(30));
        w.defineShape(2, b.shape());
    }
    w.defineBitsLossless(
        3, 5, 2, 2, {0xFF, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {}, true);
    {
        ShapeBuilder b;
        swf::FillStyle f;
        f.kind = swf::FillKind::RepeatingBitmap;
        f.bitmapId = 3;
        f.smoothed = false;
        f.matrix = {200, 0, 0, 200, double(tw(100)), double(tw(10))};
        b.use(0, b.fill(f)).rect(tw(100), tw(10), tw(40), tw(40));
        w.defineShape(4, b.shape());
    }
    w.defineShape(5, ShapeBuilder::rectangle(tw(150), tw(10), tw(40), tw(40), kGreen));
    w.defineShape(6, ShapeBuilder::rectangle(tw(150), tw(10), tw(40), tw(40), kBlue));
    w.defineButton(7, gotoButton(5, 6, "two"));
    w.defineShape(8, ShapeBuilder::rectangle(tw(10), tw(60), tw(10), tw(10), kBlack));
    {
        SwfWriter inner;
        inner.showFrame();
        inner.place(1, 8).showFrame();
        w.defineSprite(9, inner);
    }
    w.place(1, 1).place(2, 2).place(3, 4).place(4, 7).place(5, 9);
    w.doActions({act(swf::ActionOp::Stop)}).showFrame();
    w.label("two").doActions({act(swf::ActionOp::Stop)}).showFrame();
    return w.bytes(swf::SwfForm::Zlib);
}

class WrittenMovieTest : public ::testing::Test {
protected:
    WrittenMovieTest() {
        loader->setBounds({0, 0, 200, 100});
        ts.stage.setRoot(loader);
        loader->loadBytes(writtenMovie());
        ts.settle();
        movie = std::dynamic_pointer_cast<LoadedMovie>(loader->content());
    }
    const Image& picture() {
        test::PaintRecorder p;
        movie->paint(p, movie->globalBounds());
        EXPECT_FALSE(p.images().empty());
        return *p.images().back().image;
    }

    test::TestStage ts;
    std::shared_ptr<MovieLoader> loader = make<MovieLoader>();
    std::shared_ptr<LoadedMovie> movie;
};

TEST_F(WrittenMovieTest, IsDrawnAsItsAuthorPlacedIt) {
    ASSERT_TRUE(movie);
    const Image& image = picture();
    ASSERT_EQ(image.width, 200);
    EXPECT_EQ(pixel(image, 25, 25), kRed);
    EXPECT_EQ(pixel(image, 45, 25), kWhite);
    EXPECT_TRUE(near(pixel(image, 51, 25), kRed, 12)) << "the gradient's two ends";
    EXPECT_TRUE(near(pixel(image, 88, 25), kBlue, 12));
    EXPECT_EQ(pixel(image, 105, 15), kRed) << "the bitmap, decoded and repeated";
    EXPECT_EQ(pixel(image, 115, 15), kGreen);
    EXPECT_EQ(pixel(image, 105, 25), kBlue);
    EXPECT_EQ(pixel(image, 125, 35), kRed);
    EXPECT_EQ(pixel(image, 170, 30), kGreen) << "the button's up state";
    EXPECT_EQ(pixel(image, 15, 65), kWhite) << "the sprite's first frame is empty";
}

TEST_F(WrittenMovieTest, ItsSpritePlaysOnWhileItsMainTimelineStands) {
    ASSERT_TRUE(movie);
    ts.ticks(1);
    EXPECT_EQ(movie->currentFrame(), 1);
    EXPECT_EQ(pixel(picture(), 15, 65), kBlack);
    ts.ticks(1);
    EXPECT_EQ(pixel(picture(), 15, 65), kWhite);
}

TEST_F(WrittenMovieTest, ItsButtonLightsUpUnderThePointerAndItsClickGoesToALabel) {
    ASSERT_TRUE(movie);
    ts.stage.pointerMove(170, 30);
    EXPECT_EQ(pixel(picture(), 170, 30), kBlue);
    ts.stage.pointerDown(170, 30);
    ts.stage.pointerUp(170, 30);
    EXPECT_EQ(movie->currentLabel(), "two");
    ts.ticks(3);
    EXPECT_EQ(movie->currentFrame(), 2) << "frame two stops the movie";
}

} // namespace
} // namespace orvid
