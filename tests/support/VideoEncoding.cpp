#include "tests/support/VideoEncoding.h"

#include <cstdlib>

namespace orvid::test {

Image flatPicture(int width, int height, std::uint32_t rgb) {
    return halvesPicture(width, height, rgb, rgb);
}

Image halvesPicture(int width, int height, std::uint32_t left, std::uint32_t right) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels[static_cast<std::size_t>(y * width + x)] =
                0xFF000000u | (x < width / 2 ? left : right);
        }
    }
    return image;
}

std::uint32_t rgbAt(const Image& image, int x, int y) {
    return image.at(x, y) & 0xFFFFFFu;
}

bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) {
            return false;
        }
    }
    return true;
}

} // namespace orvid::test
