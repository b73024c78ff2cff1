#pragma once

#include "platform/services/FileStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orvid {

/// The file store on the machine's file system: device paths ("/storage/emulated/0/...") map
/// into a folder, the device root ("ROOT/storage/emulated/0/..."). Paths that would leave the
/// root, by ".." or through symbolic links, are neither read nor written. Files are read by
/// mapping them into memory. Writes are atomic: the new content goes to a temporary file
/// ".NAME.part-XXXXXX" in the same folder (a large one from a thread of its own while it still
/// comes), is flushed to the device and renamed over the file;
/// temporary files that a killed program left are removed when the folder is next written.
/// Making a store ignores SIGXFSZ for the process, so that a write past a file-size limit is
/// an ordinary write failure.
class DeviceFileStore final : public FileStore {
public:
    /// The user directory where a written lesson is found again by the device's look-up.
    static constexpr const char* defaultUserDirectory = "/storage/emulated/0";
    static constexpr const char* defaultApplicationStorageDirectory = "/data/data/orvid/files";

    explicit DeviceFileStore(
        std::filesystem::path root, std::string userDirectory = defaultUserDirectory,
        std::string applicationStorageDirectory = defaultApplicationStorageDirectory);

    [[nodiscard]] std::string applicationStorageDirectory() const override { return m_appDir; }
    [[nodiscard]] std::string userDirectory() const override { return m_userDir; }
    [[nodiscard]] std::string resolve(std::string_view dir,
                                      std::string_view relative) const override;
    [[nodiscard]] bool exists(std::string_view devicePath) const override;
    [[nodiscard]] std::optional<SharedBytes> readAll(std::string_view devicePath,
                                                     std::uint64_t maxBytes) const override;
    [[nodiscard]] std::unique_ptr<FileWriteStream> openWrite(std::string_view devicePath) override;

    /// Where a device path lies on the machine (by its name alone, links not followed), or
    /// nothing for a path outside the root.
    [[nodiscard]] std::optional<std::filesystem::path> hostPath(std::string_view devicePath) const;
    [[nodiscard]] const std::filesystem::path& root() const { return m_root; }
    /// Whether a machine path, its links followed as far as it exists, stays inside the root.
    [[nodiscard]] bool insideRoot(const std::filesystem::path& hostPath) const;

private:
    std::filesystem::path m_root;
    std::string m_userDir;
    std::string m_appDir;
};

} // namespace orvid
