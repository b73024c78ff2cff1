/*
 * Turns a movie's encoded sound data into signed 16-bit samples, with the channels of a stereo
 * sound interleaved. The entry point sets the rate and channel count from the layout, then picks a
 * PCM, ADPCM or MP3 decoder by format; the MP3 one replaces both with what the stream itself
 * reports. Each decoder appends to the output and lowers the caller's budget by the samples it
 * added, counted over both channels. Running out of budget cuts the sound short without making the
 * decode fail.
 */
#include "platform/swf/SoundDecoder.h"

#include "platform/swf/ByteReader.h"

#include <algorithm>
#include <array>

#ifdef ORVID_HAVE_MPG123
#include <mpg123.h>
#include <mutex>
#endif

namespace orvid::swf {

namespace {

// The quantizer step for each step index. The last index is 88, which is the upper bound the ADPCM
// decoder clamps to before every lookup.
constexpr std::array<int, 89> kStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Index changes by the magnitude bits of a code, for code sizes 2 to 5.
constexpr std::array<std::array<int, 16>, 4> kIndexTables = {{
    {-1, 2},
    {-1, -1, 2, 4},
    {-1, -1, -1, -1, 2, 4, 6, 8},
    {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16},
}};

// Both channels start again from a stored sample and step index when a packet ends, so the decoder
// must count codes to find the next header.
constexpr int kPacketSamples = 4095; // codes per channel after a packet's initial sample

std::int16_t clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

} // namespace

// The mask keeps the lookup inside the table whatever the code holds: 5 & 3 is 1, which gives
// 11025.
int SoundLayout::sampleRate() const {
    constexpr std::array<int, 4> rates = {5512, 11025, 22050, 44100};
    return rates[static_cast<std::size_t>(rateCode & 3)];
}

void SoundDecoder::decodePcm(const SoundLayout& layout, std::span<const std::uint8_t> data,
                             std::vector<std::int16_t>& out, std::size_t& budget) {
    const std::size_t width = layout.sixteenBit ? 2 : 1;
    // Whole samples only: 5 bytes of 16-bit data give 2 samples and the odd byte is dropped.
    // Taking the budget into account before the resize also bounds the memory used.
    const std::size_t n = std::min(data.size() / width, budget);
    const std::size_t at = out.size();
    out.resize(at + n);
    std::int16_t* dst = out.data() + at;
    if (layout.sixteenBit) {
        for (std::size_t i = 0; i < n; ++i) {
            dst[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // Centres the range on zero and widens it: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            dst[i] = static_cast<std::int16_t>((data[i] - 128) * 256); // 8-bit is unsigned
        }
    }
    budget -= n;
}

void SoundDecoder::decodeAdpcm(int channels, std::span<const std::uint8_t> data,
                               std::vector<std::int16_t>& out, std::size_t& budget) {
    channels = std::clamp(channels, 1, 2);
    const auto ch = static_cast<std::size_t>(channels);
    ByteReader r(data);
    // The stream opens with one 2-bit field that sets the code size for all its packets: a value
    // of 2 means 4-bit codes, with the top bit as the sign and 3 bits of magnitude.
    const int codeBits = static_cast<int>(r.bits(2)) + 2;
    const auto& indexTable = kIndexTables[static_cast<std::size_t>(codeBits - 2)];
    const std::uint32_t signMask = 1u << (codeBits - 1);
    std::array<int, 2> predictor{};
    std::array<int, 2> index{};

    // A packet header takes 22 bits per channel, a 16-bit sample and a 6-bit step index. Fewer
    // bits than that at the end are padding and are left unread.
    while (!r.failed() && r.remainingBits() >= 22 * ch && budget >= ch) {
        for (std::size_t c = 0; c < ch; ++c) {
            predictor[c] = r.sbits(16);
            index[c] = std::min(static_cast<int>(r.bits(6)), 88);
            out.push_back(clamp16(predictor[c]));
        }
        budget -= ch;
        // A last packet may be shorter than the full count. Bits and budget are checked for all
        // channels together, so a stereo pair is never half written.
        for (int k = 0;
             k < kPacketSamples && r.remainingBits() >= static_cast<std::size_t>(codeBits) * ch &&
             budget >= ch;
             ++k) {
            for (std::size_t c = 0; c < ch; ++c) {
                const std::uint32_t code = r.bits(codeBits);
                // diff = (magnitude + 1/2) * step / 2^(bits-2), summed bit by bit as the
                // encoder's reference does, so that rounding matches.
                int step = kStepTable[static_cast<std::size_t>(index[c])];
                int diff = 0;
                for (std::uint32_t bit = signMask >> 1; bit != 0; bit >>= 1) {
                    // With 4-bit codes, step 7 and code 5 (binary 101), this adds 7, skips 3 and
                    // adds 1; the leftover step is then 0, so diff is 8. Code 13 has the same
                    // magnitude with the sign bit set and gives -8.
                    if (code & bit) {
                        diff += step;
                    }
                    step >>= 1;
                }
                diff += step;
                predictor[c] =
                    std::clamp(predictor[c] + ((code & signMask) ? -diff : diff), -32768, 32767);
                // The sign bit is masked off, so the index stays within the row for this code
                // size. Small magnitudes shrink the next step and large ones grow it; in the
                // example above, magnitude 5 moves index 0 to 4.
                index[c] = std::clamp(index[c] + indexTable[code & (signMask - 1)], 0, 88);
                out.push_back(static_cast<std::int16_t>(predictor[c]));
            }
            budget -= ch;
        }
    }
}

#ifdef ORVID_HAVE_MPG123
bool SoundDecoder::hasMp3() {
    return true;
}

bool SoundDecoder::decodeMp3(std::span<const std::uint8_t> frames, SwfSound& out,
                             std::size_t& budget) {
    static std::once_flag once;
    // The library is set up once for the process before the first handle is made, even if several
    // threads decode at the same time.
    std::call_once(once, [] { mpg123_init(); });
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) {
        return false;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats, then allows just signed 16-bit at each rate the library
    // supports, so the samples read below fit the buffer's type.
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    bool formatKnown = false;
    if (mpg123_open_feed(h) == MPG123_OK &&
        mpg123_feed(h, frames.data(), frames.size()) == MPG123_OK) {
        std::array<std::int16_t, 4608> buf{};
        for (;;) {
            std::size_t done = 0;
            const int rc = mpg123_read(h, buf.data(), sizeof buf, &done);
            // The format is announced before the samples that use it. The first announcement fills
            // in the rate and channels, and reading goes on.
            if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                if (!formatKnown && mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK) {
                    out.sampleRate = static_cast<int>(rate);
                    out.channels = channels;
                    formatKnown = true;
                }
                continue;
            }
            // The final read can deliver samples along with a status other than OK, so they are
            // stored before the status is checked.
            const std::size_t n = std::min(done / sizeof(std::int16_t), budget);
            out.samples.insert(out.samples.end(), buf.begin(),
                               buf.begin() + static_cast<std::ptrdiff_t>(n));
            budget -= n;
            if (rc != MPG123_OK || budget == 0) {
                break; // needs more data (the end), finished, or broken
            }
        }
    }
    mpg123_delete(h);
    return true;
}
#else
bool SoundDecoder::hasMp3() {
    return false;
}

// Built without the MP3 library, this leaves the output's samples and the budget untouched and
// reports failure.
bool SoundDecoder::decodeMp3(std::span<const std::uint8_t>, SwfSound&, std::size_t&) {
    return false;
}
#endif

bool SoundDecoder::decode(const SoundLayout& layout, std::span<const std::uint8_t> data,
                          SwfSound& out, std::size_t& budget, bool mp3Frames) {
    out.sampleRate = layout.sampleRate();
    out.channels = layout.channels();
    switch (static_cast<SoundFormat>(layout.format)) {
    case SoundFormat::PcmNative:
    case SoundFormat::PcmLittle:
        decodePcm(layout, data, out.samples, budget);
        return true;
    case SoundFormat::Adpcm:
        decodeAdpcm(out.channels, data, out.samples, budget);
        return true;
    case SoundFormat::Mp3:
        // Unless the caller says the data is bare frames, two bytes come before the first frame
        // and are skipped. The min keeps the offset valid for data shorter than that.
        return decodeMp3(mp3Frames ? data : data.subspan(std::min<std::size_t>(2, data.size())),
                         out, budget);
    }
    // An unknown format ends here with no samples added, though the rate and channels have already
    // been set.
    return false;
}

} // namespace orvid::swf
