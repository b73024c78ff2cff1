/*
 * Runs downloads and probes as libcurl easy handles on one multi handle, with Core's map owning
 * each transfer under its handle. get() and Monitor::launch() fill in a transfer and add() starts
 * it; poll() then drives perform(), which takes ended transfers out of the map and passes them to
 * finish(), and failSlowDownloads(), which ends the stalled ones the same way. finish() turns the
 * outcome into posted events. A monitor's listener travels in a slot: from the monitor to its
 * probe, on into the posted report, and back to the monitor.
 */
#include "platform/services/CurlNetwork.h"

#include <algorithm>
#include <curl/curl.h>
#include <map>
#include <mutex>

namespace orvid {

namespace {

using Clock = std::chrono::steady_clock;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// A monitor's listener. It travels with the probe on its way, so that only that probe holds
/// it while it runs.
struct ListenerSlot {
    std::function<void(bool)> listener;
};

// Declared ahead because a Transfer points to its Monitor, while Monitor's own code needs the
// complete Core.
class Monitor;

} // namespace

struct CurlNetwork::Core {
    struct Transfer {
        CURL* easy = nullptr;
        bool probe = false;
        // download
        Callbacks callbacks;
        std::uint64_t maxBytes = 0;
        std::uint64_t received = 0;
        bool tooLarge = false;
        bool refused = false; // the download's own `data` said no
        // Starts at a value no real count reaches, so the first progress differs from it even when
        // no byte has arrived yet.
        std::uint64_t postedLoaded = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t postedTotal = 0;
        Clock::time_point windowStart;
        std::uint64_t windowReceived = 0;
        // probe
        std::weak_ptr<Monitor> monitor;
        std::shared_ptr<ListenerSlot> slot;
        std::uint64_t generation = 0;
    };

    Core(EventQueue& q, const Options& o) : events(q), options(o) {
        globalInit();
        multi = curl_multi_init();
    }
    // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
    // last, as libcurl requires. No callback is posted for these transfers.
    ~Core() {
        for (auto& [easy, t] : transfers) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
    }

    void add(std::unique_ptr<Transfer> t) {
        CURL* easy = t->easy;
        // The first speed window opens when the transfer is added, so the time spent connecting
        // counts towards it.
        t->windowStart = Clock::now();
        // A transfer that cannot be added never enters the map, so it is finished and cleaned up
        // here; its failure still arrives as a posted event.
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            finish(*t, CURLE_FAILED_INIT);
            curl_easy_cleanup(easy);
            return;
        }
        transfers.emplace(easy, std::move(t));
    }

    /// Ends a transfer without a word; its probe's listener goes back to the caller.
    std::shared_ptr<ListenerSlot> cancel(CURL* easy) {
        auto it = transfers.find(easy);
        if (it == transfers.end()) {
            return nullptr;
        }
        // Taken out before the erase below destroys the transfer, which would otherwise take the
        // monitor's listener with it.
        auto slot = std::move(it->second->slot);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        transfers.erase(it);
        return slot;
    }

    [[nodiscard]] std::size_t downloads() const {
        std::size_t n = 0;
        for (const auto& [easy, t] : transfers) {
            n += t->probe ? 0 : 1;
        }
        return n;
    }

    // libcurl gives -1 for an unknown length; that becomes 0, so a total of 0 in a progress call
    // means unknown or empty.
    static std::uint64_t announced(CURL* easy) {
        curl_off_t len = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
        return len > 0 ? static_cast<std::uint64_t>(len) : 0;
    }

    void postProgress(Transfer& t) {
        const std::uint64_t loaded = t.received;
        const std::uint64_t total = announced(t.easy);
        // Skips a repeat of the last posted pair and the empty 0 of 0. A transfer at 0 of 500 is
        // posted once, then again when either number changes.
        if ((loaded == t.postedLoaded && total == t.postedTotal) || (loaded == 0 && total == 0)) {
            return;
        }
        t.postedLoaded = loaded;
        t.postedTotal = total;
        if (t.callbacks.progress) {
            events.post([fn = t.callbacks.progress, loaded, total] { fn(loaded, total); });
        }
    }

    void finish(Transfer& t, CURLcode result);
    void perform();
    void failSlowDownloads();

    EventQueue& events;
    Options options;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
};

namespace {

class Monitor final : public NetworkMonitor, public std::enable_shared_from_this<Monitor> {
public:
    Monitor(std::weak_ptr<CurlNetwork::Core> core, std::string address)
        : m_core(std::move(core)), m_address(std::move(address)) {}
    ~Monitor() override { cancelRequest(); }

