#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orvid {

using Bytes = std::vector<std::uint8_t>;

/// Bytes that several holders share and none may change: a buffer handed over, or a stored
/// file mapped into memory. Copies share the same bytes; the last one releases them.
class SharedBytes {
public:
    SharedBytes() = default;
    /// Takes the buffer over; its bytes are not copied.
    SharedBytes(Bytes bytes) { // NOLINT(google-explicit-constructor): a buffer is shared bytes
        auto owned = std::make_shared<const Bytes>(std::move(bytes));
        m_bytes = *owned;
        m_owner = std::move(owned);
    }
    /// The bytes of `bytes`, kept alive by `owner`.
    SharedBytes(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes)
        : m_owner(std::move(owner)), m_bytes(bytes) {}

    [[nodiscard]] std::span<const std::uint8_t> span() const { return m_bytes; }
    operator std::span<const std::uint8_t>() const { return m_bytes; } // NOLINT
    [[nodiscard]] const std::uint8_t* data() const { return m_bytes.data(); }
    [[nodiscard]] std::size_t size() const { return m_bytes.size(); }
    [[nodiscard]] bool empty() const { return m_bytes.empty(); }
    [[nodiscard]] auto begin() const { return m_bytes.begin(); }
    [[nodiscard]] auto end() const { return m_bytes.end(); }

    /// The same content (not necessarily the same memory).
    friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
        return std::ranges::equal(a.m_bytes, b.m_bytes);
    }

private:
    std::shared_ptr<const void> m_owner;
    std::span<const std::uint8_t> m_bytes;
};

} // namespace orvid
