#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct DriverRun {
    std::string output;
    int status = -1;
};

// Runs the real program with a script on its standard input and collects its answers.
DriverRun runDriver(const std::string& args, const std::string& script) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvid-driver-pipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto input = dir / "script";
    std::ofstream(input) << script;
    const std::string cmd = std::string("'") + ORVID_DRIVER_PROGRAM + "' --device-root '" +
                            (dir / "device").string() + "' " + args + " < '" + input.string() +
                            "' 2>/dev/null";
    DriverRun run;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
            run.output.append(buf, n);
        }
        const int raw = ::pclose(p);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::filesystem::remove_all(dir);
    return run;
}

TEST(DriverProgram, AnswersAScriptThroughAPipe) {
    struct Case {
        const char* args;
        const char* script;
        const char* output;
        int status;
    };
    const Case cases[] = {
        {"",
         "tick 2\nget / exists\nget /no/such exists\nfrobnicate\nget / nosuchprop\nsettle 100\n",
         "ok\nok 1\nok 0\nerror: unknown command 'frobnicate'\nerror: unknown property "
         "'nosuchprop'\nok\n",
         0},
        {"--lesson-server-host 127.0.0.1:1 --probe-host 127.0.0.1:1", "tick\n", "ok\n", 0},
        {"--no-such-option", "tick\n", "", 2},
        {"--say No_Such_Movie", "tick\n", "", 2},
        {"--integrity-manifest /nonexistent/SHA256SUMS", "tick\n", "", 2},
    };
    for (const auto& c : cases) {
        const DriverRun r = runDriver(c.args, c.script);
        EXPECT_EQ(r.output, c.output) << c.args;
        EXPECT_EQ(r.status, c.status) << c.args;
    }
}

} // namespace
