/*
 * Plays sounds in a mixer that makes no use of real time: a clock set by hand decides which voices
 * are still playing. The tests start sounds, move the clock, and read back the voices that play
 * now and the history of all starts.
 */
#include "platform/headless/HeadlessMixer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace orvid {
namespace {

// One second of silence at 44.1 kHz, named.
Sound second(const std::string& name) {
    auto d = std::make_shared<SoundData>();
    d->name = name;
    d->samples.assign(44100, 0);
    return d;
}

TEST(HeadlessMixer, PlaysEveryPassForItsTime) {
    struct Case {
        const char* what;
        SoundPlayOptions options;
        std::int64_t endMs;
    };
    SoundPlayOptions three;
    three.loops = 3;
    SoundPlayOptions half;
    // Both ends belong to the pass: 33074 - 11025 + 1 = 22,050 samples, or 500 ms at 44.1 kHz, so
    // two passes take 1000 ms.
    half.inPoint = 11025;
    half.outPoint = 33074; // the last sample of the pass
    half.loops = 2;
    SoundPlayOptions huge;
    huge.loops = 65535;
    for (const Case& c :
         {Case{"once", {}, 1000}, Case{"three passes", three, 3000},
          Case{"two half passes", half, 1000}, Case{"65535 passes", huge, 65535000}}) {
        ManualClock clock;
        HeadlessMixer mixer(clock);
        mixer.play(second("s"), c.options);
        // The voice still plays one millisecond before its end and is gone at the end itself.
        clock.set(c.endMs - 1);
        EXPECT_EQ(mixer.playingCount(), 1u) << c.what;
        clock.set(c.endMs);
        EXPECT_EQ(mixer.playingCount(), 0u) << c.what;
    }
}

TEST(HeadlessMixer, NoMultipleWaitsForTheEndAndStopEndsOnlyThatSound) {
    ManualClock clock;
    HeadlessMixer mixer(clock);
    const Sound a = second("a");
    SoundPlayOptions once;
    once.noMultiple = true;
    mixer.play(a, once);
    // Ignored, because the same sound is still playing; b, a different sound, is not held back by
    // it.
    mixer.play(a, once);
    mixer.play(second("b"), once);
    EXPECT_EQ(mixer.playingNames(), (std::vector<std::string>{"a", "b"}));
    // Both voices end at 1000 ms, so a may start again and is then alone.
    clock.set(1000);
    mixer.play(a, once);
    EXPECT_EQ(mixer.playingNames(), (std::vector<std::string>{"a"}));

    mixer.play(second("c"));
    SoundPlayOptions stop;
    // With this option play() starts nothing and ends the given sound.
    stop.stop = true;
    mixer.play(a, stop);
    EXPECT_EQ(mixer.playingNames(), (std::vector<std::string>{"c"}));
    // The history holds real starts only: the ignored second a and the stop request are missing
    // from it.
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"a", "b", "a", "c"}));
}

TEST(HeadlessMixer, AHundredThousandStartsOnOneFrameKeepTheNewestVoices) {
    ManualClock clock;
    HeadlessMixer mixer(clock);
    std::vector<Sound> sounds;
    for (int i = 0; i < 100; ++i) {
        sounds.push_back(second(std::to_string(i)));
    }
    const int starts = 100'000;
    for (int i = 0; i < starts; ++i) {
        // The clock stands still, so no voice ends by itself and only the limit on voices can
        // remove one.
        mixer.play(sounds[static_cast<std::size_t>(i % 100)]);
    }
    EXPECT_EQ(mixer.playingCount(), SoundMixer::maxVoices);
    // Voices pushed out by newer ones still count as started.
    EXPECT_EQ(mixer.started().size(), static_cast<std::size_t>(starts));
    const auto names = mixer.playingNames();
    ASSERT_EQ(names.size(), SoundMixer::maxVoices);
    // The names run from oldest to newest. With 32 voices kept, the oldest is start 99,968, sound
    // "68", and the newest is start 99,999, sound "99".
    EXPECT_EQ(names.front(), std::to_string((starts - 32) % 100));
    EXPECT_EQ(names.back(), std::to_string((starts - 1) % 100));
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
}

} // namespace
} // namespace orvid
