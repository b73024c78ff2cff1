/*
 * Builds a small movie with SwfWriter, packs it as zlib or LZMA, damages the result in a chosen
 * way and checks whether SwfContainer::open accepts it. When a movie opens, its body is compared
 * with the plain bytes from offset 8 on, since the first eight bytes hold signature, version and
 * declared length and stay outside the body. The declared length counts the whole uncompressed
 * movie, header included, and the compressed stream has to match it.
 */
#include "platform/swf/SwfContainer.h"

#include "platform/swf/SwfWriter.h"

#include <functional>
#include <gtest/gtest.h>
#include <lzma.h>

namespace orvid::swf {
namespace {

using Bytes = SwfWriter::Bytes;

Bytes plainMovie() {
    return SwfWriter().label("a").defineSound(1, SwfWriter::tone(3000)).showFrame(4).bytes();
}

// Writes bytes 4 to 7, lowest byte first: a length of 300 (0x12C) becomes 2C 01 00 00. The file
// must have at least eight bytes.
void setDeclaredLength(Bytes& file, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) {
        file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
}

// The LZMA form of `plain` with the stream written without an end marker, as encoders that
// rely on the header's length do.
Bytes lzmaWithoutEndMarker(const Bytes& plain) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    // With no flags set the encoder does not write an end marker, which sets this stream apart
    // from the one SwfWriter packs.
    opt.ext_flags = 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes props(5);
    EXPECT_EQ(lzma_properties_encode(&filters[0], props.data()), LZMA_OK);
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&s, filters), LZMA_OK);
    // Room beyond the input size lets one lzma_code call with LZMA_FINISH reach the end of the
    // stream.
    Bytes z(plain.size() * 2 + 4096);
    // The eight header bytes stay uncompressed in front of the stream.
    s.next_in = plain.data() + 8;
    s.avail_in = plain.size() - 8;
    s.next_out = z.data();
    s.avail_out = z.size();
    EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
    z.resize(z.size() - s.avail_out);
    lzma_end(&s);
    Bytes out(plain.begin(), plain.begin() + 8);
    out[0] = 'Z';
    // The compressed size counts the stream alone, without the five property bytes that follow
    // this field.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(z.size() >> (8 * i)));
    }
    out.insert(out.end(), props.begin(), props.end());
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// change edits the packed file in place before it is opened, and opens is the expected outcome.
struct StreamCase {
    const char* name;
    SwfForm form;
    std::function<void(Bytes&)> change;
    bool opens;
};

// A compressed movie opens only when its stream ends exactly at the declared length, with
// its checksum (zlib) or a coder that finishes cleanly there (LZMA, which has no checksum).
TEST(SwfContainer, ACompressedStreamMustEndAtItsDeclaredLengthWithItsCheck) {
    const Bytes plain = plainMovie();
    const auto length = static_cast<std::uint32_t>(plain.size());
    auto cut = [](std::size_t n) { return [n](Bytes& b) { b.resize(b.size() - n); }; };
    // Cutting four bytes removes exactly the zlib checksum and leaves the deflate data whole, so
    // that case fails on the check alone. Bytes after a finished zlib stream are accepted.
    const StreamCase cases[] = {
        {"zlib whole", SwfForm::Zlib, [](Bytes&) {}, true},
        {"zlib with bytes after its stream", SwfForm::Zlib,
         [](Bytes& b) {
             b.insert(b.end(), {1, 2, 3});
         },
         true},
        {"zlib cut by its checksum", SwfForm::Zlib, cut(4), false},
        {"zlib cut by one byte", SwfForm::Zlib, cut(1), false},
        {"zlib with a wrong checksum", SwfForm::Zlib, [](Bytes& b) { b.back() ^= 0x01; }, false},
        {"zlib longer than declared", SwfForm::Zlib,
         [length](Bytes& b) { setDeclaredLength(b, length - 1); }, false},
        {"zlib shorter than declared", SwfForm::Zlib,
         [length](Bytes& b) { setDeclaredLength(b, length + 1); }, false},
        {"lzma whole, with its end marker", SwfForm::Lzma, [](Bytes&) {}, true},
        {"lzma cut by one byte", SwfForm::Lzma, cut(1), false},
        {"lzma cut by its last eight bytes", SwfForm::Lzma, cut(8), false},
        {"lzma longer than declared", SwfForm::Lzma,
         [length](Bytes& b) { setDeclaredLength(b, length - 1); }, false},
        {"lzma shorter than declared", SwfForm::Lzma,
         [length](Bytes& b) { setDeclaredLength(b, length + 1); }, false},
    };
    for (const auto& c : cases) {
        Bytes file = SwfWriter::pack(plain, c.form);
        c.change(file);
        auto opened = SwfContainer::open(file);
        EXPECT_EQ(opened.has_value(), c.opens) << c.name;
        if (opened && c.opens) {
            EXPECT_TRUE(std::equal(opened->body.begin(), opened->body.end(), plain.begin() + 8,
                                   plain.end()))
                << c.name;
        }
    }
}

TEST(SwfContainer, AnLzmaStreamWithoutEndMarkerOpensAndIsCheckedAllTheSame) {
    const Bytes plain = plainMovie();
    Bytes file = lzmaWithoutEndMarker(plain);
    auto opened = SwfContainer::open(file);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(
        std::equal(opened->body.begin(), opened->body.end(), plain.begin() + 8, plain.end()));
    // Without an end marker, a missing last byte still has to be noticed.
    file.resize(file.size() - 1);
    EXPECT_FALSE(SwfContainer::open(file));
}

// Nothing is inflated for the plain form: its bytes are the input's, so only the input's own
// size bounds it, whatever the caps of inflated data say.
TEST(SwfContainer, APlainMovieIsBoundByItsInputAloneAndACompressedOneByTheCaps) {
    const Bytes plain = plainMovie();
    // These caps are low enough to refuse both compressed forms below, while the plain form still
    // opens.
    SwfLimits tiny;
    tiny.fixedBytes = 0;
    tiny.inflateRatio = 0;
    tiny.absoluteBytes = 100;
    auto opened = SwfContainer::open(plain, tiny);
    ASSERT_TRUE(opened);
    // The body points into the input here, so the input has to outlive it.
    EXPECT_EQ(opened->body.data(), plain.data() + 8) << "the plain body is the input, not a copy";
    EXPECT_EQ(opened->body.size(), plain.size() - 8);
    EXPECT_FALSE(SwfContainer::open(SwfWriter::pack(plain, SwfForm::Zlib), tiny));
    EXPECT_FALSE(SwfContainer::open(SwfWriter::pack(plain, SwfForm::Lzma), tiny));

    Bytes cut(plain.begin(), plain.end() - 1); // the declared length runs past the data
    EXPECT_FALSE(SwfContainer::open(cut));
}

} // namespace
} // namespace orvid::swf
