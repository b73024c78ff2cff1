/*
 * Tests the driver's command language, its line-by-line run loop, its option parsing and the
 * settings made from the options. The command tests work on a small hand-built application:
 * testDriver hands testRoot to Driver::make, and the tests send text commands and compare the
 * exact answers. Handlers in that application change the stage and the services, and other
 * commands read the changes back. One driver carries its state from command to command, so the
 * order of a session's steps matters.
 */
#include "tools/driver/Driver.h"

#include "platform/timeline/Button.h"
#include "platform/timeline/TextDisplay.h"
#include "platform/timeline/TimelineClip.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace orvid {
namespace {

/// A control kind with instance values, as the application's kinds have.
class Widget final : public DisplayObject {
public:
    Widget(std::string target, int steps) : m_target(std::move(target)), m_steps(steps) {}
    [[nodiscard]] std::string kind() const override { return "Widget"; }
    // The describe command prints these fields in this order, and the filters of find are matched
    // against them as text, so steps=3 finds the widget whose count was converted to "3".
    [[nodiscard]] Values values() const override {
        return {{"target", m_target}, {"steps", std::to_string(m_steps)}};
    }

private:
    std::string m_target;
    int m_steps;
};

std::shared_ptr<Button> button(const std::string& name, Rect r) {
    auto b = make<Button>(r);
    b->setName(name);
    return b;
}

// A small application: two screens, a button that changes the screen, a link, a sound, an
// exit button, lifecycle handlers like the real ones, and a permission request on every tap.
DisplayObject::Ptr testRoot(Stage& stage, const AppSettings&) {
    // The handlers below capture this reference and run long after this function has returned, so
    // the services have to outlive them.
    Services& s = stage.services();
    auto root = make<TimelineClip>(2);
    root->addLabel("main", 1);
    root->addLabel("other", 2);
    // Both frames halt, so the clip stays on its screen however many ticks pass, until a handler
    // moves it. The scripts take a raw pointer because root itself holds them: a shared pointer in
    // there would keep root alive for ever.
    root->setScript(1, [r = root.get()] { r->halt(); });
    root->setScript(2, [r = root.get()] { r->halt(); });
    auto go = button("btn", {100, 100, 200, 80});
    go->on(EventType::Click, "go", [r = root.get()](const Event&) { r->gotoAndStop("other"); });
    // The rollover handlers leave their trace in the button's text, where the session reads it
    // with "get /btn text".
    go->on(EventType::RollOver, "over", [g = go.get()](const Event&) { g->look().text = "over"; });
    go->on(EventType::RollOut, "out", [g = go.get()](const Event&) { g->look().text = "out"; });
    root->addChild(go);
    auto caption = make<TextDisplay>("Hello world");
    caption->setName("caption");
    root->addChild(caption);
    root->addChild(make<DisplayObject>()); // unnamed: "#2"
    auto box = make<DisplayObject>();
    box->setName("box");
    box->setPosition(50, 50);
    auto w1 = make<Widget>("main", 1);
    w1->setName("w1");
    // Positions are reported in stage coordinates: the box at (50, 50) plus this corner at (10,
    // 20) gives the x of 60 and y of 70 that the session expects, with width 20 and height 30
    // unchanged.
    w1->setBounds({10, 20, 20, 30});
    auto w2 = make<Widget>("other", 3);
    w2->setName("w2");
    // Hiding the widget does not take it out of the tree: find still lists /box/w2, and its
    // visible property reads 0.
    w2->setVisible(false);
    box->addChild(w1);
    box->addChild(w2);
    root->addChild(box);
    auto link = button("link", {400, 100, 50, 50});
    link->on(EventType::Click, "open",
             [&s](const Event&) { s.urls->open("http://example.com/a"); });
    root->addChild(link);
    auto noise = button("noise", {500, 100, 50, 50});
    noise->on(EventType::Click, "play",
              [&s](const Event&) { s.mixer->play(synthesizeMelody("n", {440}, 10000)); });
    root->addChild(noise);
    auto exit = button("exit", {600, 100, 50, 50});
    exit->on(EventType::Click, "quit", [&s](const Event&) { s.lifecycle->quit(3); });
    root->addChild(exit);

    s.system->setFullScreen();
    // Activation and deactivation set the volume to 1 and 0, which is how the session's volume
    // command can tell that the lifecycle events arrived.
    s.lifecycle->on(LifecycleEvent::Activate, "act", [&s] {
        s.mixer->setVolume(1);
        s.system->keepScreenOn();
    });
    s.lifecycle->on(LifecycleEvent::Deactivate, "deact", [&s] { s.mixer->setVolume(0); });
    s.lifecycle->on(LifecycleEvent::KeyDown, "key", [&s] { s.mixer->stopAll(); });
    // Being on the stage's surface, this hears a click wherever it lands. In the session "click
    // /btn" brings the count to 1, "tap 1 1" on an empty spot to 2, and the down, move and up
    // sequence to 3, while press and release on their own add nothing.
    stage.onSurface(EventType::Click, "perm", [&s](const Event&) {
        s.system->requestStoragePermission("/data/somefile.txt", [](bool) {});
    });
    return root;
}

std::unique_ptr<Driver> testDriver() {
    std::string err;
    // The third argument supplies the root of the display tree, so the driver starts with the
    // small application above.
    auto d = Driver::make(DriverOptions{}, err, testRoot);
    // A fatal assertion needs a function that returns void, so this one only records the failure;
    // callers assert the pointer again before they use it.
    EXPECT_TRUE(d) << err;
    return d;
}

struct Step {
    const char* command;
    const char* answer;
};

// One session: each command in order, with the answer it must get.
TEST(Driver, AnswersEachCommandOfASession) {
    auto driver = testDriver();
    ASSERT_TRUE(driver);
    // The steps share one driver, so counters and screens build on earlier rows. find matches the
    // exact kind: DisplayObject lists /#2 and /box but no widget or button, although those derive
    // from it. Children are numbered from 0, which makes the unnamed third child "#2". In the
    // escaping rows a backslash is doubled, so an escape cannot be confused with typed text. One
    // literal is split after \x9b because the following 2 would otherwise be read as another hex
    // digit.
    const std::vector<Step> steps = {
        {"", "error: empty command"},
        {"   ", "error: empty command"},
        {"bogus", "error: unknown command 'bogus'"},
        // Nothing echoed acts on the reader: control bytes, C1 controls and bytes that are
        // no UTF-8 come back escaped; well-formed text comes back as it was.
        {"bo\x1b[2Jgus", "error: unknown command 'bo\\x1b[2Jgus'"},
        {"a\x07\x7f\x01\\z", "error: unknown command 'a\\x07\\x7f\\x01\\\\z'"},
        {"\xc2\x9b"
         "2J\xff\xc3",
         "error: unknown command '\\xc2\\x9b2J\\xff\\xc3'"},
        {"caf\xc3\xa9\xe2\x9c\x93", "error: unknown command 'caf\xc3\xa9\xe2\x9c\x93'"},
        {"\xed\xa0\x80\xc0\xaf", "error: unknown command '\\xed\\xa0\\x80\\xc0\\xaf'"},
        {"tick x", "error: usage: tick [N] (N from 0 to 1000000)"},
        {"tick -1", "error: usage: tick [N] (N from 0 to 1000000)"},
        {"tick 1 2", "error: usage: tick [N]"},
        {"tick 2", "ok"},
        {"tick", "ok"},
        {"get / frame", "ok 1"},
        {"get / label", "ok main"},
        {"get / playing", "ok 0"},
        {"screen", "ok main"},
        {"get / kind", "ok TimelineClip"},
        {"get / children", "ok 7"},
        {"get /caption text", "ok Hello world"},
        {"get caption text", "ok Hello world"},
        {"get //box//w1 kind", "ok Widget"},
        {"get /#2 kind", "ok DisplayObject"},
        {"get /#99 exists", "ok 0"},
        {"get /box/w1 x", "ok 60"},
        {"get /box/w1 y", "ok 70"},
        {"get /box/w1 width", "ok 20"},
        {"get /box/w1 height", "ok 30"},
        {"get /box/w2 visible", "ok 0"},
        {"get /nope exists", "ok 0"},
        {"get /btn exists", "ok 1"},
        {"get /nope frame", "error: no object at '/nope'"},
        {"get /box/w1/deeper kind", "error: no object at '/box/w1/deeper'"},
        {"get /caption frame", "error: '/caption' is not a clip"},
        {"get /btn colour", "error: unknown property 'colour'"},
        {"get /btn", "error: usage: get PATH PROP"},
        {"find Widget", "ok /box/w1 /box/w2"},
        {"find Widget target=main", "ok /box/w1"},
        {"find Widget target=main steps=3", "ok"},
        {"find Widget steps=3", "ok /box/w2"},
        {"find Widget target", "error: 'target' is not FIELD=VALUE"},
        {"find TimelineClip", "ok /"},
        {"find DisplayObject", "ok /#2 /box"},
        {"find", "error: usage: find KIND [FIELD=VALUE ...]"},
        {"describe /box/w2", "ok Widget target=other steps=3"},
        {"describe /", "ok TimelineClip"},
        {"describe /zzz", "error: no object at '/zzz'"},
        {"describe", "error: usage: describe PATH"},
        {"click /zzz", "error: no object at '/zzz'"},
        {"click", "error: usage: click PATH"},
        {"over /btn", "ok"},
        {"get /btn text", "ok over"},
        {"out /btn", "ok"},
        {"get /btn text", "ok out"},
        {"permission-requests", "ok 0"},
        {"press /btn", "ok"},
        {"release /btn", "ok"},
        {"screen", "ok main"},
        {"permission-requests", "ok 0"},
        {"click /btn", "ok"},
        {"screen", "ok other"},
        {"permission-requests", "ok 1"},
        {"tap 1 1", "ok"},
        {"permission-requests", "ok 2"},
        {"down 150 140", "ok"},
        {"move 150 141", "ok"},
        {"up 150 141", "ok"},
        {"permission-requests", "ok 3"},
        {"tap a b", "error: X and Y must be numbers"},
        {"tap nan 1", "error: X and Y must be numbers"},
        {"tap 1", "error: usage: tap X Y"},
        {"fullscreen", "ok 1"},
        {"keep-awake", "ok 1"},
        {"volume", "ok 1"},
        {"deactivate", "ok"},
        {"volume", "ok 0"},
        {"activate", "ok"},
        {"volume", "ok 1"},
        {"volume now", "error: usage: volume"},
        {"urls", "ok"},
        {"click /link", "ok"},
        {"click /link", "ok"},
        {"urls", "ok http://example.com/a http://example.com/a"},
        {"sounds", "ok 0"},
        {"click /noise", "ok"},
        {"sounds", "ok 1"},
        {"key", "ok"},
        {"sounds", "ok 0"},
        {"settle 10", "ok"},
        {"settle -3", "error: usage: settle [MS] (MS from 0 to 3600000)"},
        {"click /exit", "quit 3"},
        {"tick", "quit 3"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(driver->execute(s.command), s.answer) << "command: '" << s.command << "'";
    }
    // The quit code lasts: the tick sent after the exit is answered with "quit 3" again, and the
    // status stays 3.
    EXPECT_EQ(driver->exitStatus(), 3);
}

TEST(Driver, TickAdvancesTheClockAndRunsTimersAndPostedEventsFirst) {
    auto driver = testDriver();
    ASSERT_TRUE(driver);
    Stage& stage = driver->stage();
    std::vector<std::string> log;
    // The callbacks log the tick count they see, which shows where inside a tick they run. Both
    // capture the local log by reference, so it must stay alive while the driver ticks.
    stage.setTimeout(2 * stage.frameMs(),
                     [&] { log.push_back("timer@" + std::to_string(stage.tickCount())); });
    stage.post([&] { log.push_back("posted@" + std::to_string(stage.tickCount())); });
    EXPECT_EQ(driver->execute("tick 3"), "ok");
    EXPECT_EQ(stage.tickCount(), 3u);
    // Frames of 41 or 42 ms, so that the clock keeps pace with the frame rate: a second of
    // ticks is a second of timers.
    EXPECT_EQ(driver->platform().clock.nowMs(), 125);
    // The timer set for two frames runs during the second tick while the count still reads 1, so a
    // tick is counted after its timers have run. The posted event likewise sees 0.
    EXPECT_EQ(log, (std::vector<std::string>{"posted@0", "timer@1"}));
    EXPECT_EQ(driver->execute("tick 21"), "ok");
    // 3 + 21 = 24 ticks make exactly one second. Adding a fixed 41 or 42 ms each time would give
    // 984 or 1008 instead.
    EXPECT_EQ(driver->platform().clock.nowMs(), 1000);
}

TEST(Driver, RunAnswersLineByLineAndEndsWithTheStatus) {
    struct Case {
        const char* input;
        const char* output;
        int status;
    };
    // The second input has a carriage return before a line feed, which must not become part of the
    // command. It also shows that run stops at the quit: the last tick gets no answer, whereas a
    // direct call to execute would still get one. Empty input gives no output and status 0.
    for (const Case& c :
         {Case{"tick\nget / frame\n", "ok\nok 1\n", 0},
          Case{"tick\r\nclick /exit\ntick\n", "ok\nquit 3\n", 3}, Case{"", "", 0}}) {
        auto driver = testDriver();
        ASSERT_TRUE(driver);
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(driver->run(in, out), c.status) << c.input;
        EXPECT_EQ(out.str(), c.output) << c.input;
    }
}

TEST(DriverOptions, ParsesTheOptionsAndRejectsTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // A value may follow as the next argument or after an equals sign. A missing value, an empty
    // one, an unknown option and an argument that is no option are all refused.
    const std::vector<Case> cases = {
        {{}, true},
        {{"--device-root", "/tmp/d", "--say", "Say_01_S"}, true},
        {{"--lesson-server-host=127.0.0.1:8080", "--probe-host", "h:1"}, true},
        {{"--integrity-manifest"}, false},
        {{"--device-root="}, false},
        {{"--colour", "red"}, false},
        {{"stray"}, false},
    };
    for (const auto& c : cases) {
        std::string err;
        auto o = DriverOptions::parse(c.args, err);
        EXPECT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
        // The error text and the result go together: a message exists exactly when parsing failed.
        EXPECT_EQ(err.empty(), c.ok) << err;
    }
    std::string err;
    auto o = DriverOptions::parse({"--device-root", "/d", "--lesson-server-host=l:1",
                                   "--probe-host", "p:2", "--say=Say_02_S"},
                                  err);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->deviceRoot, "/d");
    EXPECT_EQ(o->lessonServerHost, "l:1");
    EXPECT_EQ(o->probeHost, "p:2");
    EXPECT_EQ(o->say, "Say_02_S");
}

TEST(Driver, SettingsComeFromTheBuildWithTheOptionsOnTop) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvid-driver-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto manifest = dir / "SHA256SUMS";
    // The digest is written in capitals and the name with a leading "./", yet the lookup below
    // uses the bare name and expects small letters, so reading a manifest normalises both. The
    // unnamed stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(manifest) << std::string(64, 'A') << "  ./Deaf_L01_S.swf\n";

