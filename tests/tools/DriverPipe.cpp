/*
 * Runs a command-line program as a child process on a scripted standard input and captures its
 * answers and exit status. A session is flattened into one script and one expected text, which are
 * compared as a whole once the program has ended.
 */
#include "tests/tools/DriverPipe.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvid::test {

DriverRun runDriver(const std::string& args, const std::string& script) {
    // The process id and this counter together keep apart the directories of parallel test
    // programs and of repeated calls in one program.
    static std::atomic<int> serial{0};
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("orvid-driver-pipe-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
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
        // pclose waits for the end and gives a wait status, which has to be decoded; -1 marks an
        // end by signal, a value no exit code can equal.
        const int raw = ::pclose(p);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::filesystem::remove_all(dir);
    return run;
}

void expectSession(const std::string& args, const DriverSession& session) {
    std::string script, expected;
    for (const auto& [command, answer] : session) {
        script += command + "\n";
        expected += answer + "\n";
    }
    const DriverRun run = runDriver(args, script);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.status, 0);
}

} // namespace orvid::test
