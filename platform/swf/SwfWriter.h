#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvid::swf {


/// Writes valid movies of the .swf container for tests: a stage, a frame rate, a background,
/// frames with labels and sounds, in the plain, zlib or LZMA form. Tags go on the frame being
/// written until showFrame() closes it.
class SwfWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    /// Stage size in pixels (stored in twips).
    SwfWriter& stage(double widthPx, double heightPx);
    /// Frames per second (stored as 8.8 fixed point).
    SwfWriter& frameRate(double fps);
    SwfWriter& version(int v);
    /// The header's frame count, when it must differ from the frames written.
    SwfWriter& declaredFrames(int n);

    SwfWriter& background(std::uint32_t rgb);
    /// A label on the frame being written.
    SwfWriter& label(const std::string& name);
    /// Closes the frame being written; `n` frames for n > 1 (the later ones empty).
    SwfWriter& showFrame(int n = 1);

    /// An uncompressed little-endian sound (16-bit, or 8-bit unsigned) at 5512, 11025, 22050
    /// or 44100 Hz.
    SwfWriter& defineSound(std::uint16_t id, const std::vector<std::int16_t>& samples,
                           int sampleRate = 44100, bool stereo = false, bool sixteenBit = true);
    /// A sound of any format with its data as it stands (ADPCM, MP3, ...).
    SwfWriter& defineSoundRaw(std::uint16_t id, int format, int rateCode, bool sixteenBit,
                              bool stereo, std::uint32_t sampleCount, const Bytes& data);
    /// Starts sound `id` on the frame being written.
    SwfWriter& startSound(std::uint16_t id, bool syncStop = false);
    /// Gives sound `id` a class name (SymbolClass) and starts it by that name.
    SwfWriter& exportName(std::uint16_t id, const std::string& name);
    SwfWriter& startSoundByName(const std::string& name);
    /// The streamed sound's head (uncompressed 16-bit PCM) and one block of it on the frame
    /// being written.
    SwfWriter& streamHead(int sampleRate = 22050, bool stereo = false);
    SwfWriter& streamBlock(const std::vector<std::int16_t>& samples);
    /// A frame script (its bytes are not code this engine runs).
    SwfWriter& doAction(const Bytes& actions = {0x00});
    /// A sprite holding `inner` as its tag stream (an End tag is added).
    SwfWriter& sprite(std::uint16_t id, const Bytes& inner, int frames = 1);
    /// Any tag, with the long header when `longHeader` or the body is 63 bytes or more.
    SwfWriter& tag(std::uint16_t code, const Bytes& body, bool longHeader = false);

    /// The movie's tag stream so far (without the End tag).
    [[nodiscard]] const Bytes& tags() const { return m_tags; }
    /// The whole file in a form (the End tag is added).
    [[nodiscard]] Bytes bytes(SwfForm form = SwfForm::Plain) const;

    /// One tag's bytes, for building sprites and broken files.
    [[nodiscard]] static Bytes tagBytes(std::uint16_t code, const Bytes& body,
                                        bool longHeader = false);
    /// Wraps an uncompressed file (plain form, header included) into `form`, compressing at
    /// `level` (0..9 for both zlib and LZMA).
    [[nodiscard]] static Bytes pack(const Bytes& plain, SwfForm form, int level = 6);
    /// `n` samples of a gentle tone, for sounds whose content does not matter.
    [[nodiscard]] static std::vector<std::int16_t> tone(std::size_t n, int period = 50);

private:
    double m_width = 550, m_height = 400;
    double m_rate = 24;
    int m_version = 10;
    int m_frames = 0;
    int m_declaredFrames = -1;
    int m_streamRateCode = 2;
    bool m_streamStereo = false;
    Bytes m_tags;
};

} // namespace orvid::swf
