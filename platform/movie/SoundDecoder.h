#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstddef>

namespace orvid::movie {

/// Decodes a read movie's sounds into signed 16-bit samples: uncompressed PCM by a copy, ADPCM,
/// MP3, Nellymoser and Speex with libavcodec. MP3 sounds lose their encoder delay (the seek
/// samples the movie gives) and stop at their declared sample count. All sounds together take
/// at most `maxBytes` of samples; a sound that does not decode keeps none. The coded data of
/// each sound is released.
void decodeSounds(swf::SwfMovie& movie, std::size_t maxBytes);

/// Decodes one sound into its samples, rate and channels, taking what it appended off
/// `budget` (in samples). False when its format is not one of the movie format's or the
/// decoder refuses it; broken data decodes as far as it goes.
bool decodeSound(swf::SwfSound& sound, std::size_t& budget);

} // namespace orvid::movie
