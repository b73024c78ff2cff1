/*
 * Assembles one fixed movie through the writer's chained calls. Definitions come first, with ids
 * from 1 to 15, and later ones name earlier ones: the texts use font 8, the button uses shape 2,
 * and the sprite uses sound 1, shape 2 and video 14. Placements, sounds and actions then fill the
 * two frames, so moving a definition below its use would change what the movie tests.
 */
#include "platform/swf/SwfSamples.h"

namespace orvid::swf {

namespace {

constexpr Rgba kRed{255, 0, 0, 255};

} // namespace

SwfWriter everyTagMovie() {
    SwfWriter w;
    w.fileAttributes(false).background(0x102030);
    w.defineSound(1, SwfWriter::tone(20)).exportName(1, "Bell");
    ShapeBuilder b;
    const auto fill = b.fill(ShapeBuilder::solid(kRed));
    LineStyle l = ShapeBuilder::stroke(40, kRed);
    l.join = JoinStyle::Miter;
    l.fill = ShapeBuilder::solid({0, 0, 255, 128});
    const auto line = b.line(l);
    b.use(fill, 0, line).rect(0, 0, 400, 400).curveTo(200, 600, 400, 400);
    // Starts a second style group halfway through the shape, so the reader also meets a style
    // change that carries new styles.
    b.newStyles();
    FillStyle g;
    g.kind = FillKind::FocalRadialGradient;
    g.gradient.stops = {{0, kRed}, {255, {0, 0, 255, 255}}};
    b.use(b.fill(g)).rect(10, 10, 50, 50);
    w.defineShape(2, b.shape(), 4).defineShape(3, b.shape(), 1);
    MorphShape m;
    m.startFills = {g};
    m.endFills = {g};
    m.startLines = {l};
    m.endLines = {l};
    ShapeBuilder edges;
    edges.use(1, 0, 1).rect(0, 0, 100, 100);
    // Start and end share one edge list, so their counts match and the reader's pairing drops
    // none.
    m.startEdges = m.endEdges = edges.edges();
    w.defineMorphShape(4, m, 2);
    w.jpegTables({0xFF, 0xD8, 0xFF, 0xD9});
    Bitmap jpeg;
    jpeg.data = {0xFF, 0xD8, 1, 2, 0xFF, 0xD9};
    jpeg.jpegTables = {1};
    w.defineBitmap(5, jpeg);
    Bitmap alpha = jpeg;
    alpha.format = BitmapFormat::JpegAlpha;
    alpha.alphaData = SwfWriter::deflate({1, 2, 3});
    alpha.deblocking = 1;
    w.defineBitmap(6, alpha).defineBitsLossless(7, 3, 2, 2, {0, 1, 1, 0}, {1, 2, 3, 4, 5, 6});
    Font font;
    font.name = "F";
    font.hasLayout = true;
    Glyph glyph;
    glyph.edges = edges.edges();
    font.glyphs = {glyph, glyph};
    w.defineFont(8, font, 2).defineFont(9, font, 1).defineFontInfo(9, font, 2);
    StaticText text;
    TextRecord run;
    run.fontId = 8;
    run.height = 200;
    run.glyphs = {{0, 100}, {1, 100}};
    text.records = {run, run};
    w.defineText(10, text, 2);
    EditText edit;
    edit.fontId = 8;
    edit.initialText = "hi";
    edit.align = EditTextAlign::Right;
    w.defineEditText(11, edit);
    ButtonCharacter button;
    ButtonRecord rec;
    rec.up = rec.hitTest = true;
    rec.characterId = 2;
    rec.blendMode = BlendMode::Add;
    button.records = {rec, rec};
    Action stop;
    stop.op = ActionOp::Stop;
    button.actions = {{OverDownToOverUp, {stop}}, {IdleToOverUp, {stop, stop}}};
    SoundInfo info;
    info.loops = 2;
    info.envelope = {{1, 2, 3}};
    w.defineButton(12, button).defineButtonSound(12, {1, info}, {1}, {}, {1, info});
    w.defineButton(13, button, 1);
    VideoStream video;
    video.codec = 2;
    w.defineVideoStream(14, video);
    // defineSprite copies the tags and frame count that this writer holds at that moment, so the
    // inner timeline has to be complete before the call.
    SwfWriter inner;
    inner.place(1, 2).startSound(1, info).streamHead().streamBlock({1, 2}).label("in");
    inner.doActions({stop}).videoFrame(14, 0, {1, 2, 3}).showFrame().remove(1).showFrame();
    w.defineSprite(15, inner).doInitAction(15, {stop});
    DisplayOp place;
    place.depth = 1;
    place.characterId = 15;
    place.matrix = Matrix{2, 0.5, 0.5, 2, 10, 10};
    place.colorTransform = ColorTransform{0.5, 0.5, 0.5, 0.5, 1, 2, 3, 4};
    place.ratio = 3;
    place.name = "n";
    place.clipDepth = 4;
    place.blendMode = BlendMode::Layer;
    PlaceExtras extras;
    // The writer copies these bytes unchanged, right before the blend mode byte, so a list of the
    // wrong length would shift that byte.
    extras.filters = {1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1};
    // Depths 2 and 3 fall within the range that the clip at depth 1 covers, since its clip depth
    // is 4.
    w.display(place, 3, extras).place(2, 4).place(3, 12);
    w.label("one").startSoundByName("Bell", info).streamHead().streamBlock({3});
    w.doActions({stop}).showFrame();
    w.remove(2).showFrame();
    return w;
}

} // namespace orvid::swf
