#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvid {

using Bytes = std::vector<std::uint8_t>;

/// Device storage. Paths are device paths ("/storage/emulated/0/..."); the store maps them
/// into a folder of the machine. Every call opens, reads or writes, and closes its file.
class FileStore {
public:
    virtual ~FileStore() = default;
    /// The application's private storage directory (a device path).
    [[nodiscard]] virtual std::string applicationStorageDirectory() const = 0;
    /// The user directory (a device path), where downloads are written.
    [[nodiscard]] virtual std::string userDirectory() const = 0;
    /// `relative` resolved in the device directory `dir`.
    [[nodiscard]] virtual std::string resolve(std::string_view dir,
                                              std::string_view relative) const = 0;
    /// Whether an entry (a file, or anything else such as a folder) is there.
    [[nodiscard]] virtual bool exists(std::string_view devicePath) const = 0;
    /// The whole file; nothing for a missing or unreadable file, a folder or a short read.
    [[nodiscard]] virtual std::optional<Bytes> readAll(std::string_view devicePath) const = 0;
    /// Writes the whole buffer as the file's new content, making missing folders. The earlier
    /// content stays as it was unless the whole new content was written. False on failure.
    virtual bool writeAll(std::string_view devicePath, std::span<const std::uint8_t> bytes) = 0;
};

} // namespace orvid
