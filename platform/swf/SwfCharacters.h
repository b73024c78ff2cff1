#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What a movie draws, as data: the dictionary of characters and, per timeline, the display-list
// changes of each frame. Coordinates are in twips (1/20 pixel) as the file stores them; the
// reader checks counts, sizes and ids but decodes no pictures or video (that is the player's).

namespace orvid::swf {

/// A rectangle in twips (1/20 pixel), as the movie header stores its stage.
struct SwfRect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    [[nodiscard]] double widthPx() const { return (xMax - xMin) / 20.0; }
    [[nodiscard]] double heightPx() const { return (yMax - yMin) / 20.0; }
    friend bool operator==(const SwfRect&, const SwfRect&) = default;
};

/// A colour with straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// An affine matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty (tx, ty in twips).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

/// A colour transform: channel' = channel * mul + add, clamped to 0..255 (mul 1.0 = 256/256).
struct ColorTransform {
    double mulR = 1, mulG = 1, mulB = 1, mulA = 1;
    int addR = 0, addG = 0, addB = 0, addA = 0;
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

enum class SpreadMode { Pad, Reflect, Repeat };
enum class InterpolationMode { Normal, Linear };

struct GradientStop {
    std::uint8_t ratio = 0;
    Rgba color;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    std::vector<GradientStop> stops;
    /// The focal point of a focal radial gradient, -1..1 along the gradient's x axis.
    double focalPoint = 0;
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

enum class FillKind {
    Solid,
    LinearGradient,
    RadialGradient,
    FocalRadialGradient,
    RepeatingBitmap,
    ClippedBitmap,
};

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba color;
    /// Gradients: maps the gradient square (-16384..16384 twips) into shape space; bitmaps: maps
    /// bitmap pixels (at 20 units a pixel) into shape space.
    Matrix matrix;
    Gradient gradient;
    std::uint16_t bitmapId = 0;
    bool smoothed = true;
    friend bool operator==(const FillStyle&, const FillStyle&) = default;
};

enum class CapStyle { Round, None, Square };
enum class JoinStyle { Round, Bevel, Miter };

struct LineStyle {
    std::uint16_t width = 20; // twips
    Rgba color;
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;
    bool noHorizontalScale = false;
    bool noVerticalScale = false;
    bool pixelHinting = false;
    bool noClose = false;
    /// A stroke painted with a fill (gradient or bitmap) instead of its colour.
    std::optional<FillStyle> fill;
    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

/// One edge in absolute shape coordinates, with the styles in force when it was drawn.
/// Style indices are 1-based into the edge's style group; 0 means none (the reader keeps no
/// index that names no style of the group).
struct ShapeEdge {
    std::int32_t fromX = 0, fromY = 0;
    std::int32_t controlX = 0, controlY = 0; // for curves
    std::int32_t toX = 0, toY = 0;
    bool curved = false;
    std::uint16_t fill0 = 0, fill1 = 0, line = 0;
    friend bool operator==(const ShapeEdge&, const ShapeEdge&) = default;
};

/// The styles of a shape and the edges that use them; a shape's new-styles record starts a
/// further group, drawn above the earlier ones.
struct ShapeStyleGroup {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeEdge> edges;
    friend bool operator==(const ShapeStyleGroup&, const ShapeStyleGroup&) = default;
};

/// DefineShape 1 to 4.
struct Shape {
    SwfRect bounds;
    std::vector<ShapeStyleGroup> groups;
    friend bool operator==(const Shape&, const Shape&) = default;
};

/// DefineMorphShape 1 and 2: start and end states of the same styles and edges, drawn at the
/// placement's ratio (0 = start, 65535 = end). `startEdges` and `endEdges` pair one to one.
struct MorphShape {
    SwfRect startBounds, endBounds;
    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    std::vector<ShapeEdge> startEdges, endEdges;
    friend bool operator==(const MorphShape&, const MorphShape&) = default;
};

enum class BitmapFormat {
    Jpeg,          // DefineBits (uses the movie's JPEGTables), DefineBitsJPEG2
    JpegAlpha,     // DefineBitsJPEG3 / 4: JPEG (or PNG/GIF) data and a zlib alpha plane
    Lossless,      // DefineBitsLossless: no alpha
    LosslessAlpha, // DefineBitsLossless2: premultiplied alpha
};

/// A bitmap as stored: compressed image data to be decoded by the player.
struct Bitmap {
    BitmapFormat format = BitmapFormat::Jpeg;
    /// JPEG forms: the image data (JPEG, or PNG / GIF inside the JPEG tags), with the movie's
    /// shared tables in `jpegTables` for DefineBits.
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> jpegTables;
    /// JpegAlpha: the zlib-compressed alpha plane (may be empty).
    std::vector<std::uint8_t> alphaData;
    double deblocking = 0;
    /// Lossless forms: 3 = 8-bit colour-mapped, 4 = 15-bit RGB, 5 = 32-bit (A)RGB.
    int losslessFormat = 5;
    int width = 0, height = 0;
    int colorTableSize = 0; // entries, for format 3 (the file stores one less)
    friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

struct Glyph {
    /// The outline: fill0 or fill1 is 1 on the side of the glyph's inside, as stored.
    std::vector<ShapeEdge> edges;
    std::uint16_t code = 0; // the character it draws, when the font says
    double advance = 0;     // em units of `emSquare`
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

/// DefineFont 1 to 3 (and the names from DefineFontInfo).
struct Font {
    std::string name;
    bool bold = false, italic = false;
    /// Em square: 1024 units for DefineFont / 2, 20480 for DefineFont3.
    double emSquare = 1024;
    double ascent = 0, descent = 0, leading = 0;
    bool hasLayout = false;
    std::vector<Glyph> glyphs;
    friend bool operator==(const Font&, const Font&) = default;
};

struct TextGlyph {
    std::uint32_t index = 0;  // into the font's glyphs
    std::int32_t advance = 0; // twips
    friend bool operator==(const TextGlyph&, const TextGlyph&) = default;
};

/// One run of a static text, with the style settings in force.
struct TextRecord {
    std::uint16_t fontId = 0;
    Rgba color;
    std::int32_t x = 0, y = 0; // baseline start, in text space
    std::uint16_t height = 0;  // twips
    std::vector<TextGlyph> glyphs;
    friend bool operator==(const TextRecord&, const TextRecord&) = default;
};

/// DefineText 1 and 2.
struct StaticText {
    SwfRect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
    friend bool operator==(const StaticText&, const StaticText&) = default;
};

enum class EditTextAlign { Left, Right, Center, Justify };

/// DefineEditText.
struct EditText {
    SwfRect bounds;
    std::optional<std::uint16_t> fontId;
    std::string fontClass;
    std::uint16_t height = 240; // twips
    Rgba color{0, 0, 0, 255};
    int maxLength = 0;
    EditTextAlign align = EditTextAlign::Left;
    std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    std::int16_t leading = 0;
    std::string variableName;
    std::string initialText;
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool border = false, html = false, useOutlines = false, noSelect = false, autoSize = false;
    friend bool operator==(const EditText&, const EditText&) = default;
};

/// Timeline actions of the older script model that the player runs; every other action is
/// dropped by the reader.
enum class ActionOp {
    Stop,
    Play,
    NextFrame,
    PreviousFrame,
    GotoFrame, // `frame` is 0-based as stored
    GotoLabel, // `label`
    SetTarget, // `target`: "" returns to the timeline that holds the actions
    StopSounds,
    /// ActionGotoFrame2 with a constant pushed just before it: `label` when the constant is a
    /// label, else `frame` (0-based: the pushed 1-based number plus the scene bias, less one);
    /// `play` tells whether the timeline plays on.
    GotoPushed,
};

struct Action {
    ActionOp op = ActionOp::Stop;
    int frame = 0;
    std::string label;
    std::string target;
    bool play = false;
    friend bool operator==(const Action&, const Action&) = default;
};

using ActionList = std::vector<Action>;

/// The sound start record of StartSound / StartSound2 and of button sounds.
struct SoundEnvelopePoint {
    std::uint32_t position = 0; // in 44.1 kHz samples
    std::uint16_t leftLevel = 32768, rightLevel = 32768;
    friend bool operator==(const SoundEnvelopePoint&, const SoundEnvelopePoint&) = default;
};

struct SoundInfo {
    bool stop = false;
    bool noMultiple = false;
    std::optional<std::uint32_t> inPoint, outPoint; // in 44.1 kHz samples
    int loops = 1;
    std::vector<SoundEnvelopePoint> envelope;
    friend bool operator==(const SoundInfo&, const SoundInfo&) = default;
};

struct SoundStart {
    std::size_t sound = 0; // index into SwfMovie::sounds
    SoundInfo info;
    friend bool operator==(const SoundStart&, const SoundStart&) = default;
};

enum class BlendMode : std::uint8_t {
    Normal = 1,
    Layer,
    Multiply,
    Screen,
    Lighten,
    Darken,
    Difference,
    Add,
    Subtract,
    Invert,
    Alpha,
    Erase,
    Overlay,
    HardLight,
};

enum class DisplayOpKind {
    Place,   // a new character at an empty depth
    Modify,  // changes to the character at the depth
    Replace, // another character at the depth, keeping what the record does not change
    Remove,
};

/// One display-list change (PlaceObject 1 to 3, RemoveObject 1 and 2). Fields the record does
/// not carry are empty and leave the depth's earlier values in force.
struct DisplayOp {
    DisplayOpKind kind = DisplayOpKind::Place;
    std::uint16_t depth = 0;
    std::uint16_t characterId = 0;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<std::uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<std::uint16_t> clipDepth;
    std::optional<BlendMode> blendMode;
    friend bool operator==(const DisplayOp&, const DisplayOp&) = default;
};

struct VideoFrameData {
    int frame = 0; // the stream's frame number as stored
    std::vector<std::uint8_t> data;
    friend bool operator==(const VideoFrameData&, const VideoFrameData&) = default;
};

enum class VideoCodec : std::uint8_t {
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
};

/// DefineVideoStream with the VideoFrame tags that carry its frames.
struct VideoStream {
    int frameCount = 0;
    int width = 0, height = 0;
    int deblocking = 0;
    bool smoothing = false;
    std::uint8_t codec = 0;             // a VideoCodec value, or an unknown id as stored
    std::vector<VideoFrameData> frames; // in file order
    friend bool operator==(const VideoStream&, const VideoStream&) = default;
};

/// One frame of a timeline: the display-list changes, actions and sounds it carries.
struct SwfFrame {
    std::vector<DisplayOp> ops;
    std::optional<std::string> label;
    std::vector<ActionList> actions;
    std::vector<SoundStart> sounds;
    friend bool operator==(const SwfFrame&, const SwfFrame&) = default;
};

/// A timeline: the main one or a sprite's.
struct SwfTimeline {
    std::vector<SwfFrame> frames; // at least one
    /// The streamed sound of this timeline (index into SwfMovie::sounds), from the frame
    /// (1-based) of its first block.
    std::optional<std::size_t> streamSound;
    int streamFirstFrame = 1;
    friend bool operator==(const SwfTimeline&, const SwfTimeline&) = default;
};

/// DefineSprite.
struct Sprite {
    SwfTimeline timeline;
    int declaredFrames = 0;
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

struct ButtonRecord {
    bool up = false, over = false, down = false, hitTest = false;
    std::uint16_t characterId = 0;
    std::uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    BlendMode blendMode = BlendMode::Normal;
    friend bool operator==(const ButtonRecord&, const ButtonRecord&) = default;
};

/// Condition bits of DefineButton2's action records (DefineButton's actions run on release).
enum ButtonCondition : std::uint16_t {
    IdleToOverUp = 0x0001,
    OverUpToIdle = 0x0002,
    OverUpToOverDown = 0x0004,
    OverDownToOverUp = 0x0008,
    OverDownToOutDown = 0x0010,
    OutDownToOverDown = 0x0020,
    OutDownToIdle = 0x0040,
    IdleToOverDown = 0x0080,
    OverDownToIdle = 0x0100,
};

struct ButtonAction {
    std::uint16_t conditions = OverDownToOverUp;
    ActionList actions;
    friend bool operator==(const ButtonAction&, const ButtonAction&) = default;
};

/// DefineButton and DefineButton2 (with DefineButtonCxform and DefineButtonSound).
struct ButtonCharacter {
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
    bool trackAsMenu = false;
    /// Sounds on the transitions to over-up, to over-down (press), back to over-up (release)
    /// and to idle.
    std::optional<SoundStart> soundOverUp, soundDown, soundUp, soundIdle;
    friend bool operator==(const ButtonCharacter&, const ButtonCharacter&) = default;
};

using Character = std::variant<Shape, MorphShape, Bitmap, Font, StaticText, EditText, Sprite,
                               ButtonCharacter, VideoStream>;

/// A movie's characters by id, and its main timeline.
struct SwfContent {
    std::map<std::uint16_t, Character> characters;
    SwfTimeline mainTimeline;
    /// Actions of DoInitAction records, by sprite id, run once before the sprite's first frame.
    std::map<std::uint16_t, ActionList> initActions;
    /// True when the movie uses the newer script model (a FileAttributes tag with the script
    /// flag, or DoABC tags): it then runs no actions at all.
    bool newScriptModel = false;
};

} // namespace orvid::swf
