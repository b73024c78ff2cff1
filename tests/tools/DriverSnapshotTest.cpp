#include "platform/movie/BitmapDecoder.h"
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
        EXPECT_GT(colours.size(), 20u);
        EXPECT_EQ(image->at(0, 0) >> 24, 0xFFu);
        if (c.busyObject) {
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
        EXPECT_EQ(
            driver->execute("snapshot " + unwritable.string()).rfind("error: cannot write '", 0),
            0u);
        EXPECT_FALSE(std::filesystem::exists(unwritable));
    }
}

} // namespace
} // namespace orvid
