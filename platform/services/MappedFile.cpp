#include "platform/services/MappedFile.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvid {

namespace {

// The guarded mappings, read by the bus-error handler: plain atomics, no locks, no allocation.
// A slot's begin is 0 when free and 1 while it is being filled in.
struct Region {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
};
std::array<Region, 1024> g_regions;
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;

void onBusError(int sig, siginfo_t* info, void* context) {
    const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (auto& r : g_regions) {
        const std::uintptr_t b = r.begin.load(std::memory_order_acquire);
        const std::uintptr_t e = r.end.load(std::memory_order_acquire);
        if (b > 1 && addr >= b && addr < e) {
            // The file was cut below the mapping: from the lost page on, it reads as zeros.
            const std::uintptr_t page = addr & ~(g_pageSize - 1);
            if (::mmap(reinterpret_cast<void*>(page), e - page, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
                return;
            }
        }
    }
    // Not one of ours: whoever handled it before does, or the default action ends the program
    // when the access repeats.
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if ((g_previous.sa_flags & SA_SIGINFO) == 0 && g_previous.sa_handler != SIG_DFL &&
        g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    ::signal(sig, SIG_DFL);
}

void installHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction sa {};
        sa.sa_sigaction = onBusError;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGBUS, &sa, &g_previous);
    });
}

class Mapping {
public:
    Mapping(void* addr, std::size_t length, Region& region)
        : m_addr(addr), m_length(length), m_region(region) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() {
        // Released before the unmap, so that a later mapping at the same place is not taken
        // for this one.
        m_region.end.store(0, std::memory_order_release);
        m_region.begin.store(0, std::memory_order_release);
        ::munmap(m_addr, m_length);
    }

private:
    void* m_addr;
    std::size_t m_length;
    Region& m_region;
};

Region* claimRegion() {
    for (auto& r : g_regions) {
        std::uintptr_t expected = 0;
        if (r.begin.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace

std::optional<SharedBytes> mapFileReadOnly(int fd, std::size_t size) {
    if (size == 0) {
        return SharedBytes{};
    }
    installHandler();
    Region* region = claimRegion();
    if (!region) {
        return std::nullopt;
    }
    void* addr = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (addr == MAP_FAILED) {
        region->begin.store(0, std::memory_order_release);
        return std::nullopt;
    }
    const auto b = reinterpret_cast<std::uintptr_t>(addr);
    const std::size_t length = (size + g_pageSize - 1) & ~(g_pageSize - 1);
    region->end.store(b + length, std::memory_order_release);
    region->begin.store(b, std::memory_order_release);
    auto owner = std::make_shared<const Mapping>(addr, length, *region);
    return SharedBytes(std::move(owner), {static_cast<const std::uint8_t*>(addr), size});
}

std::optional<SharedBytes> mapRegularFile(const std::filesystem::path& path,
                                          std::uint64_t maxBytes) {
    // Not blocking: a pipe or a device at the path must not hold the thread; only a regular
    // file is read, and for one the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::optional<SharedBytes> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
        bytes = mapFileReadOnly(fd, static_cast<std::size_t>(st.st_size));
    }
    ::close(fd);
    return bytes;
}

} // namespace orvid
