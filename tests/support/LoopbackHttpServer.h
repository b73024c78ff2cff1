#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace orvid::test {

/// A real HTTP server on 127.0.0.1 at a free port, run on its own thread, for tests and
/// benchmarks of the network services. Routes are set by path; "/" answers 200 by default.
class LoopbackHttpServer {
public:
    enum class Mode {
        Sized,   ///< the body with its Content-Length
        Chunked, ///< the body in chunks, with no size
        Cut,     ///< announces the whole body, sends `cutAt` bytes and closes the connection
        Gated,   ///< announces the body, sends `cutAt` bytes, the rest once the gate opens
        Trickle, ///< announces the body and sends it `cutAt` bytes at a time, 20 ms apart
        Endless, ///< chunks of the body, with no size, for as long as the client reads
        Longer,  ///< announces and sends `cutAt` bytes, then the rest once the gate opens
    };
    struct Route {
        int status = 200;
        std::string body;
        Mode mode = Mode::Sized;
        std::size_t cutAt = 0;
        /// The Content-Length announced, when it must differ from the body's size (the body
        /// is sent whole all the same).
        std::optional<std::uint64_t> announced = std::nullopt;
        /// Headers of the answer besides the usual ones.
        std::vector<std::pair<std::string, std::string>> headers = {};
    };
    struct Request {
        std::string method;
        std::string path;
        std::string query;
        std::multimap<std::string, std::string> headers;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    /// "127.0.0.1:PORT", as a host setting.
    [[nodiscard]] std::string host() const;
    [[nodiscard]] std::string url(const std::string& path) const;

    void route(const std::string& path, Route route);
    /// The answer to the next request of `path` alone; later ones get its route again.
    void routeOnce(const std::string& path, Route route);
    void serve(const std::string& path, std::string body, int status = 200);
    /// Answers `status` (a 3xx) with no body and a Location header.
    void redirect(const std::string& path, int status, std::string location);
    /// Lets the held back rest of Gated answers go.
    void openGate();
    /// The requests answered so far (or being answered), in order.
    [[nodiscard]] std::vector<Request> requests() const;
    [[nodiscard]] std::size_t count(const std::string& method, const std::string& path) const;

    /// A port on 127.0.0.1 where nothing listens.
    [[nodiscard]] static int unusedPort();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_gateCv;
    bool m_gateOpen = false;
    std::map<std::string, std::shared_ptr<const Route>> m_routes;
    std::multimap<std::string, std::shared_ptr<const Route>> m_once;
    std::map<std::string, std::string> m_locations;
    std::vector<Request> m_requests;
};

} // namespace orvid::test
