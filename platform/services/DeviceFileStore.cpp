#include "platform/services/DeviceFileStore.h"

#include "platform/services/MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

/// The stream of DeviceFileStore: the temporary file is made on the first write (or at the
/// commit of an empty content), so that a write that never gets a byte touches nothing.
class DeviceWriteStream final : public FileWriteStream {
public:
    DeviceWriteStream(const DeviceFileStore& store, fs::path target)
        : m_store(store), m_target(std::move(target)) {}
    DeviceWriteStream(const DeviceWriteStream&) = delete;
    DeviceWriteStream& operator=(const DeviceWriteStream&) = delete;
    ~DeviceWriteStream() override {
        if (!m_tmp.empty() && !m_committed) {
            m_fd.close();
            ::unlink(m_tmp.c_str());
        }
    }

    bool write(std::span<const std::uint8_t> bytes) override {
        if (!m_ok || !(m_fd.get() >= 0 || create())) {
            return m_ok = false;
        }
        const std::uint8_t* data = bytes.data();
        std::size_t size = bytes.size();
        while (size > 0) {
            const ssize_t n = ::write(m_fd.get(), data, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return m_ok = false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            m_written += n;
        }
        // Each slice goes to the device while the rest arrives, so that the final flush does
        // not wait for the whole file at once.
        if (m_written - m_handedOver >= kSlice) {
            ::sync_file_range(m_fd.get(), m_handedOver, m_written - m_handedOver,
                              SYNC_FILE_RANGE_WRITE);
            m_handedOver = m_written;
        }
        return true;
    }

    bool commit() override {
        if (!m_ok || m_committed || !(m_fd.get() >= 0 || create())) {
            return m_ok = false;
        }
        if (::fsync(m_fd.get()) != 0 || !m_fd.close() ||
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
    static constexpr off_t kSlice = off_t{8} << 20;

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
    off_t m_written = 0;
    off_t m_handedOver = 0;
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
    // Not blocking: a pipe or a device at the path must not hold the one thread; only a
    // regular file is read, and for one the flag changes nothing.
    Fd fd(::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        return std::nullopt;
    }
    return mapFileReadOnly(fd.get(), static_cast<std::size_t>(st.st_size));
}

std::unique_ptr<FileWriteStream> DeviceFileStore::openWrite(std::string_view devicePath) {
    auto target = hostPath(devicePath);
    if (!target || !target->has_filename() || !insideRoot(*target)) {
        return nullptr;
    }
    return std::make_unique<DeviceWriteStream>(*this, std::move(*target));
}

} // namespace orvid
