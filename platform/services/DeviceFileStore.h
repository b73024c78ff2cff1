#pragma once

#include "platform/services/FileStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orvid {

/// The file store on the machine's file system: device paths ("/storage/emulated/0/...") map
/// into a folder, the device root ("ROOT/storage/emulated/0/..."). Paths that would leave the
/// root ("..") name nothing. Writes are atomic: the new content goes to a temporary file in
/// the same folder, is flushed to the device and renamed over the file.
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
    [[nodiscard]] std::optional<Bytes> readAll(std::string_view devicePath) const override;
    bool writeAll(std::string_view devicePath, std::span<const std::uint8_t> bytes) override;

    /// Where a device path lies on the machine, or nothing for a path outside the root.
    [[nodiscard]] std::optional<std::filesystem::path> hostPath(std::string_view devicePath) const;
    [[nodiscard]] const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::string m_userDir;
    std::string m_appDir;
};

} // namespace orvid
