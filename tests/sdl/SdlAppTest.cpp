#include "platform/sdl/SdlApp.h"

#include "platform/timeline/Stage.h"
#include "platform/timeline/TimelineClip.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>

namespace orvid {
namespace {

/// A pollable with nothing to do: the loop must not wait on it.
class IdlePollable final : public Pollable {
public:
    [[nodiscard]] bool active() const override { return false; }
    void poll(int) override { ++polls; }
    int polls = 0;
};

// The whole window loop on the offscreen driver: the root asks to quit on its third tick, so
// the run ends by itself after about three frames.
TEST(SdlApp, RunsTheLoopUntilTheApplicationQuitsAndReturnsItsStatus) {
    test::Recorder rec;
    IdlePollable idle;
    SdlAppOptions options;
    options.windowWidth = 320;
    options.windowHeight = 180;
    bool plugged = false;
    options.plugServices = [&](Services& s) {
        plugged = s.events != nullptr && s.mixer != nullptr && s.system != nullptr;
        s.pollables.push_back(&idle);
    };
    const int status = runSdlApp(options, [&](Stage& stage) -> DisplayObject::Ptr {
        auto root = make<TimelineClip>(1);
        root->setSize(1280, 720);
        root->look().fill = Color::rgb(0x336699);
        stage.services().lifecycle->on(LifecycleEvent::Activate, "a", rec.fn("activate"));
        stage.post(rec.fn("posted"));
        stage.setTimeout(0, rec.fn("timer"));
        root->on(EventType::EnterFrame, "count", [&rec, &stage](const Event&) {
            rec("tick");
            if (rec.count("tick") == 3) {
                stage.services().lifecycle->quit(7);
            }
        });
        return root;
    });
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(plugged);
    EXPECT_EQ(idle.polls, 0);
    EXPECT_EQ(rec.count("activate"), 1);
    EXPECT_EQ(rec.count("posted"), 1);
    EXPECT_EQ(rec.count("timer"), 1);
    EXPECT_EQ(rec.count("tick"), 3);
    EXPECT_EQ(rec.log().front(), "activate");
}

} // namespace
} // namespace orvid
