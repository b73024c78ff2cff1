#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvid::test {

/// What the driver program wrote on its standard output, and its exit status.
struct DriverRun {
    std::string output;
    int status = -1;
};

/// Runs the real driver program on a fresh device root with `args`, the script on its
/// standard input, and collects its answers.
DriverRun runDriver(const std::string& args, const std::string& script);

/// A session: each command with the answer it must get.
using DriverSession = std::vector<std::pair<std::string, std::string>>;

/// Runs the session through the program and expects every answer and exit status 0.
void expectSession(const std::string& args, const DriverSession& session);

} // namespace orvid::test
