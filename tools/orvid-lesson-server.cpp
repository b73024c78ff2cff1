// orvid-lesson-server: a small lesson server on 127.0.0.1 for the first run and for tests. It
// serves the lesson files of a folder at the lesson path and answers the connectivity probe;
// a folder without lesson files first gets the project's sample lessons and their manifest.
#include "lessons/LessonLocations.h"
#include "platform/services/MappedFile.h"
#include "tools/lessonserver/SampleLessons.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <httplib.h>
#include <iostream>
#include <limits>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Main reads the options, fills a folder that holds no lesson files, binds the port and then stays
// in the listen loop until a stop signal arrives. A request under the lesson path goes to
// serveFile, which checks the name, maps the file and hands it out slice by slice. The stop
// signals have to be blocked before any thread starts, and the port bound before the line
// announcing it is printed.
constexpr const char* kUsage =
    "usage: orvid-lesson-server --root DIR [--port N] [--rate BYTES]\n"
    "Serves the lesson files in DIR at http://127.0.0.1:PORT/swfs/Orvid_Public_Download/<file>\n"
    "and answers the connectivity probe at http://127.0.0.1:PORT/. A DIR without lesson files\n"
    "first gets the sample lessons and their SHA256SUMS. --port 0 (the default) takes any free\n"
    "port. --rate sends each lesson file at about BYTES bytes a second, to watch a download\n"
    "on its way (0, the default: as fast as it goes). The first line of output is\n"
    "\"listening on 127.0.0.1:PORT\".\n";

// A missing or unreadable folder sets ec at once and counts as holding no lessons, so main goes on
// to have the samples written. Subfolders are not searched.
bool holdsLessons(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".swf" && it->is_regular_file(ec)) {
            return true;
        }
    }
    return false;
}

/// A file name that stays in the folder: no path, no hidden file.
bool servable(const std::string& name) {
    // The empty test comes first because front() needs a character. `Deaf_L01.swf` and
    // `SHA256SUMS` pass; `..` fails on its leading dot and `a/b` on the slash.
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-' || c == '.';
           });
}

void serveFile(const fs::path& root, const std::string& name, std::size_t rate,
               httplib::Response& res) {
    // Stands for both early returns below; only a file that could be mapped turns it into 200.
    res.status = 404;
    if (!servable(name)) {
        return;
    }
    auto bytes = orvid::mapRegularFile(root / name, std::numeric_limits<std::uint64_t>::max());
    if (!bytes) {
        return;
    }
    res.status = 200;
    // The provider runs after this function has returned, so the lambda holds its own copy of the
    // mapped file object instead of a reference to the local.
    res.set_content_provider(
        bytes->size(), "application/x-shockwave-flash",
        [bytes = *bytes, rate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // One call sends at most 1 MiB; httplib calls again with a higher offset until the
            // whole size is out.
            std::size_t n = std::min<std::size_t>(length, std::size_t{1} << 20);
            // A rate of 50000 gives 5000 bytes per 100 ms. Rates under 10 still send one byte a
            // turn, since an empty slice would never advance.
            if (rate > 0) {
                // A tenth of a second's worth at a time.
                n = std::min(n, std::max<std::size_t>(1, rate / 10));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return sink.write(reinterpret_cast<const char*>(bytes.data()) + offset, n);
        });
}

} // namespace

int main(int argc, char** argv) {
    std::string rootArg;
    int port = 0;
    std::size_t rate = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if ((arg == "--root" || arg == "--port" || arg == "--rate") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--root") {
                rootArg = value;
                continue;
            }
            if (arg == "--rate") {
                // The number must use up the whole value: `12x` stops at the x and is refused.
                const auto [end, ec] =
                    std::from_chars(value.data(), value.data() + value.size(), rate);
                if (ec == std::errc{} && end == value.data() + value.size()) {
                    continue;
                }
                std::cerr << "orvid-lesson-server: bad argument '" << value << "'\n" << kUsage;
                return 2;
            }
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec == std::errc{} && end == value.data() + value.size() && port >= 0 &&
                port <= 65535) {
                continue;
            }
        }
        std::cerr << "orvid-lesson-server: bad argument '" << arg << "'\n" << kUsage;
        return 2;
    }
    if (rootArg.empty()) {
        std::cerr << "orvid-lesson-server: --root DIR is needed\n" << kUsage;
        return 2;
    }
    const fs::path root = fs::absolute(rootArg);
    if (!holdsLessons(root)) {
        std::string error;
        if (!orvid::writeSampleLessons(root, error)) {
            std::cerr << "orvid-lesson-server: " << error << "\n";
            return 1;
        }
    }

    // SIGINT and SIGTERM end the server cleanly: a thread of its own waits for them, so no
    // handler runs inside the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask, so it is set before the server and the waiter start theirs;
    // otherwise a signal could end the process instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up in mid-download then causes a failed write, not the end of the
    // server.
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    const std::string lessonPath(orvid::LessonLocations::serverFolder);
    server.Get(lessonPath + "([^/]+)",
               [&root, rate](const httplib::Request& req, httplib::Response& res) {
                   serveFile(root, req.matches[1], rate, res);
               });
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Orvid lesson server\n", "text/plain");
    });
    // With port 0 the chosen port is stored back into `port`, which the announcement below prints.
    const bool bound = port == 0 ? (port = server.bind_to_any_port("127.0.0.1")) > 0
                                 : server.bind_to_port("127.0.0.1", port);
    if (!bound) {
        std::cerr << "orvid-lesson-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::thread waiter([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    // endl flushes, so a program reading through a pipe gets the port right away.
    std::cout << "listening on 127.0.0.1:" << port << std::endl;
    server.listen_after_bind();
    // A stop that did not come from a signal: let the waiter go too.
    ::kill(::getpid(), SIGTERM);
    // If a signal had already woken the waiter, the extra SIGTERM just stays pending under the
    // mask. A thread still joinable when destroyed would terminate the process.
    waiter.join();
    return 0;
}
