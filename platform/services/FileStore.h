#pragma once

#include "platform/services/SharedBytes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvid {

/// The new content of one file, written piece by piece as it comes. Nothing of it shows at the
/// file's path until commit() puts it there whole, at once; a stream dropped without a commit
/// (or whose commit fails) leaves the earlier file as it was and nothing of its own behind.
class FileWriteStream {
public:
    virtual ~FileWriteStream() = default;
    /// Appends the bytes; false once writing has failed. A failure may show only at a later
    /// call or at commit(), which then fails too.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    /// Flushes the content to the device and puts it at the path; false when anything failed.
    virtual bool commit() = 0;
};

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
    /// The whole file, shared and read-only; nothing for a missing or unreadable file, anything
    /// but a regular file, or a file of more than `maxBytes` (which is not read at all).
    [[nodiscard]] virtual std::optional<SharedBytes> readAll(std::string_view devicePath,
                                                             std::uint64_t maxBytes) const = 0;
    /// A stream for the file's new content (missing folders are made when it is first
    /// written), or null when the path cannot be written at all.
    [[nodiscard]] virtual std::unique_ptr<FileWriteStream>
    openWrite(std::string_view devicePath) = 0;

    /// Writes the whole buffer as the file's new content through openWrite(). The earlier
    /// content stays as it was unless the whole new content was written. False on failure.
    bool writeAll(std::string_view devicePath, std::span<const std::uint8_t> bytes) {
        auto stream = openWrite(devicePath);
        return stream && stream->write(bytes) && stream->commit();
    }
};

} // namespace orvid
