/*
 * Builds small picture files in memory with the real encoders of libjpeg, libpng, giflib and zlib.
 * A Picture holds RGBA pixels painted by filled() and columns(); the JPEG and PNG functions read
 * them row by row or whole, while gifBytes() takes palette indices instead. JPEG output passes
 * through JpegWriter, which holds the compressor and its output buffer, so that one compressor can
 * produce either a whole file or a pair of streams.
 */
#include "tests/support/PictureBytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <zlib.h>

namespace orvid::test {

Picture Picture::filled(int width, int height, std::uint32_t color) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return p.columns(0, width, color);
}

// The caller keeps 0 <= x0 and x1 <= width, as the range isn't checked; x0 >= x1 paints nothing.
// Returning the picture lets calls be chained to paint several stripes.
Picture& Picture::columns(int x0, int x1, std::uint32_t color) {
    for (int y = 0; y < height; ++y) {
        for (int x = x0; x < x1; ++x) {
            auto* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            4];
            // The highest byte is red: 0x11223344 is stored as 11, 22, 33, 44 in hexadecimal,
            // whatever the machine's byte order.
            p[0] = static_cast<std::uint8_t>(color >> 24);
            p[1] = static_cast<std::uint8_t>(color >> 16);
            p[2] = static_cast<std::uint8_t>(color >> 8);
            p[3] = static_cast<std::uint8_t>(color);
        }
    }
    return *this;
}

namespace {

// Owns a libjpeg compressor and the buffer that the library allocates for the output. Each
// writeImage() or table stream is followed by take(), which empties the buffer for the next one.
// Settings such as progression must be changed between construction and writeImage().
struct JpegWriter {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    explicit JpegWriter(const Picture& p) {
        // The error manager has to be in place before the compressor is created, since creation
        // already reports errors through it.
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        cinfo.image_width = static_cast<JDIMENSION>(p.width);
        cinfo.image_height = static_cast<JDIMENSION>(p.height);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 98, TRUE);
    }
    ~JpegWriter() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    Bytes take() {
        Bytes out(buffer, buffer + size);
        // libjpeg allocates the buffer with malloc, hence free. The null pointer makes the next
        // jpeg_mem_dest allocate a new one, and keeps the destructor from freeing this one twice.
        std::free(buffer);
        buffer = nullptr;
        size = 0;
        return out;
    }
    void writeImage(const Picture& p, bool allTables) {
        jpeg_mem_dest(&cinfo, &buffer, &size);
        // TRUE marks all tables for writing again; FALSE leaves out those already marked as sent.
        jpeg_start_compress(&cinfo, allTables ? TRUE : FALSE);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(p.width) * 3);
        while (cinfo.next_scanline < cinfo.image_height) {
            const auto* src = &p.rgba[static_cast<std::size_t>(cinfo.next_scanline) *
                                      static_cast<std::size_t>(p.width) * 4];
            for (std::size_t x = 0; x < static_cast<std::size_t>(p.width); ++x) {
                // Copies R, G and B and skips the alpha, going from 4 bytes per pixel to 3.
                std::memcpy(&row[x * 3], &src[x * 4], 3);
            }
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&cinfo, &r, 1);
        }
        jpeg_finish_compress(&cinfo);
    }
};

} // namespace

Bytes jpegBytes(const Picture& picture, bool progressive) {
    JpegWriter w(picture);
    if (progressive) {
        jpeg_simple_progression(&w.cinfo);
    }
    w.writeImage(picture, true);
    return w.take();
}

JpegParts jpegParts(const Picture& picture) {
    // One writer makes both streams, because the marks that tell which tables were sent live in
    // its compressor.
    JpegWriter w(picture);
    JpegParts parts;
    jpeg_mem_dest(&w.cinfo, &w.buffer, &w.size);
    jpeg_write_tables(&w.cinfo);
    parts.tables = w.take();
    // The tables are marked as written: the image stream leaves them out.
    w.writeImage(picture, false);
    parts.image = w.take();
    return parts;
}

Bytes pngBytes(const Picture& picture) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer the call only works out the size needed; the second call writes the file. A
    // row stride of 0 means rows without padding.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("png size");
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, picture.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("png write");
    }
    out.resize(size);
    return out;
}

namespace {

// The write callback of giflib, which passes the vector given to EGifOpen as UserData. Returning
// fewer bytes than asked would count as a write error.
int appendGif(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

} // namespace

Bytes gifBytes(int width, int height, const std::vector<std::uint32_t>& paletteRgb,
               const Bytes& indices, int transparent, bool interlaced) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGif, &error);
    // The colour map always has 256 entries: those that the palette doesn't fill stay black, and
    // palette entries past 256 are ignored.
    std::vector<GifColorType> colors(256);
    for (std::size_t i = 0; i < paletteRgb.size() && i < 256; ++i) {
        colors[i] = {static_cast<GifByteType>(paletteRgb[i] >> 16),
                     static_cast<GifByteType>(paletteRgb[i] >> 8),
                     static_cast<GifByteType>(paletteRgb[i])};
    }
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    // Must come before the screen descriptor, because the version is written with it; the
    // transparency extension belongs to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    // The extension applies to the image that follows, so it goes out before the image descriptor.
    if (transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const auto len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    // Interlaced rows go in four passes; the rows given are in picture order.
    std::vector<int> order;
    if (interlaced) {
        // For a height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = start; y < height; y += step) {
                order.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
    }
    for (int y : order) {
        // A copy, since EGifPutLine takes a writable row. The indices must hold at least width
        // times height entries.
        Bytes row(indices.begin() + static_cast<std::ptrdiff_t>(y) * width,
                  indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
        EGifPutLine(gif, row.data(), width);
    }
    EGifCloseFile(gif, &error);
    // The screen descriptor took its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    return out;
}

Bytes zlibBytes(const Bytes& bytes) {
    // The bound covers the worst case, so the output always fits; compress then sets size to the
    // bytes really used.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

} // namespace orvid::test
