/*
 * Runs the driver program as a separate process over a table of argument lists and scripts, and
 * compares its whole output and its exit status.
 */
#include "tests/tools/DriverPipe.h"

#include <gtest/gtest.h>

namespace {

using orvid::test::DriverRun;
using orvid::test::runDriver;

TEST(DriverProgram, AnswersAScriptThroughAPipe) {
    struct Case {
        const char* args;
        const char* script;
        const char* output;
        int status;
    };
    // A bad command costs one error line and the script goes on to end with 0, while a bad option
    // gives status 2 and leaves even the first tick unanswered.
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
