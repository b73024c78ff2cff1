/*
 * Lends the image's own pixel memory to a temporary Cairo surface and lets Cairo encode it as a
 * PNG file, handing Cairo's status text back on failure.
 */
#include "platform/movie/PngFile.h"

#include <cairo.h>

namespace orvid::movie {

bool writePng(const Image& image, const std::string& path, std::string& error) {
    // The count must match exactly, because Cairo gets a bare pointer and reads height rows of
    // width * 4 bytes from it.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height)) {
        error = "no picture to write";
        return false;
    }
    // Cairo only reads the pixels here.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())),
        CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace orvid::movie
