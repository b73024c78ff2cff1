#include "platform/movie/BitmapDecoder.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

// libjpeg's header needs FILE and size_t declared before it.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace orvid::movie {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

constexpr std::uint32_t multiply(std::uint32_t c, std::uint32_t a) {
    return (c * a + 127) / 255;
}

constexpr std::uint32_t premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                      std::uint32_t a) {
    return argb(a, multiply(r, a), multiply(g, a), multiply(b, a));
}

// Whether a picture of this size may be decoded: its pixels must stay within the cap.
bool fits(std::uint64_t width, std::uint64_t height, std::size_t maxBytes) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           width * height * 4 <= maxBytes;
}

// Makes `image` fully transparent at the size, which fits() allowed.
void allocate(Image& image, std::uint64_t width, std::uint64_t height) {
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width * height), 0);
    image.changed();
}

std::optional<Image> blankImage(std::uint64_t width, std::uint64_t height, std::size_t maxBytes) {
    if (!fits(width, height, maxBytes)) {
        return std::nullopt;
    }
    Image image;
    allocate(image, width, height);
    return image;
}

bool startsWith(Bytes data, std::initializer_list<std::uint8_t> prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

bool isPng(Bytes data) {
    return startsWith(data, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
}

bool isGif(Bytes data) {
    return startsWith(data, {'G', 'I', 'F', '8', '9', 'a'}) ||
           startsWith(data, {'G', 'I', 'F', '8', '7', 'a'});
}

// Inflates zlib data until `limit` bytes came out or the data ends; a broken or short stream
// gives what came out before the fault.
std::vector<std::uint8_t> inflateUpTo(Bytes data, std::size_t limit) {
    std::vector<std::uint8_t> out(limit);
    z_stream z{};
    if (limit == 0 || inflateInit(&z) != Z_OK) {
        return {};
    }
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), UINT32_MAX));
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(limit, UINT32_MAX));
    while (z.avail_out > 0) {
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK) {
            break;
        }
    }
    out.resize(limit - z.avail_out);
    inflateEnd(&z);
    return out;
}

// --- JPEG -------------------------------------------------------------------------------------

// Joins the shared tables and the image data into one stream with a single start and end of
// image: the tables' own markers and the stray end/start pair that older movies put before
// their image are dropped. Nothing when the markers do not parse.
std::optional<std::vector<std::uint8_t>> joinJpeg(Bytes tables, Bytes data) {
    std::vector<std::uint8_t> out{0xFF, 0xD8};
    out.reserve(tables.size() + data.size() + 2);
    for (Bytes part : {tables, data}) {
        std::size_t pos = 0;
        while (pos < part.size()) {
            if (part[pos] != 0xFF) {
                return std::nullopt;
            }
            while (pos < part.size() && part[pos] == 0xFF) {
                ++pos;
            }
            if (pos >= part.size()) {
                break;
            }
            const std::uint8_t marker = part[pos++];
            if (marker == 0xD8 || marker == 0xD9) {
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                out.insert(out.end(), {0xFF, marker});
                continue;
            }
            if (marker == 0xDA) {
                // The scan and everything after it is the decoder's to read.
                out.insert(out.end(), {0xFF, marker});
                out.insert(out.end(), part.begin() + static_cast<std::ptrdiff_t>(pos), part.end());
                return out;
            }
            if (pos + 2 > part.size()) {
                return std::nullopt;
            }
            const std::size_t length = std::size_t{part[pos]} << 8 | part[pos + 1];
            if (length < 2 || pos + length > part.size()) {
                return std::nullopt;
            }
            out.insert(out.end(), {0xFF, marker});
            out.insert(out.end(), part.begin() + static_cast<std::ptrdiff_t>(pos),
                       part.begin() + static_cast<std::ptrdiff_t>(pos + length));
            pos += length;
        }
    }
    // Tables without a scan: no picture.
    return std::nullopt;
}

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void jpegQuiet(j_common_ptr /*cinfo*/) {}

// Each scan of a progressive picture passes over all of it again: a few bytes a scan could
// make decoding take minutes. Real pictures have about ten.
constexpr int kMaxScans = 500;

void jpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        jpegFail(cinfo);
    }
}

