#include "platform/services/DeviceFileStore.h"

#include "platform/services/MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orvid {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartMark = ".part-";
constexpr std::size_t kPartSuffix = kPartMark.size() + 6; // ".part-" and mkstemp's six

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    [[nodiscard]] int get() const { return m_fd; }
    void reset(int fd) {
        close();
        m_fd = fd;
    }
    /// Closes now and tells whether the close succeeded (a deferred write error shows here).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

/// ".NAME.part-XXXXXX", the name of a write's temporary file.
bool isTemporaryName(std::string_view name) {
    return name.size() > 1 + kPartSuffix && name.front() == '.' &&
           name.substr(name.size() - kPartSuffix, kPartMark.size()) == kPartMark;
}

/// Removes the temporary files that writes which died left in the folder. A write in progress
/// holds its file locked, here or in another program, so only abandoned files are free.
void removeLeftovers(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (!isTemporaryName(p.filename().string())) {
            continue;
        }
        Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlink(p.c_str());
        }
    }
}

/// Writes to a file, each slice handed to the device as soon as it is written, so that the
/// final flush does not wait for the whole file at once.
class SliceWriter {
public:
    bool write(int fd, const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            m_written += n;
        }
        if (m_written - m_handedOver >= kSlice) {
            ::sync_file_range(fd, m_handedOver, m_written - m_handedOver, SYNC_FILE_RANGE_WRITE);
            m_handedOver = m_written;
        }
        return true;
    }

private:
    static constexpr off_t kSlice = off_t{8} << 20;
    off_t m_written = 0;
    off_t m_handedOver = 0;
};

/// Writes the blocks of a stream on a thread of its own, so that the loop's thread goes on
/// receiving (and drawing) while the disk works. At most a few blocks wait; beyond them the
/// stream waits, so memory stays flat however large the file.
class WriteBehind {
public:
    static constexpr std::size_t kWaiting = 3;

    explicit WriteBehind(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind() { finish(); }

    /// Queues a block; false once a write has failed.
    bool put(Bytes block) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < kWaiting || m_failed; });
        if (m_failed) {
            return false;
        }
        m_queue.push_back(std::move(block));
        m_changed.notify_all();
        return true;
    }
    /// An emptied block to fill again, or a new one.
    Bytes spare() {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty()) {
            return {};
        }
        Bytes b = std::move(m_spare.back());
        m_spare.pop_back();
        return b;
    }
    /// Drops what waits (the file is not wanted any more) and ends the thread.
    void abandon() {
        {
            std::lock_guard lock(m_mutex);
            m_failed = true;
        }
        finish();
    }
    /// Writes what waits and ends the thread; true when every write succeeded.
    bool finish() {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return !m_failed;
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty()) {
                return;
            }
            Bytes block = std::move(m_queue.front());
            m_queue.pop_front();
            const bool skip = m_failed; // after a failure the rest is dropped
            lock.unlock();
            const bool ok = skip || m_writer.write(m_fd, block.data(), block.size());
            block.clear();
            lock.lock();
            m_failed = m_failed || !ok;
            m_spare.push_back(std::move(block));
            m_changed.notify_all();
        }
    }

    int m_fd;
    SliceWriter m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Bytes> m_queue;
    std::vector<Bytes> m_spare;
    bool m_closing = false;
    bool m_failed = false;
    std::thread m_thread;
};

/// The stream of DeviceFileStore: the temporary file is made on the first write (or at the
/// commit of an empty content), so that a write that never gets a byte touches nothing.
/// Pieces gather into blocks; once a stream has more than one block, they are written behind.
class DeviceWriteStream final : public FileWriteStream {
public:
    DeviceWriteStream(const DeviceFileStore& store, fs::path target)
        : m_store(store), m_target(std::move(target)) {}
    DeviceWriteStream(const DeviceWriteStream&) = delete;
    DeviceWriteStream& operator=(const DeviceWriteStream&) = delete;
    ~DeviceWriteStream() override {
        if (m_behind) {
            m_behind->abandon();
        }
        if (!m_tmp.empty() && !m_committed) {
            m_fd.close();
            ::unlink(m_tmp.c_str());
        }
    }

