// Writes the fuzzer's seed movies into the folder given on the command line.
#include "platform/swf/SwfSamples.h"
#include "platform/swf/SwfWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace orvid::swf;

namespace {

// Mixes three differently defined sounds with a stream, a script, a sprite and labels. Definitions
// and the export name of sound 2 come before the frames that start those sounds, by id or as
// "Chime"; keep that order when extending the chain.
SwfWriter everything() {
    SwfWriter w;
    w.stage(640, 480).frameRate(12.5).background(0x336699);
    w.defineSound(1, SwfWriter::tone(300), 22050).defineSound(2, SwfWriter::tone(64), 44100, true);
    w.defineSound(3, SwfWriter::tone(100), 11025, false, false);
    w.exportName(2, "Chime").streamHead(22050);
    w.label("intro").doAction().startSound(1).showFrame();
    w.sprite(5, SwfWriter::tagBytes(1, {})).streamBlock(SwfWriter::tone(40)).showFrame();
    w.label("end").startSoundByName("Chime").startSound(3, true).showFrame();
    return w;
}

// Covers sound bodies given as raw bytes rather than through tone(). Sounds 1 and 2 start in one
// frame and sound 3 in the next, so each defined sound is also started.
SwfWriter adpcmAndMp3() {
    SwfWriter w;
    w.defineSoundRaw(1, 1, 3, true, false, 5, {0x80, 0xFA, 0x00, 0x78, 0x12, 0x34});
    w.defineSoundRaw(2, 1, 1, true, true, 4, {0x7F, 0xFE, 0xFF, 0x72, 0x3F, 0xFE, 0xFF, 0x72});
    std::vector<std::uint8_t> mp3{0, 0};
    for (int f = 0; f < 2; ++f) {
        std::vector<std::uint8_t> frame(417, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        mp3.insert(mp3.end(), frame.begin(), frame.end());
    }
    w.defineSoundRaw(3, 2, 3, true, true, 1152, mp3);
    w.startSound(1).startSound(2).showFrame().startSound(3).showFrame();
    return w;
}

// Placements of every version and form, shapes of every version with gradients of many stops,
// sound starts with whole records, and scripts of every action the player runs.
SwfWriter timelines() {
    SwfWriter w;
    ShapeBuilder b;
    FillStyle g;
    g.kind = FillKind::LinearGradient;
    // Positions step by 17 from 0 to 14 * 17 = 238, which fits the eight-bit cast; a sixteenth
    // stop would reach 255 and a seventeenth would wrap to 16.
    for (int i = 0; i < 15; ++i) {
        g.gradient.stops.push_back({static_cast<std::uint8_t>(i * 17), {0, 0, 255, 255}});
    }
    const auto fill = b.fill(g);
    b.use(fill, 0, b.line(ShapeBuilder::stroke(20, {}))).rect(0, 0, 100, 100);
    // One shape goes out under ids 1 to 4, the id doubling as the version. The display calls below
    // name ids 1 and 2, and sound 9 stays clear of all four.
    for (int v = 1; v <= 4; ++v) {
        w.defineShape(static_cast<std::uint16_t>(v), b.shape(), v);
    }
    w.defineSound(9, SwfWriter::tone(30));
    SoundInfo info;
    info.inPoint = 1;
    info.outPoint = 20;
    info.loops = 3;
    info.noMultiple = true;
    info.envelope = {{0, 0, 0}, {10, 32768, 32768}};
    // One op serves all the display calls below, so a field set here holds until it is set again:
    // the later Modify and Replace still carry this matrix, name and blend mode.
    DisplayOp op;
    op.depth = 1;
    op.characterId = 1;
    op.matrix = Matrix{1, 0.5, -0.5, 1, 100, -100};
    op.colorTransform = ColorTransform{0.5, 1, 1, 0.5, 10, 0, 0, -10};
    op.ratio = 100;
    op.name = "a";
    op.clipDepth = 3;
    op.blendMode = BlendMode::Difference;
    PlaceExtras extras;
    extras.filters = {2, 0, 1, 2, 3, 4, 0,    0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 1, 0, 0x80, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    extras.clipActions = {0, 0, 0, 0, 0, 0};
    extras.className = "C";
    w.display(op, 1).startSound(9, info).showFrame();
    op.depth = 2;
    w.display(op, 2, extras).display(op, 3, extras).showFrame();
    ActionList actions;
    for (ActionOp a : {ActionOp::Stop, ActionOp::Play, ActionOp::NextFrame, ActionOp::PreviousFrame,
                       ActionOp::GotoFrame, ActionOp::GotoLabel, ActionOp::SetTarget,
                       ActionOp::StopSounds, ActionOp::GotoPushed}) {
        Action action;
        action.op = a;
        action.frame = 1;
        // Only GotoLabel gets a label, and "x" is set on the last frame below, so the jump has a
        // destination.
        action.label = a == ActionOp::GotoLabel ? "x" : "";
        action.target = a == ActionOp::SetTarget ? "/t" : "";
        actions.push_back(action);
    }
    op.kind = DisplayOpKind::Modify;
    w.display(op).doActions(actions).showFrame();
    op.kind = DisplayOpKind::Replace;
    op.characterId = 2;
    w.display(op, 3).remove(1).label("x").showFrame();
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::vector<std::pair<std::string, SwfWriter>> movies = {
        {"everything", everything()},
        {"sounds", adpcmAndMp3()},
        {"frames", SwfWriter().label("a").showFrame(3).label("b").showFrame()},
        {"characters", everyTagMovie()},
        {"timelines", timelines()},
    };
    // The number runs on across movies and forms, so the 15 files go from everything-0.swf to
    // timelines-14.swf; a movie added in the middle renumbers those after it.
    int n = 0;
    for (const auto& [name, writer] : movies) {
        for (SwfForm form : {SwfForm::Plain, SwfForm::Zlib, SwfForm::Lzma}) {
            const auto bytes = writer.bytes(form);
            std::ofstream out(std::string(argv[1]) + "/" + name + "-" + std::to_string(n++) +
                                  ".swf",
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // This also catches a file that could not be opened, as when the folder does not
            // exist, since ofstream creates none. The run stops at the first failure and leaves
            // the files already written.
            if (!out) {
                return 1;
            }
        }
    }
    return 0;
}