    DriverOptions o;
    o.lessonServerHost = "127.0.0.1:9";
    o.probeHost = "127.0.0.1:10";
    o.integrityManifest = manifest.string();
    std::string err;
    auto s = Driver::settingsFor(o, err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->lessonServerHost, "127.0.0.1:9");
    EXPECT_EQ(s->probeHost, "127.0.0.1:10");
    EXPECT_EQ(s->integrityReference("Deaf_L01_S.swf"), std::string(64, 'a'));
    // A setting that no option touches keeps the value from the build.
    EXPECT_EQ(s->officeMapUrl, AppSettings::buildDefaults().officeMapUrl);

    // A manifest that cannot be read, has a line that cannot, or names no lesson file of the
    // catalogue is refused (the program then ends with status 2).
    const std::pair<const char*, const char*> refused[] = {
        {"missing", nullptr},
        {"bad-line", "not a line\n"},
        {"no-lesson", "  other.swf\n"},
    };
    for (const auto& [name, content] : refused) {
        // A null content means that the file is not created at all, which is the unreadable case.
        if (content) {
            // Content that starts with a blank gets a 64-digit digest put before it. That makes a
            // well-formed line, so the refusal must come from the file name and not from the
            // syntax.
            std::ofstream(dir / name) << (content[0] == ' ' ? std::string(64, 'a') : "") << content;
        }
        o.integrityManifest = (dir / name).string();
        err.clear();
        EXPECT_FALSE(Driver::settingsFor(o, err)) << name;
        // Each case's name is also its file name, so this checks that the message tells the user
        // which manifest was refused.
        EXPECT_NE(err.find(name), std::string::npos) << err;
        EXPECT_FALSE(Driver::make(o, err, testRoot));
    }

    DriverOptions say;
    say.say = "No_Such_Movie";
    // The name is looked up while the driver is made, so an unknown movie fails here and not at
    // the first command.
    EXPECT_FALSE(Driver::make(say, err));
    EXPECT_EQ(err, "no Say movie 'No_Such_Movie'");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace orvid
