#pragma once

#include "platform/services/SharedBytes.h"

#include <optional>

namespace orvid {

/// Maps the first `size` bytes of an open file read-only into memory, shared: nothing is
/// copied and pages are read as they are touched. The mapping is guarded: should the file lose
/// pages while mapped (another program truncates it), they read as zeros instead of ending the
/// program. Nothing when the file cannot be mapped. The descriptor may be closed afterwards.
[[nodiscard]] std::optional<SharedBytes> mapFileReadOnly(int fd, std::size_t size);

} // namespace orvid
