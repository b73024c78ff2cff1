#pragma once

#include "platform/services/FileStore.h"

#include <string_view>

namespace orvid {

/// A read stream of a file store: opens a file, reads it whole and closes it, all in one
/// synchronous call. The bytes are the store's, shared and read-only: nothing is copied.
class FileReadStream {
public:
    explicit FileReadStream(const FileStore* store = nullptr) : m_store(store) {}

    /// Replaces `into` with the whole file at `devicePath`; false, with `into` empty, when the
    /// file cannot be opened or read to its end, or holds more than `maxBytes`.
    bool readAll(std::string_view devicePath, SharedBytes& into, std::uint64_t maxBytes) const {
        into = {};
        if (!m_store) {
            return false;
        }
        auto bytes = m_store->readAll(devicePath, maxBytes);
        if (!bytes) {
            return false;
        }
        into = std::move(*bytes);
        return true;
    }

private:
    const FileStore* m_store;
};

} // namespace orvid
