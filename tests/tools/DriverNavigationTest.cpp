#include "tests/tools/DriverPipe.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A user's walk through the program's screens: each command with the answer it must get.
TEST(DriverNavigation, WalksMainACategoryALessonBackAndHome) {
    const orvid::test::DriverSession walk{
        {"screen", "ok main"},
        {"click /to_lessons/btn", "ok"},
        {"screen", "ok lessons"},
        {"click /tile_Deaf/backBtn", "ok"},
        {"screen", "ok Deaf"},
        {"tap 184 174", "ok"}, // the first cell of the screen's grid, hit as a finger would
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
    orvid::test::expectSession("", walk);
}

} // namespace
