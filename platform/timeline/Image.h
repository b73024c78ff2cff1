#pragma once

#include <cstdint>
#include <vector>

namespace orvid {

/// Pixels in memory: 32 bits each as 0xAARRGGBB in native byte order, premultiplied by alpha
/// (Cairo's ARGB32), rows without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    /// Raised whenever the pixels change, so that a back end can keep an uploaded copy until
    /// then.
    std::uint64_t generation = 0;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace orvid
