/*
 * Runs the driver on a single movie file in a temporary directory and checks its answers. Bytes go
 * through movieFile to a path in DriverOptions, which Driver::make either opens or refuses with a
 * message in err. One case uses runDriver instead, to see the exit status.
 */
#include "platform/swf/SwfWriter.h"
#include "tests/support/TempDir.h"
#include "tests/tools/DriverPipe.h"
#include "tools/driver/Driver.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

std::string movieFile(const test::TempDir& dir, const std::string& name,
                      const swf::SwfWriter::Bytes& bytes) {
    const auto path = dir.path() / name;
    test::writeFile(path, std::string(bytes.begin(), bytes.end()));
    return path.string();
}

TEST(DriverMovieTest, ShowsOneMovieFileAloneOnAStageOfItsOwnSize) {
    test::TempDir dir;
    swf::SwfWriter w;
    w.stage(320, 240).background(0x102030).label("a").showFrame(3);
    DriverOptions options;
    options.deviceRoot = dir.path().string();
    options.movie = movieFile(dir, "m.swf", w.bytes(swf::SwfForm::Zlib));
    std::string err;
    auto driver = Driver::make(options, err);
    ASSERT_TRUE(driver) << err;
    EXPECT_EQ(driver->stage().width(), 320);
    EXPECT_EQ(driver->stage().height(), 240);
    EXPECT_EQ(driver->execute("describe /#0"),
              "ok LoadedMovie frame=1 totalFrames=3 label=a stageWidth=320 stageHeight=240 "
              "background=#102030");
    EXPECT_EQ(driver->execute("get /#0 width"), "ok 320");
    // One tick moves the movie on by one frame, from 1 to 2 of 3.
    EXPECT_EQ(driver->execute("tick"), "ok");
    EXPECT_EQ(driver->execute("get /#0 frame"), "ok 2");
}

TEST(DriverMovieTest, BadBytesEndTheDriverWithStatusTwoAndAClearMessage) {
    test::TempDir dir;
    DriverOptions options;
    // The signature is right, but six bytes are fewer than the 8 of a movie header.
    options.movie = movieFile(dir, "bad.swf", {'F', 'W', 'S', 1, 2, 3});
    std::string err;
    EXPECT_FALSE(Driver::make(options, err));
    EXPECT_EQ(err, "'" + *options.movie + "' is not a movie this player can read");
    options.movie = (dir.path() / "missing.swf").string();
    EXPECT_FALSE(Driver::make(options, err));
    EXPECT_EQ(err, "cannot read the movie file '" + *options.movie + "'");

    // Also cut inside the header, this time with the signature of a compressed movie.
    const auto bad = movieFile(dir, "bad2.swf", {'C', 'W', 'S', 9});
    EXPECT_EQ(test::runDriver("--movie " + bad, "tick\n").status, 2);
}

} // namespace
} // namespace orvid
