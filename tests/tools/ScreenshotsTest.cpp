/*
 * Runs the screenshot script against the built driver and checks what it leaves behind, so that a
 * picture shown in the README cannot be missing, unreadable, of the wrong size or almost blank.
 * The names come from the README text itself, and the pictures and the log go into a temporary
 * folder.
 */
#include "platform/movie/BitmapDecoder.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>

namespace orvid {
namespace {

// The pictures the README shows, by name.
std::set<std::string> picturesOfTheReadme() {
    // A README that cannot be opened reads as empty text and yields no names, which the test's
    // first assertion then reports.
    std::ifstream in(std::string(ORVID_SOURCE_DIR) + "/README.md");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::set<std::string> names;
    // The group captures the bare name: docs/screens/home.png gives "home", once even when shown
    // twice.
    const std::regex picture(R"(docs/screens/([A-Za-z0-9_]+)\.png)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), picture);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
    }
    return names;
}

TEST(Screenshots, TheScriptMakesEveryPictureTheReadmeShows) {
    const auto names = picturesOfTheReadme();
    ASSERT_FALSE(names.empty());
    test::TempDir dir;
    const auto out = dir.path() / "screens";
    const auto log = dir.path() / "log";
    const std::string command = std::string("'") + ORVID_SCREENSHOTS_SCRIPT +
                                "' --no-optimise --driver '" + ORVID_DRIVER_PROGRAM + "' --out '" +
                                out.string() + "' >'" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(log);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::ifstream in(out / (name + ".png"), std::ios::binary);
        swf::Bitmap png;
        png.data.assign(std::istreambuf_iterator<char>(in), {});
        const auto image = movie::decodeBitmap(png, 64u << 20);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 1280);
        EXPECT_EQ(image->height, 720);
        // Not the blank stage: a good part of it is drawn on.
        std::size_t drawn = 0;
        for (const auto p : image->pixels) {
            drawn += p != 0xFFFFFFFFu ? 1 : 0;
        }
        // At 1280 by 720 there are 921600 pixels, so more than 92160 must differ from opaque
        // white.
        EXPECT_GT(drawn, image->pixels.size() / 10);
    }
}

} // namespace
} // namespace orvid
