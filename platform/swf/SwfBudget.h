#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvid::swf {

/// The bytes that the records a reader keeps may still take. Once a record does not fit, the
/// budget is spent for good and the reader stops keeping anything.
class Budget {
public:
    explicit Budget(std::uint64_t bytes) : m_left(bytes) {}

    /// Takes `bytes` off; false (and spent) when fewer are left.
    [[nodiscard]] bool take(std::uint64_t bytes) {
        if (m_spent || bytes > m_left) {
            m_spent = true;
            m_left = 0;
            return false;
        }
        m_left -= bytes;
        return true;
    }
    [[nodiscard]] bool takeString(const std::string& s) { return take(s.size()); }
    /// Makes room in `v` for one more item and `extra` heap bytes of it, paying for what the
    /// vector's storage grows by (it doubles, as the vector itself would).
    template <class T> [[nodiscard]] bool room(std::vector<T>& v, std::size_t extra = 0) {
        if (v.size() < v.capacity()) {
            return take(extra);
        }
        const std::size_t next = v.capacity() == 0 ? 1 : 2 * v.capacity();
        if (!take((next - v.capacity()) * sizeof(T) + extra)) {
            return false;
        }
        v.reserve(next);
        return true;
    }
    /// Appends `item` to `v` when the room for it fits.
    template <class T> [[nodiscard]] bool push(std::vector<T>& v, T item, std::size_t extra = 0) {
        if (!room(v, extra)) {
            return false;
        }
        v.push_back(std::move(item));
        return true;
    }
    [[nodiscard]] bool spent() const { return m_spent; }

private:
    std::uint64_t m_left;
    bool m_spent = false;
};

} // namespace orvid::swf
