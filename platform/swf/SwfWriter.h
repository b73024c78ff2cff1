#pragma once

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvid::swf {

/// Builds a shape edge by edge, in twips: styles join the current group and are selected by
/// their 1-based index; newStyles() starts a further group. The bounds cover every point.
class ShapeBuilder {
public:
    /// Adds a fill or line style to the current group; its index.
    std::uint16_t fill(const FillStyle& f);
    std::uint16_t line(const LineStyle& l);
    /// Starts a new group of styles (selected styles reset to none).
    ShapeBuilder& newStyles();
    /// Selects the styles of the edges that follow.
    ShapeBuilder& use(std::uint16_t fill0, std::uint16_t fill1 = 0, std::uint16_t line = 0);
    ShapeBuilder& moveTo(std::int32_t x, std::int32_t y);
    ShapeBuilder& lineTo(std::int32_t x, std::int32_t y);
    ShapeBuilder& curveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    /// A closed rectangle, clockwise from (x, y), under the selected styles.
    ShapeBuilder& rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    [[nodiscard]] const Shape& shape() const { return m_shape; }
    /// Every edge of every group, in order (for glyphs and morph shapes).
    [[nodiscard]] std::vector<ShapeEdge> edges() const;

    [[nodiscard]] static FillStyle solid(Rgba c);
    [[nodiscard]] static LineStyle stroke(std::uint16_t width, Rgba c);
    /// A shape of one rectangle filled with `c`.
    [[nodiscard]] static Shape rectangle(std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t h, Rgba c);

private:
    void cover(std::int32_t x, std::int32_t y);
    /// Appends `e` from the pen under the selected styles and moves the pen to its end.
    ShapeBuilder& addEdge(ShapeEdge e);

    Shape m_shape{{}, {ShapeStyleGroup{}}};
    std::int32_t m_x = 0, m_y = 0;
    std::uint16_t m_fill0 = 0, m_fill1 = 0, m_line = 0;
    bool m_empty = true;
};

/// What PlaceObject2 and 3 may carry beyond what the reader keeps, as raw bytes.
struct PlaceExtras {
    std::vector<std::uint8_t> filters;     // a FILTERLIST (PlaceObject3)
    std::vector<std::uint8_t> clipActions; // CLIPACTIONS
    std::string className;                 // PlaceObject3
};

/// A sound by its character id, with its start record (for button sounds).
struct SoundRef {
    SoundRef() = default;
    SoundRef(std::uint16_t soundId, SoundInfo start = {}) : id(soundId), info(std::move(start)) {}

    std::uint16_t id = 0;
    SoundInfo info;
};

/// Writes valid movies of the .swf container for tests, sample lessons and fuzz seeds: a stage,
/// a frame rate, a background, characters, frames with their display-list changes, labels,
/// sounds and actions, in the plain, zlib or LZMA form. Tags go on the frame being written
/// until showFrame() closes it. A writer's tags also make a sprite's timeline (defineSprite).
/// Characters are written from the reader's own model, so what is read back compares field by
/// field; coordinates are in twips.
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
    /// Starts sound `id` on the frame being written (or stops it, with `syncStop`).
    SwfWriter& startSound(std::uint16_t id, bool syncStop = false);
    /// StartSound with the whole start record.
    SwfWriter& startSound(std::uint16_t id, const SoundInfo& info);
    /// Gives sound `id` a class name (SymbolClass) and starts it by that name.
    SwfWriter& exportName(std::uint16_t id, const std::string& name);
    SwfWriter& startSoundByName(const std::string& name, const SoundInfo& info = {});
    /// The streamed sound's head (uncompressed 16-bit PCM) and one block of it on the frame
    /// being written.
    SwfWriter& streamHead(int sampleRate = 22050, bool stereo = false);
    SwfWriter& streamBlock(const std::vector<std::int16_t>& samples);
    /// A frame script of raw action bytes.
    SwfWriter& doAction(const Bytes& actions = {0x00});
    /// A frame script of the actions the player runs.
    SwfWriter& doActions(const ActionList& actions);
    /// Actions run once before sprite `spriteId` first shows.
    SwfWriter& doInitAction(std::uint16_t spriteId, const ActionList& actions);
    /// FileAttributes, with the newer script model's flag when `newScriptModel`.
    SwfWriter& fileAttributes(bool newScriptModel);
    /// A DoABC tag with `code` as its bytes.
    SwfWriter& doAbc(const Bytes& code = {});
    /// A sprite holding `inner` as its tag stream (an End tag is added).
    SwfWriter& sprite(std::uint16_t id, const Bytes& inner, int frames = 1);
    /// A sprite whose timeline is what `timeline` wrote: its frames, labels, placements, sounds.
    SwfWriter& defineSprite(std::uint16_t id, const SwfWriter& timeline);

    /// DefineShape `version` (1 to 4): colours lose their alpha below version 3, line styles
    /// carry caps, joins and fills from version 4.
    SwfWriter& defineShape(std::uint16_t id, const Shape& shape, int version = 4);
    /// DefineMorphShape `version` (1 or 2); start and end edges must pair one to one.
    SwfWriter& defineMorphShape(std::uint16_t id, const MorphShape& morph, int version = 2);
    /// The JPEG tables that DefineBits images share.
    SwfWriter& jpegTables(const Bytes& tables);
    /// A bitmap as stored: DefineBits when `jpegTables` is set (the tables are written
    /// separately), DefineBitsJPEG2, JPEG3 (JPEG4 with a deblocking value), DefineBitsLossless
    /// or DefineBitsLossless2 with `data` already compressed.
    SwfWriter& defineBitmap(std::uint16_t id, const Bitmap& bitmap);
    /// A lossless bitmap from its uncompressed pixels (rows unpadded; the writer pads them and
    /// compresses): format 3 with `colorTable` (RGB, or RGBA when `alpha`) and one index a
    /// pixel, 4 with 15-bit pixels (big-endian, 2 bytes), 5 with 4 bytes a pixel (xRGB, or
    /// premultiplied ARGB when `alpha`).
    SwfWriter& defineBitsLossless(std::uint16_t id, int format, int width, int height,
                                  const Bytes& pixels, const Bytes& colorTable = {},
                                  bool alpha = false);
    /// DefineFont (`version` 1, glyph outlines only), DefineFont2 or DefineFont3 with the
    /// font's name, style, codes and, when it has a layout, its metrics and advances.
    SwfWriter& defineFont(std::uint16_t id, const Font& font, int version = 2);
    /// DefineFontInfo (`version` 1) or DefineFontInfo2 for a font written earlier.
    SwfWriter& defineFontInfo(std::uint16_t id, const Font& font, int version = 1);
    /// DefineText (`version` 1, colours without alpha) or DefineText2.
    SwfWriter& defineText(std::uint16_t id, const StaticText& text, int version = 1);
    SwfWriter& defineEditText(std::uint16_t id, const EditText& text);
    /// DefineButton2 (or DefineButton with `version` 1: no blend modes, the first action list
    /// only, and the first record's colour transform as DefineButtonCxform).
    SwfWriter& defineButton(std::uint16_t id, const ButtonCharacter& button, int version = 2);
    /// The sounds of a button's transitions (id 0: none).
    SwfWriter& defineButtonSound(std::uint16_t buttonId, const SoundRef& toIdle,
                                 const SoundRef& toOverUp, const SoundRef& toOverDown,
                                 const SoundRef& backToOverUp);
    /// DefineVideoStream (its frames are written with videoFrame()).
    SwfWriter& defineVideoStream(std::uint16_t id, const VideoStream& stream);
    /// One frame of stream `streamId`, its data as given.
    SwfWriter& videoFrame(std::uint16_t streamId, int frame, const Bytes& data);

    /// A display-list change: PlaceObject (`version` 1), PlaceObject2 or PlaceObject3;
    /// RemoveObject (with `version` 1) or RemoveObject2 for a removal.
    SwfWriter& display(const DisplayOp& op, int version = 2, const PlaceExtras& extras = {});
    /// Places character `id` at `depth`.
    SwfWriter& place(std::uint16_t depth, std::uint16_t id, const Matrix& matrix = {});
    /// Removes what stands at `depth`.
    SwfWriter& remove(std::uint16_t depth);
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
    /// The bytes of an action list with its end action, for raw and broken scripts.
    [[nodiscard]] static Bytes actionBytes(const ActionList& actions);
    /// `in` compressed with zlib, as lossless bitmaps and alpha planes store their data.
    [[nodiscard]] static Bytes deflate(const Bytes& in, int level = 6);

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
