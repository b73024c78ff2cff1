#include "platform/sdl/SdlApp.h"
#include "platform/timeline/Button.h"
#include "platform/timeline/Stage.h"
#include "platform/timeline/TimelineClip.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace orvid {
namespace {

/// An X server of its own (Xvfb) with one screen of the given size and no window manager. It
/// tells its display number once it accepts connections, so nothing waits on a guess.
class BareXServer {
public:
    BareXServer(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // The server ends with the test, also when the test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }
    ~BareXServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    /// ":N", or empty when the server did not start.
    [[nodiscard]] const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

struct ScreenSize {
    int width, height;
};

constexpr Color kStage = Color::rgb(0x3366AA);
constexpr Color kCorner = Color::rgb(0xEE8822);
constexpr double kStageW = 1280, kStageH = 720;

Color pixel(XImage* image, int x, int y) {
    const unsigned long p = XGetPixel(image, x, y);
    auto channel = [p](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<std::uint8_t>(((p >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask), 255};
}

std::string hex(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

class BareScreen : public ::testing::TestWithParam<ScreenSize> {};

// On a screen of another shape, with nobody to carry out the full-screen request, the window
// covers the screen itself: the whole stage stands letterboxed in the middle, black bars beside
// it, and a tap lands on what is drawn under it.
TEST_P(BareScreen, TheStageStandsWholeInTheMiddleLetterboxedAndTapsLandWhereItIsDrawn) {
    const ScreenSize size = GetParam();
    BareXServer server(size.width, size.height);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));

    const double scale = std::min(size.width / kStageW, size.height / kStageH);
    const double left = (size.width - kStageW * scale) / 2,
                 top = (size.height - kStageH * scale) / 2;
    auto onScreen = [&](double sx, double sy) {
        return std::pair{static_cast<int>(left + sx * scale), static_cast<int>(top + sy * scale)};
    };
    // Inside the stage near each corner, the middle, and beyond each edge of the stage.
    struct Probe {
        std::string where;
        int x, y;
        Color expected;
    };
    std::vector<Probe> probes;
    for (auto [sx, sy] : {std::pair{4.0, 4.0}, std::pair{kStageW - 5, 4.0},
                          std::pair{4.0, kStageH - 5}, std::pair{kStageW - 5, kStageH - 5}}) {
        auto [px, py] = onScreen(sx, sy);
        probes.push_back({"stage corner", px, py, kCorner});
    }
    auto [mx, my] = onScreen(kStageW / 2, kStageH / 2);
    probes.push_back({"stage middle", mx, my, kStage});
    const Color black = Color::rgb(0);
    if (left >= 4) {
        probes.push_back({"left bar", static_cast<int>(left) - 3, my, black});
        probes.push_back({"right bar", size.width - static_cast<int>(left) + 2, my, black});
    }
    if (top >= 4) {
        probes.push_back({"top bar", mx, static_cast<int>(top) - 3, black});
        probes.push_back({"bottom bar", mx, size.height - static_cast<int>(top) + 2, black});
    }

    std::vector<std::string> mismatches;
    bool drawnRight = false;
    bool tapped = false;
    int ticks = 0;
    const int status = runSdlApp({}, [&](Stage& stage) -> DisplayObject::Ptr {
        auto root = make<TimelineClip>(1);
        root->setSize(kStageW, kStageH);
        root->look().fill = kStage;
        for (auto [cx, cy] :
             {std::pair{0.0, 0.0}, std::pair{kStageW - 20, 0.0}, std::pair{0.0, kStageH - 20},
              std::pair{kStageW - 20, kStageH - 20}}) {
            auto mark = make<DisplayObject>();
            mark->setBounds({cx, cy, 20, 20});
            mark->look().fill = kCorner;
            root->addChild(mark);
        }
        auto target = make<Button>(Rect{kStageW - 100, kStageH - 100, 100, 100});
        target->on(EventType::Click, "tap", [&](const Event&) { tapped = true; });
        root->addChild(target);
        // As the application does on its first frame.
        stage.services().system->setFullScreen();
        root->on(EventType::EnterFrame, "look", [&](const Event&) {
            ++ticks;
            if (!drawnRight) {
                XImage* image =
                    XGetImage(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(size.width),
                              static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
                mismatches.clear();
                for (const auto& p : probes) {
                    const Color seen = image ? pixel(image, p.x, p.y) : Color{};
                    if (seen != p.expected) {
                        mismatches.push_back(p.where + " at " + std::to_string(p.x) + "," +
                                             std::to_string(p.y) + ": " + hex(seen) +
                                             " instead of " + hex(p.expected));
                    }
                }
                if (image) {
                    XDestroyImage(image);
                }
                drawnRight = mismatches.empty();
                if (drawnRight) {
                    auto [tx, ty] = onScreen(kStageW - 50, kStageH - 50);
                    XTestFakeMotionEvent(x, DefaultScreen(x), tx, ty, 0);
                    XTestFakeButtonEvent(x, 1, True, 0);
                    XTestFakeButtonEvent(x, 1, False, 0);
                    XSync(x, False);
                }
            }
            // A bound in frames, not in time: what the window shows and hears arrives within
            // a few turns of its loop.
            if (tapped || ticks == 96) {
                stage.services().lifecycle->quit(0);
            }
        });
        return root;
    });
    XCloseDisplay(x);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(drawnRight) << ::testing::PrintToString(mismatches);
    EXPECT_TRUE(tapped);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BareScreen,
                         ::testing::Values(ScreenSize{1280, 800}, ScreenSize{1600, 720},
                                           ScreenSize{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
} // namespace orvid
