#include "platform/swf/SwfContainer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <lzma.h>
#include <zlib.h>

namespace orvid::swf {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kLzmaHeaderSize = 17; // 8 + compressed length + 5 property bytes

// Output starts at what the input could plausibly inflate to and grows as data arrives, so
// a small file with a lying header costs no more memory than its stream really produces,
// while a real movie is inflated into one buffer.
std::size_t firstChunk(std::size_t inSize, std::size_t expected) {
    return std::min(expected, std::max<std::size_t>(1u << 20, inSize * 8));
}

std::size_t grow(std::size_t have, std::size_t expected) {
    return std::min(expected, std::max<std::size_t>(have * 2, 64u << 10));
}

} // namespace

std::optional<std::vector<std::uint8_t>> inflateZlib(std::span<const std::uint8_t> in,
                                                     std::size_t expected) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(firstChunk(in.size(), expected));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    bool ok = true;
    while (produced < expected) {
        if (produced == out.size()) {
            out.resize(grow(out.size(), expected));
        }
        const std::size_t inChunk = std::min<std::size_t>(in.size() - consumed, UINT_MAX);
        const std::size_t outChunk = std::min<std::size_t>(out.size() - produced, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(in.data() + consumed);
        zs.avail_in = static_cast<uInt>(inChunk);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(outChunk);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        consumed += inChunk - zs.avail_in;
        produced += outChunk - zs.avail_out;
        if (rc == Z_STREAM_END) {
            break;
        }
        if (rc != Z_OK || (consumed == in.size() && zs.avail_out != 0)) {
            ok = false; // broken, or the data ran out before the declared length
            break;
        }
    }
    inflateEnd(&zs);
    if (!ok || produced < expected) {
        return std::nullopt;
    }
    out.resize(expected);
    return out;
}

std::optional<std::vector<std::uint8_t>> inflateLzma(std::span<const std::uint8_t> props,
                                                     std::span<const std::uint8_t> in,
                                                     std::size_t expected) {
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (props.size() != 5 ||
        lzma_properties_decode(&filters[0], nullptr, props.data(), props.size()) != LZMA_OK) {
        return std::nullopt;
    }
    // The header's dictionary size is the file's word; a dictionary larger than the whole
    // output is never needed, and a hostile one would ask for gigabytes.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    const std::uint64_t dictCap = std::max<std::uint64_t>(LZMA_DICT_SIZE_MIN, expected);
    options->dict_size =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(options->dict_size, dictCap));
    options->dict_size = std::max<std::uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN);

    lzma_stream ls = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&ls, filters);
    std::free(options);
    if (init != LZMA_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(firstChunk(in.size(), expected));
    std::size_t produced = 0;
    bool ok = true;
    ls.next_in = in.data();
    ls.avail_in = in.size();
    while (produced < expected) {
        if (produced == out.size()) {
            out.resize(grow(out.size(), expected));
        }
        ls.next_out = out.data() + produced;
        ls.avail_out = out.size() - produced;
        const std::size_t before = ls.avail_out;
        const lzma_ret rc = lzma_code(&ls, LZMA_RUN);
        produced += before - ls.avail_out;
        if (rc == LZMA_STREAM_END) {
            break;
        }
        if (rc != LZMA_OK || (ls.avail_in == 0 && ls.avail_out != 0)) {
            ok = false;
            break;
        }
    }
    lzma_end(&ls);
    if (!ok || produced < expected) {
        return std::nullopt;
    }
    out.resize(expected);
    return out;
}

std::optional<SwfContainer> SwfContainer::open(std::span<const std::uint8_t> input,
                                               const SwfLimits& limits) {
    if (input.size() < kHeaderSize || input[1] != 'W' || input[2] != 'S') {
        return std::nullopt;
    }
    SwfContainer c;
    switch (input[0]) {
    case 'F':
        c.form = SwfForm::Plain;
        break;
    case 'C':
        c.form = SwfForm::Zlib;
        break;
    case 'Z':
        c.form = SwfForm::Lzma;
        break;
    default:
        return std::nullopt;
    }
    c.version = input[3];
    c.fileLength =
        static_cast<std::uint32_t>(input[4]) | (static_cast<std::uint32_t>(input[5]) << 8) |
        (static_cast<std::uint32_t>(input[6]) << 16) | (static_cast<std::uint32_t>(input[7]) << 24);
    if (c.fileLength < kHeaderSize || c.fileLength > limits.maxBody(input.size())) {
        return std::nullopt;
    }
    const std::size_t bodySize = c.fileLength - kHeaderSize;

    if (c.form == SwfForm::Plain) {
        if (c.fileLength > input.size()) {
            return std::nullopt;
        }
        c.body = input.subspan(kHeaderSize, bodySize);
        return c;
    }
    std::optional<std::vector<std::uint8_t>> inflated;
    if (c.form == SwfForm::Zlib) {
        inflated = inflateZlib(input.subspan(kHeaderSize), bodySize);
    } else {
        // The 4-byte compressed length is not needed: the stream itself says where it ends.
        if (input.size() < kLzmaHeaderSize) {
            return std::nullopt;
        }
        inflated = inflateLzma(input.subspan(12, 5), input.subspan(kLzmaHeaderSize), bodySize);
    }
    if (!inflated) {
        return std::nullopt;
    }
    c.storage = std::move(*inflated);
    c.body = c.storage;
    return c;
}

} // namespace orvid::swf
