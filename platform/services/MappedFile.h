#pragma once

#include "platform/services/SharedBytes.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace orvid {

/// Maps the first `size` bytes of an open file read-only into memory, shared: nothing is
/// copied and pages are read as they are touched. The mapping is guarded: should the file lose
/// pages while mapped (another program truncates it), they read as zeros instead of ending the
/// program. Nothing when the file cannot be mapped. The descriptor may be closed afterwards.
[[nodiscard]] std::optional<SharedBytes> mapFileReadOnly(int fd, std::size_t size);

/// The whole regular file at `path`, mapped so; nothing for a missing or unreadable file,
/// anything but a regular file, or a file of more than `maxBytes` (which is not read at all).
[[nodiscard]] std::optional<SharedBytes> mapRegularFile(const std::filesystem::path& path,
                                                        std::uint64_t maxBytes);

} // namespace orvid
