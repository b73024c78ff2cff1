#pragma once

#include "platform/headless/HeadlessPlatform.h"
#include "platform/timeline/Stage.h"
#include "settings/AppSettings.h"
#include "tools/device/DeviceServices.h"
#include "tools/driver/DriverOptions.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

class MovieLoader;

/// The application (or one Say movie, or one movie file) on the headless platform, driven by line
/// commands: each command gets one answer line, "ok", "ok VALUE" or "error: REASON", and "quit
/// STATUS" when the application quit during it. Objects are named by paths of instance names from
/// the root joined by '/'; an object without a name is "#N", its index among its siblings.
class Driver {
public:
    using RootFactory = std::function<DisplayObject::Ptr(Stage&, const AppSettings&)>;

    /// How long `settle` waits when given no time: longer than a probe or a transfer can run
    /// before its own time-outs end it (a connection that takes its whole connect time and
    /// then stalls), so a plain `settle` sees every failure through.
    static constexpr long long defaultSettleMs = 125'000;

    /// A driver for the options, or null with `error` set (unreadable manifest, unknown Say
    /// movie, a movie file that is no movie). `makeRoot` replaces what the options pick.
    [[nodiscard]] static std::unique_ptr<Driver>
    make(const DriverOptions& options, std::string& error, RootFactory makeRoot = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    /// Runs one command line and returns its answer (without a line break).
    [[nodiscard]] std::string execute(std::string_view line);
    /// Answers every line of `in` on `out` until the input ends (status 0) or the application
    /// quits (its status).
    int run(std::istream& in, std::ostream& out);
    /// The application's exit status once it quit.
    [[nodiscard]] std::optional<int> exitStatus() const {
        return m_platform.lifecycle.exitStatus();
    }

    /// The settings the options make: the build's, with the hosts and the manifest replaced.
    [[nodiscard]] static std::optional<AppSettings> settingsFor(const DriverOptions& options,
                                                                std::string& error);
    /// The services of the driver: the headless platform's with the device's plugged in.
    [[nodiscard]] static Services assembleServices(HeadlessPlatform& platform,
                                                   DeviceServices& device);

    [[nodiscard]] Stage& stage() { return *m_stage; }
    [[nodiscard]] HeadlessPlatform& platform() { return m_platform; }
    /// The path of an object below the root ("/" for the root itself).
    [[nodiscard]] std::string pathOf(const DisplayObject& object) const;
    /// The object at a path, or null.
    [[nodiscard]] DisplayObject::Ptr resolve(std::string_view path) const;

private:
    using Args = std::vector<std::string>;
    explicit Driver(const DriverOptions& options);
    /// A loader of the movie file at `path`, the size of its stage; null (and `err` set) when
    /// the file cannot be read or holds no movie.
    static std::shared_ptr<MovieLoader> movieLoaderFor(const std::string& path, std::string& err);

    std::string dispatch(const Args& args);
    std::string tick(const Args& args);
    std::string settle(const Args& args);
    std::string pointerAt(const Args& args);
    std::string aimed(const Args& args);
    std::string get(const Args& args);
    std::string find(const Args& args);
    std::string describe(const Args& args);
    std::string snapshot(const Args& args);
    void frame();

    HeadlessPlatform m_platform;
    DeviceServices m_device;
    std::unique_ptr<Stage> m_stage;
};

} // namespace orvid