    void start() override {
        if (m_running) {
            return;
        }
        m_running = true;
        // Each start and stop takes a new generation, so a report still queued from an earlier run
        // is told apart: after start, stop, start the current one is 3 and a report of 1 is
        // ignored.
        ++m_generation;
        launch();
    }
    void stop() override {
        m_running = false;
        ++m_generation;
        cancelRequest();
    }
    [[nodiscard]] bool running() const override { return m_running; }
    void onStatus(std::function<void(bool)> listener) override {
        // While the slot is alive, in a probe or a queued report as well, the listener is
        // exchanged inside it, so a request already under way reports to the new one.
        if (auto slot = m_slotRef.lock()) {
            slot->listener = std::move(listener);
            return;
        }
        m_slot = std::make_shared<ListenerSlot>(ListenerSlot{std::move(listener)});
        m_slotRef = m_slot;
    }
    [[nodiscard]] const std::string& address() const override { return m_address; }

    /// A report of the request of that start, which brings the listener back; nothing once
    /// the monitor was stopped.
    void report(std::uint64_t generation, bool available, std::shared_ptr<ListenerSlot> slot) {
        // The slot is taken back before the generation check, since even an outdated report may be
        // carrying the only listener.
        if (slot && !m_slot) {
            m_slot = std::move(slot);
        }
        if (!m_running || generation != m_generation) {
            return;
        }
        auto current = m_slotRef.lock();
        if (current && current->listener) {
            auto listener = current->listener; // it may replace itself while it runs
            listener(available);
        }
    }
    void requestEnded(CURL* easy) {
        // The handle is about to be cleaned up and libcurl may give its address to a later
        // transfer, which cancelRequest() would then end by mistake.
        if (m_request == easy) {
            m_request = nullptr;
        }
    }

private:
    void launch();
    void cancelRequest() {
        auto core = m_core.lock();
        if (core && m_request) {
            // The cancelled probe hands its slot back, so the listener survives a stop and serves
            // the next start.
            if (auto slot = core->cancel(m_request); slot && !m_slot) {
                m_slot = std::move(slot);
            }
        }
        m_request = nullptr;
    }

    std::weak_ptr<CurlNetwork::Core> m_core;
    std::string m_address;
    bool m_running = false;
    std::uint64_t m_generation = 0;
    std::shared_ptr<ListenerSlot> m_slot; // held here only while no probe carries it
    std::weak_ptr<ListenerSlot> m_slotRef;
    CURL* m_request = nullptr;
};

// Runs inside curl_multi_perform(), so `data` is called at once, unlike the other callbacks, which
// are posted. The cap is checked before a piece is counted or handed on: with a cap of 1000 and
// 900 received, a piece of 200 is dropped whole and the transfer fails.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlNetwork::Core::Transfer*>(user);
    const size_t n = size * count;
    if (t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer: it fails
    }
    t->received += n;
    if (t->callbacks.data && !t->callbacks.data({reinterpret_cast<const std::uint8_t*>(data), n})) {
        t->refused = true;
        return 0;
    }
    return n;
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

CURL* makeEasy(const std::string& url) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        return nullptr;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same protocols, so an answer cannot send the request on to a local
    // file, for example.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // An answer can leave bytes behind on its connection (a body longer than it said): a
    // request that reused it would read them as its own answer.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    return easy;
}

void Monitor::launch() {
    auto core = m_core.lock();
    // Comes before the slot is moved below, because it brings the listener back from a probe still
    // on its way.
    cancelRequest();
    if (!core) {
        m_slot.reset(); // no network to report: nothing will ever call it
        return;
    }
    CURL* easy = makeEasy(m_address);
    const std::uint64_t generation = m_generation;
    if (!easy) {
        // Even this failure is posted, so the listener never runs inside start().
        core->events.post([self = weak_from_this(), generation, slot = std::move(m_slot)] {
            if (auto m = self.lock()) {
                m->report(generation, false, slot);
            }
        });
        return;
    }
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    // A redirect is an answer already: following it (to https, say) would make the report
    // hang on a second site.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(core->options.probeTimeout.count()));
    auto t = std::make_unique<CurlNetwork::Core::Transfer>();
    t->easy = easy;
    t->probe = true;
    t->monitor = weak_from_this();
    t->slot = std::move(m_slot);
    t->generation = generation;
    // Set before add(), which may finish the probe at once; finish() then clears it through
    // requestEnded().
    m_request = easy;
    core->add(std::move(t));
}

} // namespace

