#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace orvid {

/// Pixels in memory: 32 bits each as 0xAARRGGBB in native byte order, premultiplied by alpha
/// (Cairo's ARGB32), rows without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    /// Renewed by changed() whenever the pixels change, so that a back end can keep an
    /// uploaded copy until then.
    std::uint64_t generation = 0;

    /// Marks the pixels as changed with a generation that no image has had before, so that a
    /// new image at the address of a freed one is never taken for it.
    void changed() {
        static std::atomic<std::uint64_t> last{0};
        generation = ++last;
    }

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace orvid
