#include "platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace orvid {
namespace {

// A long sound, so that the dummy driver's real-time consumption cannot end it mid-test.
Sound longSound() {
    return synthesizeMelody("long", {440, 660}, 5000);
}

TEST(SdlMixer, PlaysStopsAndScalesOnTheDummyDevice) {
    SdlMixer mixer;
    ASSERT_TRUE(mixer.open());
    EXPECT_EQ(mixer.playingCount(), 0u);
    mixer.play(longSound());
    mixer.play(longSound());
    EXPECT_EQ(mixer.playingCount(), 2u);
    mixer.setVolume(0.5);
    EXPECT_EQ(mixer.volume(), 0.5);
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
    mixer.setVolume(0);
    mixer.play(longSound());
    EXPECT_EQ(mixer.playingCount(), 1u) << "a muted sound still plays";
    EXPECT_EQ(mixer.volume(), 0.0);
}

TEST(SdlMixer, StoppingOneSoundLeavesTheOthersPlaying) {
    SdlMixer mixer;
    ASSERT_TRUE(mixer.open());
    const Sound mine = longSound();
    mixer.play(mine);
    mixer.play(longSound());
    mixer.stop(*mine);
    EXPECT_EQ(mixer.playingCount(), 1u);
}

TEST(SdlMixer, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    // An audio driver that does not exist stands for a machine without sound.
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlMixer mixer;
        EXPECT_TRUE(mixer.open());
        EXPECT_EQ(mixer.driverName(), "dummy");
        mixer.play(longSound());
        EXPECT_EQ(mixer.playingCount(), 1u);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// On a machine without sound the fall-back to silence is no news: nothing is printed on the
// way (the sound libraries SDL tries would print their failures).
TEST(SdlMixer, FallsBackToSilenceWithoutPrintingAnything) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = before ? before : "";
    ::unsetenv("SDL_AUDIODRIVER"); // SDL tries every driver it has, as the program does
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    {
        SdlMixer mixer;
        EXPECT_TRUE(mixer.open());
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string printed;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) {
        printed += static_cast<char>(c);
    }
    std::fclose(capture);
    ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    EXPECT_EQ(printed, "");
}

} // namespace
} // namespace orvid
