// Feeds arbitrary bytes to the movie reader: it must return or refuse, never crash, leak or
// trip a sanitizer. What it keeps then goes through the player's sound and video decoders.
#include "platform/movie/SoundDecoder.h"
#include "platform/movie/VideoDecoder.h"
#include "platform/swf/SwfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller caps than the player's keep each run fast; the code paths are the same.
    orvid::swf::SwfLimits limits;
    limits.fixedBytes = 1u << 20;
    auto movie = orvid::swf::SwfReader::read({data, size}, limits);
    if (movie) {
        for (const auto& fs : movie->frameSounds) {
            if (fs.sound >= movie->sounds.size() || fs.frame < 1 || fs.frame > movie->frames) {
                __builtin_trap();
            }
        }
        orvid::movie::decodeSounds(*movie, limits.maxSoundBytes(size));
        for (const auto& [id, character] : movie->content.characters) {
            if (const auto* video = std::get_if<orvid::swf::VideoStream>(&character)) {
                orvid::movie::VideoDecoder decoder(*video);
                for (int frame : {0, 1, 2, 0}) {
                    (void)decoder.frame(frame);
                }
            }
        }
    }
    return 0;
}
