#include "platform/swf/SwfContainer.h"

#include <algorithm>
#include <climits>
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

/// Where the output goes next: the buffer's free room, grown when full, or once `expected`
/// bytes came out a single spare byte, which a stream that runs on past its length fills.
struct Output {
    ByteBuffer bytes;
    std::size_t produced = 0;
    std::size_t expected;
    bool allocated;
    std::uint8_t spare = 0;

    Output(std::size_t inSize, std::size_t want)
        : bytes(firstChunk(inSize, want)), expected(want),
          allocated(bytes.size() == firstChunk(inSize, want)) {}
    [[nodiscard]] bool full() const { return produced == expected; }
    /// The room to write into; empty when the memory to grow is not there.
    std::span<std::uint8_t> room() {
        if (full()) {
            return {&spare, 1};
        }
        if (produced == bytes.size() && !bytes.resize(grow(bytes.size(), expected))) {
            return {};
        }
        return {bytes.data() + produced, bytes.size() - produced};
    }
    /// Counts what the last step wrote; false when it ran past the declared length.
    bool wrote(std::size_t n) {
        if (full()) {
            return n == 0;
        }
        produced += n;
        return true;
    }
    std::optional<ByteBuffer> result() {
        if (!full() || !bytes.resize(expected)) {
            return std::nullopt;
        }
        return std::move(bytes);
    }
};

} // namespace

ByteBuffer::ByteBuffer(std::size_t size)
    // One byte at least, so that an empty buffer still has an address to write to.
    : m_bytes(static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(size, 1)))),
      m_size(m_bytes ? size : 0) {}

bool ByteBuffer::resize(std::size_t size) {
    if (size == m_size) {
        return true;
    }
    auto* grown =
        static_cast<std::uint8_t*>(std::realloc(m_bytes.get(), std::max<std::size_t>(size, 1)));
    if (!grown) {
        return false;
    }
    (void)m_bytes.release();
    m_bytes.reset(grown);
    m_size = size;
    return true;
}

std::optional<ByteBuffer> inflateZlib(std::span<const std::uint8_t> in, std::size_t expected) {
    Output out(in.size(), expected);
    z_stream zs{};
    if (!out.allocated) {
        return std::nullopt;
    }
    if (inflateInit(&zs) != Z_OK) {
        return std::nullopt;
    }
    std::size_t consumed = 0;
    int rc = Z_OK;
    // Past the declared length the stream must end at once with its checksum: zlib checks
    // the checksum as it reaches the end, and a stream cut before it never gets there.
    while (rc == Z_OK) {
        const std::span<std::uint8_t> room = out.room();
        if (room.empty()) {
            rc = Z_MEM_ERROR;
            break;
        }
        const std::size_t inChunk = std::min<std::size_t>(in.size() - consumed, UINT_MAX);
        const std::size_t outChunk = std::min<std::size_t>(room.size(), UINT_MAX);
        zs.next_in = const_cast<Bytef*>(in.data() + consumed);
        zs.avail_in = static_cast<uInt>(inChunk);
        zs.next_out = room.data();
        zs.avail_out = static_cast<uInt>(outChunk);
        rc = inflate(&zs, Z_NO_FLUSH); // Z_BUF_ERROR once the input ran out
        consumed += inChunk - zs.avail_in;
        if (!out.wrote(outChunk - zs.avail_out)) {
            rc = Z_DATA_ERROR;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out.result() : std::nullopt;
}

std::optional<ByteBuffer> inflateLzma(std::span<const std::uint8_t> props,
                                      std::span<const std::uint8_t> in, std::size_t expected) {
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
    // LZMA keeps no checksum; what the form allows checking is that the coder finishes
    // cleanly exactly at the declared length, whether an end marker follows or not.
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, expected);

    lzma_stream ls = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&ls, filters);
    std::free(options);
    if (init != LZMA_OK) {
        return std::nullopt;
    }
    Output out(in.size(), expected);
    lzma_ret rc = out.allocated ? LZMA_OK : LZMA_MEM_ERROR;
    ls.next_in = in.data();
    ls.avail_in = in.size();
    while (rc == LZMA_OK) {
        const std::span<std::uint8_t> room = out.room();
        if (room.empty()) {
            rc = LZMA_MEM_ERROR;
            break;
        }
        ls.next_out = room.data();
        ls.avail_out = room.size();
        rc = lzma_code(&ls, LZMA_RUN);
        if (!out.wrote(room.size() - ls.avail_out)) {
            rc = LZMA_DATA_ERROR;
        }
        if (rc == LZMA_OK && ls.avail_in == 0 && ls.avail_out != 0) {
            rc = LZMA_BUF_ERROR; // the data ran out before the stream's end
        }
    }
    lzma_end(&ls);
    return rc == LZMA_STREAM_END ? out.result() : std::nullopt;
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
    if (c.fileLength < kHeaderSize) {
        return std::nullopt;
    }
    const std::size_t bodySize = c.fileLength - kHeaderSize;

    // A plain movie takes no memory beyond the input it is read from, so the input's own
    // size is its only bound.
    if (c.form == SwfForm::Plain) {
        if (c.fileLength > input.size()) {
            return std::nullopt;
        }
        c.body = input.subspan(kHeaderSize, bodySize);
        return c;
    }
    if (c.fileLength > limits.maxBody(input.size())) {
        return std::nullopt;
    }
    std::optional<ByteBuffer> inflated;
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