    bool write(std::span<const std::uint8_t> bytes) override {
        if (!m_ok || !(m_fd.get() >= 0 || create())) {
            return m_ok = false;
        }
        m_block.insert(m_block.end(), bytes.begin(), bytes.end());
        if (m_block.size() >= kBlock) {
            if (!m_behind) {
                m_behind = std::make_unique<WriteBehind>(m_fd.get());
            }
            Bytes next = m_behind->spare();
            next.reserve(kBlock);
            m_ok = m_behind->put(std::exchange(m_block, std::move(next)));
        }
        return m_ok;
    }

    bool commit() override {
        if (!m_ok || m_committed || !(m_fd.get() >= 0 || create())) {
            return m_ok = false;
        }
        if (m_behind) {
            m_ok = (m_block.empty() || m_behind->put(std::move(m_block))) && m_behind->finish();
            m_behind.reset();
        } else {
            m_ok = m_writer.write(m_fd.get(), m_block.data(), m_block.size());
        }
        m_block = Bytes{};
        if (!m_ok || ::fsync(m_fd.get()) != 0 || !m_fd.close() ||
            ::rename(m_tmp.c_str(), m_target.c_str()) != 0) {
            return m_ok = false;
        }
        m_committed = true;
        // The rename itself reaches the device with the folder's entry.
        Fd dir(::open(m_target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) {
            ::fsync(dir.get());
        }
        return true;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    bool create() {
        const fs::path folder = m_target.parent_path();
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder, ec) || !m_store.insideRoot(folder)) {
            return false;
        }
        removeLeftovers(folder);
        std::string tmpl =
            (folder / ("." + m_target.filename().string() + ".part-XXXXXX")).string();
        m_fd.reset(::mkostemp(tmpl.data(), O_CLOEXEC));
        if (m_fd.get() < 0) {
            return false;
        }
        m_tmp = std::move(tmpl);
        return ::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fchmod(m_fd.get(), 0644) == 0;
    }

    const DeviceFileStore& m_store;
    fs::path m_target;
    std::string m_tmp;
    Fd m_fd;
    Bytes m_block;
    SliceWriter m_writer;
    std::unique_ptr<WriteBehind> m_behind;
    bool m_ok = true;
    bool m_committed = false;
};

} // namespace

DeviceFileStore::DeviceFileStore(fs::path root, std::string userDirectory,
                                 std::string applicationStorageDirectory)
    : m_root(std::move(root)), m_userDir(std::move(userDirectory)),
      m_appDir(std::move(applicationStorageDirectory)) {
    // Its only other effect is to kill the program in the middle of a write.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string DeviceFileStore::resolve(std::string_view dir, std::string_view relative) const {
    if (!relative.empty() && relative.front() == '/') {
        return std::string(relative);
    }
    std::string out(dir);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    out += relative;
    return out;
}

std::optional<fs::path> DeviceFileStore::hostPath(std::string_view devicePath) const {
    if (devicePath.empty() || devicePath.front() != '/' ||
        devicePath.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const fs::path rel = fs::path(devicePath).relative_path().lexically_normal();
    if (rel.empty() || *rel.begin() == "..") {
        return std::nullopt;
    }
    for (const auto& part : rel) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    return m_root / rel;
}

bool DeviceFileStore::insideRoot(const fs::path& path) const {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(m_root, ec), ec);
    if (ec) {
        return false;
    }
    const fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) {
        return false;
    }
    auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    // A trailing separator of the root shows as one empty last part.
    return r == root.end() || (std::next(r) == root.end() && r->empty());
}

bool DeviceFileStore::exists(std::string_view devicePath) const {
    auto p = hostPath(devicePath);
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

std::optional<SharedBytes> DeviceFileStore::readAll(std::string_view devicePath,
                                                    std::uint64_t maxBytes) const {
    auto p = hostPath(devicePath);
    if (!p || !insideRoot(*p)) {
        return std::nullopt;
    }
    return mapRegularFile(*p, maxBytes);
}

std::unique_ptr<FileWriteStream> DeviceFileStore::openWrite(std::string_view devicePath) {
    auto target = hostPath(devicePath);
    if (!target || !target->has_filename() || !insideRoot(*target)) {
        return nullptr;
    }
    return std::make_unique<DeviceWriteStream>(*this, std::move(*target));
}

} // namespace orvid
