/*
 * Serves prepared answers over real HTTP on the loopback address. One handler takes every path: it
 * records the request, picks the route and sends the body in the way the route's mode asks, whole,
 * cut, slowly or held at a gate. The handler runs on the server's threads while the test adds
 * routes and reads the records, so m_mutex guards the maps, the records and the gate. Routes are
 * shared and constant, so an answer under way keeps its own even when the path gets a new one.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace orvid::test {

namespace {
// The most that is handed to the connection in one write, 1 MiB, and also the size from which a
// body is streamed instead of copied.
constexpr std::size_t kChunk = 1 << 20;
}

LoopbackHttpServer::LoopbackHttpServer() : m_server(std::make_unique<httplib::Server>()) {
    serve("/", "<html>home</html>");
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<const Route> route;
        {
            // Held while recording and choosing the route, not while the body is sent, so a slow
            // answer does not block other requests.
            std::lock_guard lock(m_mutex);
            Request r{req.method, req.path, {}, {}};
            for (const auto& [k, v] : req.params) {
                // Put together from the parsed parameters, so it has their decoded values in the
                // library's order, not the text as it was sent.
                r.query += (r.query.empty() ? "" : "&") + k + "=" + v;
            }
            for (const auto& [k, v] : req.headers) {
                r.headers.emplace(k, v);
            }
            m_requests.push_back(std::move(r));
            // A one-time route goes before the standing one and is used up here; the next request
            // for the path gets the standing route or a 404.
            if (auto it = m_once.find(req.path); it != m_once.end()) {
                route = it->second;
                m_once.erase(it);
            } else if (auto standing = m_routes.find(req.path); standing != m_routes.end()) {
                route = standing->second;
            }
            // The target is kept by path, apart from the routes, which lets redirect() serve an
            // ordinary route with an empty body.
            if (auto it = m_locations.find(req.path); it != m_locations.end()) {
                res.set_header("Location", it->second);
            }
        }
        if (!route) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.status = route->status;
        for (const auto& [name, value] : route->headers) {
            res.set_header(name, value);
        }
        const std::string type = "application/octet-stream";
        const std::size_t size = route->body.size();
        // The announced length may differ from the real one, so a test can have the server promise
        // more or less than it sends.
        const std::size_t announced = route->announced.value_or(size);
        switch (route->mode) {
        case Mode::Sized:
            if (size < kChunk && announced == size) {
                res.set_content(route->body, type);
                break;
            }
            // Large bodies are sent from the route itself: no copy per request. A body longer
            // than announced goes out whole; a shorter one ends with the connection.
            res.set_content_provider(
                announced, type, [route](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset >= route->body.size()) {
                        return false;
                    }
                    const auto n = std::min(kChunk, route->body.size() - offset);
                    return sink.write(route->body.data() + offset, n);
                });
            break;
        case Mode::Chunked:
        case Mode::Endless:
            res.set_chunked_content_provider(
                type, [route](std::size_t offset, httplib::DataSink& sink) {
                    // An endless body starts over: with 10 bytes, offset 25 goes on at byte 5. It
                    // must not be empty, because of the remainder. This index always lies inside
                    // the body, so only the chunked mode gets as far as done().
                    const std::size_t at =
                        route->mode == Mode::Endless ? offset % route->body.size() : offset;
                    if (at < route->body.size()) {
                        const auto n = std::min(kChunk, route->body.size() - at);
                        return sink.write(route->body.data() + at, n);
                    }
                    sink.done();
                    return true;
                });
            break;
        case Mode::Trickle:
            res.set_content_provider(
                announced, type,
                [this, route](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Checking the server as well ends a slow answer soon after stop(), so the
                    // destructor need not wait for the rest of it.
                    if (offset >= route->body.size() || !m_server->is_running()) {
                        return false;
                    }
                    // The first piece goes out at once and each later one after a pause: 100 bytes
                    // with cutAt 10 take nine pauses, about 180 ms. cutAt must be above zero, or
                    // the offset would not move.
                    if (offset > 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    const auto n = std::min(route->cutAt, route->body.size() - offset);
                    return sink.write(route->body.data() + offset, n);
                });
            break;
        case Mode::Longer:
            res.set_content_provider(
                route->cutAt, type,
                [this, route](std::size_t, std::size_t, httplib::DataSink& sink) {
                    // The announced length is cutAt, so the client has a complete answer after
                    // this write and everything beyond it is surplus.
                    if (!sink.write(route->body.data(), route->cutAt)) {
                        return false;
                    }
                    // The rest comes after the answer looks complete, as its own segment.
                    std::unique_lock lock(m_mutex);
                    // Waiting releases the mutex, which openGate() needs in order to set the flag.
                    m_gateCv.wait(lock, [this] { return m_gateOpen; });
                    // Released before the write, since sending may block and other requests need
                    // the mutex.
                    lock.unlock();
                    return sink.write(route->body.data() + route->cutAt,
                                      route->body.size() - route->cutAt);
                });
            break;
        case Mode::Cut:
        case Mode::Gated:
            res.set_content_provider(
                announced, type,
                [this, route](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // Up to cutAt both modes send alike. From there on one gives up the connection
                    // and the other waits for the gate before it sends the rest.
                    if (offset >= route->cutAt) {
                        if (route->mode == Mode::Cut) {
                            return false; // closes the connection mid-body
                        }
                        std::unique_lock lock(m_mutex);
                        m_gateCv.wait(lock, [this] { return m_gateOpen; });
                    }
                    std::size_t end =
                        std::min(offset + std::min(length, kChunk), route->body.size());
                    // Ends the piece exactly at cutAt, so the next call finds the cut or the gate
                    // there: with cutAt 100 and 1000 bytes asked for, the first piece is bytes
                    // 0..99.
                    if (offset < route->cutAt) {
                        end = std::min(end, route->cutAt);
                    }
                    // Nothing is left although more was announced, so the connection is closed.
                    if (end <= offset) {
                        return false;
                    }
                    return sink.write(route->body.data() + offset, end - offset);
                });
            break;
        }
    };
    // The library passes HEAD requests to its GET handlers too, so both end up in the records
    // under their own method.
    m_server->Get(".*", handler);
    // Binding here and not on the thread means the port is known as soon as the constructor
    // returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("no port for the loopback server");
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the destructor would wait forever.
    while (!m_server->is_running()) {
        std::this_thread::yield();
    }
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Opened first, because an answer waiting at the gate would keep its thread busy and the join
    // below would never end.
    openGate();
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string LoopbackHttpServer::host() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://" + host() + path;
}

void LoopbackHttpServer::route(const std::string& path, Route route) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::make_shared<const Route>(std::move(route));
}

void LoopbackHttpServer::routeOnce(const std::string& path, Route route) {
    std::lock_guard lock(m_mutex);
    m_once.emplace(path, std::make_shared<const Route>(std::move(route)));
}

void LoopbackHttpServer::redirect(const std::string& path, int status, std::string location) {
    {
        // The target is stored before the route exists, so a client that gets the redirect status
        // also gets its Location.
        std::lock_guard lock(m_mutex);
        m_locations[path] = std::move(location);
    }
    serve(path, "", status);
}

void LoopbackHttpServer::serve(const std::string& path, std::string body, int status) {
    route(path, Route{status, std::move(body), Mode::Sized, 0});
}

void LoopbackHttpServer::openGate() {
    {
        // The flag changes under the mutex, so a waiter that has just found the gate shut cannot
        // miss the notification.
        std::lock_guard lock(m_mutex);
        m_gateOpen = true;
    }
    m_gateCv.notify_all();
}

// Returns a copy, since the handler may add to the list at any time.
std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Counts by method and path alone; the query plays no part.
std::size_t LoopbackHttpServer::count(const std::string& method, const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (const auto& r : m_requests) {
        n += r.method == method && r.path == path ? 1 : 0;
    }
    return n;
}

int LoopbackHttpServer::unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname() then tells which. If any step
    // fails, port 1 is returned.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) {
        ::close(fd); // bound but never listening: connections are refused
    }
    return port;
}

} // namespace orvid::test
