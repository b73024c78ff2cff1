#include "platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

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

} // namespace
} // namespace orvid
