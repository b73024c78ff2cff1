#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A user's walk through the program's screens: each command with the answer it must get.
TEST(DriverNavigation, WalksMainACategoryALessonBackAndHome) {
    const std::vector<std::pair<std::string, std::string>> walk{
        {"screen", "ok main"},
        {"click /to_lessons/btn", "ok"},
        {"screen", "ok lessons"},
        {"click /tile_Deaf/backBtn", "ok"},
        {"screen", "ok Deaf"},
        {"tap 806 154", "ok"}, // the first button of the side area, hit as a finger would
        {"screen", "ok Deaf_L01"},
        {"click /back_Deaf/backBtn", "ok"},
        {"click /DeafList/vertical/to_Deaf_L03/btn", "ok"},
        {"screen", "ok Deaf_L03"},
        {"click /back_Deaf_T01/backBtn", "ok"},
        {"screen", "ok Deaf_T01"},
        {"click /home/homeBtn", "ok"},
        {"screen", "ok main"},
        {"permission-requests", "ok 7"},
        {"key", "quit 0"},
    };
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvid-driver-walk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string expected;
    {
        std::ofstream script(dir / "script");
        for (const auto& [command, answer] : walk) {
            script << command << "\n";
            expected += answer + "\n";
        }
    }
    const std::string cmd = std::string("'") + ORVID_DRIVER_PROGRAM + "' --device-root '" +
                            (dir / "device").string() + "' < '" + (dir / "script").string() +
                            "' 2>/dev/null";
    std::string output;
    int status = -1;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
            output.append(buf, n);
        }
        const int raw = ::pclose(p);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(status, 0);
}

} // namespace
