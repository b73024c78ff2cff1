/*
 * Checks the driver's snapshot command by writing PNG files and decoding them again to look at
 * single pixels. One test takes the full stage of the application and of a Say movie, and also
 * provokes the command's errors. The other builds a small SWF movie in memory, stores it in a
 * temporary folder and has the driver show it alone, so that the expected colour at each sampled
 * point is known from the movie's own geometry.
 */
#include "platform/movie/BitmapDecoder.h"
#include "platform/swf/SwfWriter.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TempDir.h"
#include "tools/driver/Driver.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace orvid {
namespace {

// A written PNG read back with the movies' own decoder.
std::optional<Image> readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    swf::Bitmap png;
    png.data.assign(std::istreambuf_iterator<char>(in), {});
    return movie::decodeBitmap(png, 64u << 20);
}

TEST(DriverSnapshot, WritesTheWholeStageAsAPngAndSaysWhenItCannot) {
    struct Case {
        const char* name;
        std::optional<std::string> say;
        const char* busyObject; // a spot that must differ from the empty stage
    };
    // The Say movie has no busy object, so for it the comparison of two spots further down is left
    // out.
    for (const auto& c : {Case{"the application's main screen", std::nullopt, "/to_lessons/btn"},
                          Case{"a Say movie", "Say_01_S", nullptr}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        DriverOptions options;
        options.deviceRoot = (dir.path() / "device").string();
        options.say = c.say;
        std::string error;
        auto driver = Driver::make(options, error);
        ASSERT_TRUE(driver) << error;
        const auto file = dir.path() / "stage.png";
        EXPECT_EQ(driver->execute("tick 24"), "ok");
        EXPECT_EQ(driver->execute("snapshot " + file.string()), "ok");
        const auto image = readPng(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 1280);
        EXPECT_EQ(image->height, 720);
        // Not a blank stage: many colours, and the picture is opaque.
        std::set<std::uint32_t> colours(image->pixels.begin(), image->pixels.end());
        // A stage with nothing drawn would hold a single colour. The set removes duplicates, so
        // its size is the number of different pixel values.
        EXPECT_GT(colours.size(), 20u);
        // Pixels are packed with alpha in the top byte, so the shift by 24 leaves alpha alone and
        // 0xFF means opaque.
        EXPECT_EQ(image->at(0, 0) >> 24, 0xFFu);
        if (c.busyObject) {
            // An answer reads "ok 123", so dropping three characters leaves the number. The sample
            // is then taken 10 pixels inside the object's corner and compared with the last pixel
            // at the bottom right, where the stage is expected to be empty.
            const auto x =
                std::stod(driver->execute(std::string("get ") + c.busyObject + " x").substr(3));
            const auto y =
                std::stod(driver->execute(std::string("get ") + c.busyObject + " y").substr(3));
            EXPECT_NE(image->at(static_cast<int>(x) + 10, static_cast<int>(y) + 10),
                      image->at(1279, 719));
        }

        EXPECT_EQ(driver->execute("snapshot"), "error: usage: snapshot FILE.png");
        EXPECT_EQ(driver->execute("snapshot a.png b.png"), "error: usage: snapshot FILE.png");
        const auto unwritable = dir.path() / "no-such-folder" / "stage.png";
        // rfind with position 0 is a prefix test: it gives 0 when the answer starts with this
        // text. The rest of the message is not pinned down.
        EXPECT_EQ(
            driver->execute("snapshot " + unwritable.string()).rfind("error: cannot write '", 0),
            0u);
        EXPECT_FALSE(std::filesystem::exists(unwritable));
    }
}

// A 200x100 movie on a dark blue ground showing a 40x20 JPEG, red on the left and blue on
// the right, through a clipped bitmap fill placed at (20, 20).
swf::SwfWriter::Bytes pictureMovie() {
    swf::Bitmap jpeg;
    jpeg.data =
        test::jpegBytes(test::Picture::filled(40, 20, 0xE01818FF).columns(20, 40, 0x1830E0FF));
    swf::FillStyle fill;
    fill.kind = swf::FillKind::ClippedBitmap;
    fill.bitmapId = 1;
    // Shape coordinates are in twips, 20 to a pixel, so a scale of 20 maps one bitmap pixel to one
    // stage pixel.
    fill.matrix = {20, 0, 0, 20, 0, 0}; // one picture pixel a stage pixel
    fill.smoothed = false;
    swf::Shape shape;
    // 40 by 20 pixels in twips: 40 * 20 = 800 and 20 * 20 = 400.
    shape.bounds = {0, 800, 0, 400};
    std::vector<swf::ShapeEdge> edges;
    // The first corner is repeated as the fifth point, so the four edges made below close the
    // rectangle without a special case for the last one.
    const std::int32_t xs[] = {0, 800, 800, 0, 0}, ys[] = {0, 0, 400, 400, 0};
    for (int i = 0; i < 4; ++i) {
        swf::ShapeEdge e;
        e.fromX = xs[i];
        e.fromY = ys[i];
        e.toX = xs[i + 1];
        e.toY = ys[i + 1];
        e.fill1 = 1;
        edges.push_back(e);
    }
    shape.groups.push_back({{fill}, {}, edges});
    swf::SwfWriter w;
    w.stage(200, 100).background(0x102030);
    // The translation is in twips too: 400 / 20 puts the picture at pixel 20, so it covers x from
    // 20 to 59 and y from 20 to 39.
    w.defineBitmap(1, jpeg).defineShape(2, shape).place(1, 2, {1, 0, 0, 1, 400, 400}).showFrame();
    return w.bytes(swf::SwfForm::Zlib);
}

TEST(DriverSnapshot, AMovieAloneIsWrittenAtItsOwnSizeWithItsPictures) {
    test::TempDir dir;
    const auto bytes = pictureMovie();
    test::writeFile(dir.path() / "m.swf", std::string(bytes.begin(), bytes.end()));
    DriverOptions options;
    options.deviceRoot = (dir.path() / "device").string();
    options.movie = (dir.path() / "m.swf").string();
    std::string error;
    auto driver = Driver::make(options, error);
    ASSERT_TRUE(driver) << error;
    const auto file = dir.path() / "movie.png";
    EXPECT_EQ(driver->execute("snapshot " + file.string()), "ok");
    const auto image = readPng(file);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 200);
    ASSERT_EQ(image->height, 100);
    // JPEG is lossy, so each of the four channels may be off by up to 12. The ground is not part
    // of the JPEG and is compared exactly.
    auto near = [](std::uint32_t got, std::uint32_t want) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) {
                return false;
            }
        }
        return true;
    };
    EXPECT_EQ(image->at(150, 80), 0xFF102030u) << "the ground";
    EXPECT_EQ(image->at(10, 30), 0xFF102030u) << "left of the picture";
    // Stage x 25 is picture column 5, in the red half; x 55 below is column 35, in the blue half
    // that begins at column 20.
    EXPECT_TRUE(near(image->at(25, 30), 0xFFE01818u)) << std::hex << image->at(25, 30);
    EXPECT_TRUE(near(image->at(55, 30), 0xFF1830E0u)) << std::hex << image->at(55, 30);
    EXPECT_EQ(image->at(30, 45), 0xFF102030u) << "below the picture";
}

} // namespace
} // namespace orvid
