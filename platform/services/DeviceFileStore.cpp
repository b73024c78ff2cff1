#include "platform/services/DeviceFileStore.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvid {

namespace fs = std::filesystem;

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    [[nodiscard]] int get() const { return m_fd; }
    /// Closes now and tells whether the close succeeded (a deferred write error shows here).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
    // In slices, each handed to the device right away, so that the final flush does not wait
    // for the whole file at once.
    constexpr std::size_t slice = std::size_t{8} << 20;
    off_t done = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::min(size, slice));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        ::sync_file_range(fd, done, n, SYNC_FILE_RANGE_WRITE);
        done += n;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

DeviceFileStore::DeviceFileStore(fs::path root, std::string userDirectory,
                                 std::string applicationStorageDirectory)
    : m_root(std::move(root)), m_userDir(std::move(userDirectory)),
      m_appDir(std::move(applicationStorageDirectory)) {}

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

bool DeviceFileStore::exists(std::string_view devicePath) const {
    auto p = hostPath(devicePath);
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

std::optional<Bytes> DeviceFileStore::readAll(std::string_view devicePath) const {
    auto p = hostPath(devicePath);
    if (!p) {
        return std::nullopt;
    }
    // Not blocking: a pipe or a device at the path must not hold the one thread; only a
    // regular file is read, and for one the flag changes nothing.
    Fd fd(::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    Bytes bytes;
    try {
        bytes.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt; // an error, or the file ended before its announced size
        }
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

bool DeviceFileStore::writeAll(std::string_view devicePath, std::span<const std::uint8_t> bytes) {
    auto target = hostPath(devicePath);
    if (!target || !target->has_filename()) {
        return false;
    }
    std::error_code ec;
    const fs::path folder = target->parent_path();
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        return false;
    }
    // Truncating the file and writing into it would destroy a good file when the write stops
    // half way (storage full, an I/O error, the program killed): the new content goes to a
    // temporary file beside it and replaces the old one only once it is wholly on the device.
    std::string tmpl = (folder / ("." + target->filename().string() + ".part-XXXXXX")).string();
    Fd fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0) {
        return false;
    }
    const bool ok = ::fchmod(fd.get(), 0644) == 0 &&
                    writeFully(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0 &&
                    fd.close() && ::rename(tmpl.c_str(), target->c_str()) == 0;
    if (!ok) {
        fd.close();
        ::unlink(tmpl.c_str());
        return false;
    }
    // The rename itself reaches the device with the folder's entry.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
    return true;
}

} // namespace orvid