// Decodes into `out`, which the caller owns: nothing with a destructor may live in this
// function's frame, which libjpeg's errors jump back into. A stream that ends early or has
// corrupt parts still gives its picture, as far as it goes.
bool decodeJpegInto(const std::vector<std::uint8_t>& stream, std::size_t maxBytes, Image& out) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.output_message = jpegQuiet;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    // Progressive pictures keep whole planes of coefficients (up to 1.5 times the pixels'
    // size): they are held to twice the cap.
    cinfo.mem->max_memory_to_use =
        static_cast<long>(std::min<std::size_t>(maxBytes, LONG_MAX / 2) * 2);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!fits(cinfo.image_width, cinfo.image_height, maxBytes)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    allocate(out, cinfo.image_width, cinfo.image_height);
    cinfo.out_color_space =
        std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(out.pixels.data() + std::size_t{cinfo.output_scanline} *
                                                               std::size_t{cinfo.output_width});
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<Image> decodeJpeg(Bytes tables, Bytes data, std::size_t maxBytes) {
    auto stream = joinJpeg(tables, data);
    if (!stream) {
        return std::nullopt;
    }
    Image image;
    if (!decodeJpegInto(*stream, maxBytes, image)) {
        return std::nullopt;
    }
    return image;
}

// The alpha plane of a JPEG: one byte a pixel, row by row. Pixels it does not reach stay
// opaque.
void applyAlpha(Image& image, Bytes alphaData) {
    if (alphaData.empty()) {
        return;
    }
    const auto alpha = inflateUpTo(alphaData, image.pixels.size());
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        image.pixels[i] = premultiplied(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, alpha[i]);
    }
}

// --- PNG --------------------------------------------------------------------------------------

std::optional<Image> decodePng(Bytes data, std::size_t maxBytes) {
    // The simplified interface keeps libpng's errors inside (its own jump) and reports them
    // by its return values.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        return std::nullopt;
    }
    auto image = blankImage(png.width, png.height, maxBytes);
    if (!image) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    for (auto& p : image->pixels) {
        p = premultiplied(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, p >> 24);
    }
    return image;
}

// --- GIF --------------------------------------------------------------------------------------

struct GifInput {
    Bytes data;
    std::size_t pos = 0;
};

int readGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max(length, 0)), in->data.size() - in->pos);
    std::memcpy(buffer, in->data.data() + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The first picture of the file on its logical screen; the screen outside it and the
// transparent colour are transparent. Rows after a fault in the data stay transparent.
std::optional<Image> decodeGif(Bytes data, std::size_t maxBytes) {
    GifInput input{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readGif, &error));
    if (!gif) {
        return std::nullopt;
    }
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE) {
            return std::nullopt;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                return std::nullopt;
            }
            GraphicsControlBlock gcb;
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                transparent = gcb.TransparentColor;
            }
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    return std::nullopt;
                }
            }
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            break;
        }
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
        return std::nullopt;
    }
    const GifImageDesc& desc = gif->Image;
    const int left = desc.Left, top = desc.Top, w = desc.Width, h = desc.Height;
    const int screenW = gif->SWidth > 0 ? gif->SWidth : left + w;
    const int screenH = gif->SHeight > 0 ? gif->SHeight : top + h;
    auto image = blankImage(static_cast<std::uint64_t>(std::max(screenW, 0)),
                            static_cast<std::uint64_t>(std::max(screenH, 0)), maxBytes);
    if (!image || w <= 0 || h <= 0 || w > 65535 || h > 65535) {
        return std::nullopt;
    }
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    std::vector<std::uint32_t> palette(256, 0);
    if (map && map->Colors) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            const GifColorType& c = map->Colors[i];
            palette[static_cast<std::size_t>(i)] = argb(255, c.Red, c.Green, c.Blue);
        }
    }
    if (transparent >= 0 && transparent < 256) {
        palette[static_cast<std::size_t>(transparent)] = 0;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    auto putRow = [&](int row) {
        const int y = top + row;
        if (y < 0 || y >= image->height) {
            return;
        }
        for (int x = 0; x < w; ++x) {
            if (left + x >= 0 && left + x < image->width) {
                image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                              static_cast<std::size_t>(left + x)] =
                    palette[line[static_cast<std::size_t>(x)]];
            }
        }
    };
    // Interlaced pictures come in four passes of rows.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? kStart[pass] : 0;
        const int step = desc.Interlace ? kStep[pass] : 1;
        for (int row = start; row < h; row += step) {
            if (DGifGetLine(gif.get(), line.data(), w) == GIF_ERROR) {
                return image;
            }
            putRow(row);
        }
    }
    return image;
}