// Reads the status from the easy handle, so callers clean the handle up only afterwards. They keep
// the transfer out of the map, and its callbacks and slot may be moved from.
void CurlNetwork::Core::finish(Transfer& t, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (t.probe) {
        // Any HTTP answer, whatever its status, shows that the network is there.
        const bool available = result == CURLE_OK && status > 0;
        if (auto m = t.monitor.lock()) {
            m->requestEnded(t.easy);
        }
        events.post(
            [monitor = t.monitor, generation = t.generation, available, slot = std::move(t.slot)] {
                if (auto m = monitor.lock()) {
                    m->report(generation, available, slot);
                }
            });
        return;
    }
    // A transfer cut short can still carry a 200: the result code decides first.
    const bool ok =
        result == CURLE_OK && !t.tooLarge && !t.refused && status >= 200 && status < 300;
    if (!ok) {
        if (t.callbacks.failed) {
            events.post([fn = std::move(t.callbacks.failed)] { fn(); });
        }
        return;
    }
    // Posted ahead of `complete`, so the final byte count is queued before the completion.
    postProgress(t);
    if (t.callbacks.complete) {
        events.post([fn = std::move(t.callbacks.complete)] { fn(); });
    }
}

void CurlNetwork::Core::perform() {
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        // Handle and result are copied first: the message is no longer valid once the handle is
        // removed from the multi handle.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it = transfers.find(easy);
        if (it == transfers.end()) {
            continue;
        }
        auto t = std::move(it->second);
        transfers.erase(it);
        curl_multi_remove_handle(multi, easy);
        finish(*t, result);
        curl_easy_cleanup(easy);
    }
}

void CurlNetwork::Core::failSlowDownloads() {
    const auto now = Clock::now();
    // Collected first and ended in a second loop, since erasing from the map would break the
    // iteration over it.
    std::vector<CURL*> slow;
    for (auto& [easy, t] : transfers) {
        if (t->probe || now - t->windowStart < options.speedWindow) {
            continue;
        }
        // With the defaults, a download that grew from 100000 to 150000 bytes in its window gained
        // 50000, less than the required 61440, and fails. Probes are left out because they have
        // their own time-out.
        if (t->received - t->windowReceived < options.minBytesPerWindow) {
            slow.push_back(easy);
        }
        t->windowStart = now;
        t->windowReceived = t->received;
    }
    for (CURL* easy : slow) {
        auto it = transfers.find(easy);
        auto t = std::move(it->second);
        transfers.erase(it);
        curl_multi_remove_handle(multi, easy);
        finish(*t, CURLE_OPERATION_TIMEDOUT);
        curl_easy_cleanup(easy);
    }
}

CurlNetwork::CurlNetwork(EventQueue& events, const Options& options)
    : m_core(std::make_shared<Core>(events, options)) {}

CurlNetwork::~CurlNetwork() = default;

void CurlNetwork::get(const std::string& url, Callbacks callbacks, std::uint64_t maxBytes) {
    CURL* easy = makeEasy(url);
    if (!easy) {
        if (callbacks.failed) {
            m_core->events.post([fn = std::move(callbacks.failed)] { fn(); });
        }
        return;
    }
    auto t = std::make_unique<Core::Transfer>();
    t->easy = easy;
    t->callbacks = std::move(callbacks);
    t->maxBytes = std::min(maxBytes, m_core->options.maxBodyBytes);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    // The transfer lives on the heap, so this pointer stays valid when its owner moves into the
    // map.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    // An announced length past the cap fails before any of the body is taken.
    if (t->maxBytes < static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max())) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(m_core->options.speedWindow.count()));
    m_core->add(std::move(t));
}

std::size_t CurlNetwork::running() const {
    return m_core->downloads();
}

std::shared_ptr<NetworkMonitor> CurlNetwork::make(const std::string& address) {
    return std::make_shared<Monitor>(m_core, address);
}

// Counts probes too, unlike running(), so a lone probe is enough to make this true.
bool CurlNetwork::active() const {
    return !m_core->transfers.empty();
}

void CurlNetwork::poll(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    Core& core = *m_core;
    // Done once even with a time-out of zero or less, so each poll moves the transfers on.
    core.perform();
    core.failSlowDownloads();
    // Waiting on the sockets (rather than one perform per frame) lets a transfer run at the
    // speed of the connection while the loop has nothing else to do.
    while (!core.transfers.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The remainder is cut to whole milliseconds, so less than one left ends the wait. One
        // finished transfer does not end it while others remain.
        if (left <= 0) {
            break;
        }
        curl_multi_poll(core.multi, nullptr, 0, static_cast<int>(left), nullptr);
        core.perform();
        core.failSlowDownloads();
    }
    // Progress is posted once per poll with the latest counts, not for each piece that arrived.
    for (auto& [easy, t] : core.transfers) {
        if (!t->probe) {
            core.postProgress(*t);
        }
    }
}

} // namespace orvid
