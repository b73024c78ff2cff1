/*
 * Feeds small hand-built pictures to decodeBitmap and checks what comes back: 32-bit ARGB pixels
 * with colours premultiplied by alpha. Helpers wrap encoded bytes in a swf::Bitmap, and others
 * damage a sound encoding by cutting it, rewriting its declared size or repeating a scan. Two
 * tests walk tables that pair a bitmap with a size and some spots to sample, one for sound input
 * and one for broken input, which gives either a picture or no image. The last test pins the byte
 * limit passed as second argument.
 */
#include "platform/movie/BitmapDecoder.h"

#include "tests/support/PictureBytes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <zlib.h>

namespace orvid::movie {
namespace {

using test::Bytes;
using test::Picture;

constexpr std::size_t kCap = 64u << 20;
constexpr std::uint32_t kRed = 0xE01818FF, kBlue = 0x1830E0FF; // 0xRRGGBBAA

// 16x8: the left half red, the right half blue.
Picture halves() {
    return Picture::filled(16, 8, kRed).columns(8, 16, kBlue);
}

// Drops the input's own alpha and puts full alpha on top: 0xE01818FF becomes 0xFFE01818.
constexpr std::uint32_t opaque(std::uint32_t rgba) {
    return 0xFF000000u | rgba >> 8;
}

// Sets neither width nor height, so the size has to come from the bytes. PNG and GIF data are
// passed through here too, under the same format tag.
swf::Bitmap jpeg(Bytes data, Bytes tables = {}) {
    swf::Bitmap b;
    b.format = swf::BitmapFormat::Jpeg;
    b.data = std::move(data);
    b.jpegTables = std::move(tables);
    return b;
}

swf::Bitmap jpegAlpha(Bytes data, Bytes alphaPlane) {
    swf::Bitmap b;
    b.format = swf::BitmapFormat::JpegAlpha;
    b.data = std::move(data);
    b.alphaData = std::move(alphaPlane);
    return b;
}

// raw is the colour table, if any, followed by the rows, and is compressed here. tableSize counts
// entries: three RGB entries take the first 9 bytes, three RGBA entries 12.
swf::Bitmap lossless(bool alpha, int format, int w, int h, const Bytes& raw, int tableSize = 0) {
    swf::Bitmap b;
    b.format = alpha ? swf::BitmapFormat::LosslessAlpha : swf::BitmapFormat::Lossless;
    b.losslessFormat = format;
    b.width = w;
    b.height = h;
    b.colorTableSize = tableSize;
    b.data = test::zlibBytes(raw);
    return b;
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 4x10, interlaced: even rows red, odd rows blue, the last column transparent.
Bytes stripedGif() {
    // Index 2 fills the last column and is named below as the transparent one. Interlacing stores
    // row 8 second, so a decoder that kept the stored order would show red at (0,1), where the
    // test wants blue.
    Bytes indices;
    for (int y = 0; y < 10; ++y) {
        indices.insert(indices.end(),
                       {std::uint8_t(y % 2), std::uint8_t(y % 2), std::uint8_t(y % 2), 2});
    }
    return test::gifBytes(4, 10, {kRed >> 8, kBlue >> 8, 0x00FF00}, indices, 2, true);
}

Bytes halvesAlphaPlane() {
    Bytes a;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            a.push_back(x < 8 ? 255 : 128);
        }
    }
    return test::zlibBytes(a);
}

struct Spot {
    int x, y;
    std::uint32_t argb;
    int tolerance = 0; // per channel
};

::testing::AssertionResult near(std::uint32_t got, const Spot& s) {
    // Goes channel by channel, so a difference can't carry from one into the next. The casts to
    // int let it go below zero before abs.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(got >> shift & 0xFF);
        const int b = static_cast<int>(s.argb >> shift & 0xFF);
        if (std::abs(a - b) > s.tolerance) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "at (%d,%d): %08X, expected %08X within %d", s.x, s.y,
                          got, s.argb, s.tolerance);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

struct DecodeCase {
    const char* name;
    swf::Bitmap bitmap;
    int width, height;
    std::vector<Spot> spots;
};

TEST(BitmapDecoder, EveryFormDecodesToPremultipliedPixels) {
    constexpr int j = 10; // JPEG's own loss
    const auto parts = test::jpegParts(halves());
    const Spot red{3, 4, opaque(kRed), j}, blue{12, 4, opaque(kBlue), j};
    const Bytes stray{0xFF, 0xD9, 0xFF, 0xD8};
    // A 50% green and a transparent pixel beside an opaque red one.
    const Picture pngPicture =
        Picture::filled(4, 2, kRed).columns(1, 2, 0x00FF0080).columns(2, 3, 0x0000FF00);
    // Expected values are premultiplied: half green 0x00FF0080 becomes 0x80008000, and blue
    // 0x1830E0 under alpha 128 becomes about 0x0C, 0x18 and 0x70, within tolerance of 0x6F.
    // Colour-mapped and 15-bit rows are padded to 4 bytes, so three indices are followed by one
    // filler byte and three 15-bit pixels by two. A 15-bit 0x7C00 is full red and widens to 0xFF.
    // The first byte of an xRGB pixel is ignored, while an ARGB colour of 0xFF with alpha 0x40 is
    // lowered to 0x40.
    const std::vector<DecodeCase> cases = {
        {"DefineBits with the movie's tables", jpeg(parts.image, parts.tables), 16, 8, {red, blue}},
        {"a whole JPEG", jpeg(test::jpegBytes(halves())), 16, 8, {red, blue}},
        {"a JPEG after a stray end and start of image",
         jpeg(cat(stray, test::jpegBytes(halves()))),
         16,
         8,
         {red, blue}},
        {"tables and image as two streams in one tag",
         jpeg(cat(parts.tables, parts.image)),
         16,
         8,
         {red, blue}},
        {"PNG inside a JPEG tag",
         jpeg(test::pngBytes(pngPicture)),
         4,
         2,
         {{0, 0, opaque(kRed)}, {1, 1, 0x80008000}, {2, 0, 0}}},
        {"interlaced GIF89a inside a JPEG tag, with its transparent colour",
         jpeg(stripedGif()),
         4,
         10,
         {{0, 0, opaque(kRed)},
          {0, 1, opaque(kBlue)},
          {1, 5, opaque(kBlue)},
          {2, 6, opaque(kRed)},
          {3, 4, 0}}},
        {"JPEG with an alpha plane",
         jpegAlpha(test::jpegBytes(halves()), halvesAlphaPlane()),
         16,
         8,
         {red, {12, 4, 0x800C186F, j}}},
        {"PNG with an alpha plane, which is not its own",
         jpegAlpha(test::pngBytes(pngPicture), test::zlibBytes(Bytes(8, 0))),
         4,
         2,
         {{0, 0, opaque(kRed)}}},
        {"lossless colour map with an RGB table, rows padded",
         lossless(false, 3, 3, 2,
                  {0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, /* rows */ 0, 1, 2, 9, 2, 1, 0, 9}, 3),
         3,
         2,
         {{0, 1, 0xFF00FF00}, {2, 1, 0xFFFF0000}, {1, 0, 0xFF0000FF}}},
        {"lossless colour map with an RGBA table",
         lossless(true, 3, 3, 1, {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0x80, 0, 0, 0, 0, 0, 1, 2, 0}, 3),
         3,
         1,
         {{0, 0, 0xFFFF0000}, {1, 0, 0x80000080}, {2, 0, 0}}},
        {"lossless 15-bit RGB, rows padded",
         lossless(false, 4, 3, 2,
                  {0x7C, 0, 0x03, 0xE0, 0, 0x1F, 9, 9, 0, 0x1F, 0x03, 0xE0, 0x7C, 0, 9, 9}),
         3,
         2,
         {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {0, 1, 0xFF0000FF}, {2, 1, 0xFFFF0000}}},
        {"lossless 32-bit xRGB",
         lossless(false, 5, 2, 1, {0, 0x10, 0x20, 0x30, 7, 1, 2, 3}),
         2,
         1,
         {{0, 0, 0xFF102030}, {1, 0, 0xFF010203}}},
        {"lossless 32-bit premultiplied ARGB, colours held to their alpha",
         lossless(true, 5, 2, 1, {0x80, 0x40, 0x20, 0x10, 0x40, 0xFF, 0, 0}),
         2,
         1,
         {{0, 0, 0x80402010}, {1, 0, 0x40400000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeBitmap(c.bitmap, kCap);
        // A failure here ends the whole test, since the lines below read through image; the trace
        // names the case.
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, c.height);
        EXPECT_NE(image->generation, 0u);
        for (const auto& s : c.spots) {
            EXPECT_TRUE(near(image->at(s.x, s.y), s));
        }
    }
}

Bytes cut(Bytes b, double fraction) {
    b.resize(static_cast<std::size_t>(static_cast<double>(b.size()) * fraction));
    return b;
}

// n must not exceed the size, because the unsigned subtraction would wrap to a huge length.
Bytes withoutLast(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// A PNG whose header declares another size, its checksum made right again.
Bytes pngDeclaring(std::uint32_t w, std::uint32_t h) {
    Bytes png = test::pngBytes(halves());
    // The header chunk's type is at byte 12, after the signature and a length. The width follows
    // at 16 and the height at 20, high byte first.
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    // The checksum covers 4 type bytes and 13 data bytes and is stored at 29. Left stale, it would
    // get the picture refused before its declared size mattered.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        png[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return png;
}

Bytes jpegDeclaring(std::uint16_t w, std::uint16_t h) {
    Bytes j = test::jpegBytes(halves());
    // Looks for the baseline frame header, FF C0. Two length bytes and a precision byte precede
    // the height, then comes the width. Data without that marker is returned unchanged.
    for (std::size_t i = 0; i + 8 < j.size(); ++i) {
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {
            j[i + 5] = static_cast<std::uint8_t>(h >> 8);
            j[i + 6] = static_cast<std::uint8_t>(h);
            j[i + 7] = static_cast<std::uint8_t>(w >> 8);
            j[i + 8] = static_cast<std::uint8_t>(w);
            break;
        }
    }
    return j;
}

// A progressive JPEG with its first scan repeated until it has `scans` of them.
Bytes jpegOfScans(int scans) {
    const Bytes j = test::jpegBytes(halves(), true);
    std::size_t sos = 0;
    while (!(j[sos] == 0xFF && j[sos + 1] == 0xDA)) {
        ++sos;
    }
    std::size_t next = sos + 2;
    // The scan runs to the next real marker. FF 00 is a stuffed data byte and FF D0 to FF D7 are
    // restart markers within the scan, so both are passed over.
    while (
        !(j[next] == 0xFF && j[next + 1] != 0x00 && (j[next + 1] < 0xD0 || j[next + 1] > 0xD7))) {
        ++next;
    }
    // This copy already holds the first scan, hence the loop from 1. The source's later scans are
    // left out, and an end-of-image marker closes the result.
    Bytes out(j.begin(), j.begin() + static_cast<std::ptrdiff_t>(next));
    for (int i = 1; i < scans; ++i) {
        out.insert(out.end(), j.begin() + static_cast<std::ptrdiff_t>(sos),
                   j.begin() + static_cast<std::ptrdiff_t>(next));
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes noisyGif() {
    // As 251 is prime, the indices take 251 different values before repeating, starting 0, 138,
    // 25. LZW can shorten that little, so cutting 300 bytes still leaves part of the picture.
    Bytes indices(32 * 32);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    }
    return test::gifBytes(32, 32, {0xFF0000, 0x0000FF}, indices);
}

// A width of 0 means that decodeBitmap must return no image; the spots are then not looked at.
struct BrokenCase {
    const char* name;
    swf::Bitmap bitmap;
    // Drawn as far as it is sound (this size), or nothing (0).
    int width, height;
    std::vector<Spot> spots;
};

TEST(BitmapDecoder, BrokenBitmapsGiveWhatIsSoundOrNothing) {
    Bytes gifScreen = noisyGif();
    // Bytes 6 to 9 hold the screen's width and height, so it declares 65535x65535 around a 32x32
    // picture.
    gifScreen[6] = gifScreen[7] = gifScreen[8] = gifScreen[9] = 0xFF;
    Bytes badCrc = test::pngBytes(halves());
    badCrc[32] ^= 0x55;
    Bytes tooShortPlane(8, 0);
    // A declared 65535x65535 needs about 17 GB of pixels, far over kCap. The lossless bitmap with
    // two of four rows keeps those and leaves the rest at 0, and index 200 into a one-entry table
    // also gives 0. The 8-byte alpha plane reaches only the start of row 0, so (7,0) is
    // transparent while (12,0) stays opaque.
    const std::vector<BrokenCase> cases = {
        {"JPEG cut in its scan", jpeg(withoutLast(test::jpegBytes(halves()), 20)), 16, 8, {}},
        {"JPEG cut in its header", jpeg(cut(test::jpegBytes(halves()), 0.05)), 0, 0, {}},
        {"JPEG declaring 65535x65535", jpeg(jpegDeclaring(65535, 65535)), 0, 0, {}},
        {"JPEG declaring 60000x60000", jpeg(jpegDeclaring(60000, 60000)), 0, 0, {}},
        {"progressive JPEG of 20 scans", jpeg(jpegOfScans(20)), 16, 8, {}},
        {"progressive JPEG of 600 scans", jpeg(jpegOfScans(600)), 0, 0, {}},
        {"tables without an image", jpeg({}, test::jpegParts(halves()).tables), 0, 0, {}},
        {"bytes that are no picture", jpeg({1, 2, 3, 4, 5}), 0, 0, {}},
        {"no bytes", jpeg({}), 0, 0, {}},
        {"PNG with a bad checksum", jpeg(badCrc), 0, 0, {}},
        {"PNG cut short", jpeg(cut(test::pngBytes(halves()), 0.8)), 0, 0, {}},
        {"PNG declaring 65535x65535", jpeg(pngDeclaring(65535, 65535)), 0, 0, {}},
        {"GIF cut in its picture", jpeg(withoutLast(noisyGif(), 300)), 32, 32, {}},
        {"GIF cut in its header", jpeg(cut(noisyGif(), 0.01)), 0, 0, {}},
        {"GIF declaring a 65535x65535 screen", jpeg(gifScreen), 0, 0, {}},
        {"lossless with two of four rows",
         lossless(false, 5, 4, 4, Bytes(2 * 16, 0x40)),
         4,
         4,
         {{3, 1, 0xFF404040}, {0, 2, 0}, {3, 3, 0}}},
        {"lossless declaring 65535x65535",
         lossless(false, 5, 65535, 65535, Bytes(64, 1)),
         0,
         0,
         {}},
        {"lossless of an unknown format", lossless(false, 7, 2, 2, Bytes(16, 1)), 0, 0, {}},
        {"lossless 15-bit with alpha, which has no such form",
         lossless(true, 4, 2, 2, Bytes(16, 1)),
         0,
         0,
         {}},
        {"lossless colour table and no pixels", lossless(false, 3, 2, 2, Bytes(6, 1), 2), 0, 0, {}},
        {"lossless colour map pointing past its table",
         lossless(false, 3, 2, 1, {1, 2, 3, /* pixels */ 0, 200, 0, 0}, 1),
         2,
         1,
         {{0, 0, 0xFF010203}, {1, 0, 0}}},
        {"lossless data that is not zlib",
         [] {
             // The helper compresses what it is given, so bytes that are no zlib stream have to be
             // put in afterwards.
             auto b = lossless(false, 5, 2, 2, Bytes(16, 1));
             b.data = {1, 2, 3};
             return b;
         }(),
         0,
         0,
         {}},
        {"an alpha plane too short",
         jpegAlpha(test::jpegBytes(halves()), test::zlibBytes(tooShortPlane)),
         16,
         8,
         {{7, 0, 0, 0}, {12, 0, opaque(kBlue), 10}, {3, 4, opaque(kRed), 10}}},
        {"an alpha plane that is not zlib",
         jpegAlpha(test::jpegBytes(halves()), {9, 9, 9}),
         16,
         8,
         {{3, 4, opaque(kRed), 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeBitmap(c.bitmap, kCap);
        if (c.width == 0) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.width * c.height));
        for (const auto& s : c.spots) {
            EXPECT_TRUE(near(image->at(s.x, s.y), s));
        }
    }
}

TEST(BitmapDecoder, DecodedPixelsStayWithinTheCap) {
    // 16x8 pixels take 512 bytes.
    Bytes xrgb(16 * 8 * 4, 0x20);
    const std::vector<std::pair<const char*, swf::Bitmap>> forms = {
        {"JPEG", jpeg(test::jpegBytes(halves()))},
        {"PNG", jpeg(test::pngBytes(halves()))},
        {"GIF", jpeg(test::gifBytes(16, 8, {0xFF0000}, Bytes(16 * 8, 0)))},
        {"lossless", lossless(false, 5, 16, 8, xrgb)},
    };
    for (const auto& [name, bitmap] : forms) {
        SCOPED_TRACE(name);
        // The limit is inclusive: 16 * 8 * 4 = 512 bytes fit in 512 but not in 511.
        EXPECT_FALSE(decodeBitmap(bitmap, 511));
        EXPECT_TRUE(decodeBitmap(bitmap, 512));
    }
}

} // namespace
} // namespace orvid::movie