// --- Lossless ---------------------------------------------------------------------------------

std::optional<Image> decodeLossless(const swf::Bitmap& bitmap, std::size_t maxBytes) {
    const bool hasAlpha = bitmap.format == swf::BitmapFormat::LosslessAlpha;
    auto image = blankImage(static_cast<std::uint64_t>(std::max(bitmap.width, 0)),
                            static_cast<std::uint64_t>(std::max(bitmap.height, 0)), maxBytes);
    if (!image) {
        return std::nullopt;
    }
    const auto w = static_cast<std::size_t>(image->width);
    const auto h = static_cast<std::size_t>(image->height);
    std::size_t tableBytes = 0;
    std::size_t stride = 0;
    switch (bitmap.losslessFormat) {
    case 3:
        if (bitmap.colorTableSize < 1 || bitmap.colorTableSize > 256) {
            return std::nullopt;
        }
        tableBytes = static_cast<std::size_t>(bitmap.colorTableSize) * (hasAlpha ? 4 : 3);
        stride = (w + 3) & ~std::size_t{3};
        break;
    case 4:
        if (hasAlpha) {
            return std::nullopt;
        }
        stride = (w * 2 + 3) & ~std::size_t{3};
        break;
    case 5:
        stride = w * 4;
        break;
    default:
        return std::nullopt;
    }
    const auto bytes = inflateUpTo(bitmap.data, tableBytes + stride * h);
    if (bytes.size() <= tableBytes) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> table(256, 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(bitmap.colorTableSize) && tableBytes;
         ++i) {
        const std::uint8_t* e = bytes.data() + i * (hasAlpha ? 4 : 3);
        table[i] = hasAlpha ? premultiplied(e[0], e[1], e[2], e[3]) : argb(255, e[0], e[1], e[2]);
    }
    const std::uint8_t* pixels = bytes.data() + tableBytes;
    const std::size_t available = bytes.size() - tableBytes;
    const std::size_t pixelBytes = bitmap.losslessFormat == 3   ? 1
                                   : bitmap.losslessFormat == 4 ? 2
                                                                : 4;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t at = y * stride + x * pixelBytes;
            if (at + pixelBytes > available) {
                return image;
            }
            const std::uint8_t* p = pixels + at;
            std::uint32_t out = 0;
            if (pixelBytes == 1) {
                out = table[p[0]];
            } else if (pixelBytes == 2) {
                const std::uint32_t v = std::uint32_t{p[0]} << 8 | p[1];
                auto widen = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
                out = argb(255, widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
            } else if (hasAlpha) {
                // Stored premultiplied; a colour above its alpha would break that, so it is
                // held to the alpha.
                const std::uint32_t a = p[0];
                out = argb(a, std::min<std::uint32_t>(p[1], a), std::min<std::uint32_t>(p[2], a),
                           std::min<std::uint32_t>(p[3], a));
            } else {
                out = argb(255, p[1], p[2], p[3]);
            }
            image->pixels[y * w + x] = out;
        }
    }
    return image;
}

} // namespace

std::optional<Image> decodeBitmap(const swf::Bitmap& bitmap, std::size_t maxBytes) {
    switch (bitmap.format) {
    case swf::BitmapFormat::Lossless:
    case swf::BitmapFormat::LosslessAlpha:
        return decodeLossless(bitmap, maxBytes);
    case swf::BitmapFormat::Jpeg:
    case swf::BitmapFormat::JpegAlpha:
        break;
    }
    const Bytes data(bitmap.data);
    // PNG and GIF pictures carry their own transparency: an alpha plane beside them is not
    // theirs.
    if (isPng(data)) {
        return decodePng(data, maxBytes);
    }
    if (isGif(data)) {
        return decodeGif(data, maxBytes);
    }
    auto image =
        decodeJpeg(bitmap.format == swf::BitmapFormat::Jpeg ? Bytes(bitmap.jpegTables) : Bytes{},
                   data, maxBytes);
    if (image && bitmap.format == swf::BitmapFormat::JpegAlpha) {
        applyAlpha(*image, bitmap.alphaData);
    }
    return image;
}

} // namespace orvid::movie
