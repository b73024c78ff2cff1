/*
 * Builds a small set of lesson movies as SWF bytes and writes them to a folder with a SHA256SUMS
 * manifest. The texts, colours and keys come from one table; helpers make shapes, text fields,
 * sounds and a button, and lessonMovie puts these together frame by frame. sampleLessons encodes
 * the signing video once, cuts it to each lesson's length and makes a sound and a sign version of
 * every table entry. writeSampleLessons saves those bytes, hashes the same bytes and writes the
 * manifest after the last lesson.
 */
#include "tools/lessonserver/SampleLessons.h"

#include "lessons/LessonCatalogue.h"
#include "lessons/LessonLocations.h"
#include "platform/movie/VideoEncoder.h"
#include "platform/swf/SwfWriter.h"
#include "tools/lessonserver/SigningFigure.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <openssl/evp.h>
#include <optional>

namespace orvid {

namespace {

using Bytes = std::vector<std::uint8_t>;
using swf::ShapeBuilder;
using swf::SwfWriter;

// One section of a lesson. It fills kFramesPerPart frames, and its heading is also the label of
// the first of them.
struct Part {
    const char* heading;
    const char* text;
};

// One row makes two movies: `stem` gets "_S" or "_V" appended, and the result leads to both the
// title and the file name. The number of `parts` sets the length: four parts make 192 frames, or
// eight seconds.
struct Sample {
    const char* stem;
    std::uint32_t colour; // the category's colour of the screens
    double keyHz;         // the first note of its tune
    std::vector<Part> parts;
};

// The table is built on the first call and shared from then on. A row can hold at most 20 parts,
// because beyond that the ids and depths that lessonMovie counts up for each part would run into
// the next range.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> table = {
        {"brief",
         0x34495E,
         261.63,
         {{"Welcome", "Orvid teaches about five kinds of disability: Deaf, Blind, Autism, "
                      "Paralysis and Retardation."},
          {"Lessons", "Every lesson comes as a sound version and a sign version. Tap a lesson "
                      "to download it, then tap again to open it."},
          {"Presentations", "Item cards play short sound and sign presentations of everyday "
                            "things."}}},
        {"Deaf_L01",
         0x1B7FA6,
         293.66,
         {{"Hearing loss", "Hearing loss ranges from mild to profound. Many deaf people use "
                           "sign language."},
          {"Signing", "A sign language has its own grammar: the face and the hands carry the "
                      "meaning together."},
          {"Talking together", "Face the person, speak clearly and let them see your lips."},
          {"Summary", "Ask how someone prefers to communicate, and take your time."}}},
        {"Blind_L01",
         0x6A4C9C,
         329.63,
         {{"Finding the way", "Blind and partially sighted people find their way with a cane, "
                              "a guide dog or what they remember of a place."},
          {"Guiding", "Offer your arm and walk half a step ahead. Say where steps and doors "
                      "are."},
          {"Reading", "Braille is read with the fingertips: six dots make each letter."},
          {"Summary", "Say who you are when you meet someone, and say when you leave."}}},
        {"Autism_L01",
         0xD9771E,
         349.23,
         {{"Routines", "Many autistic people find comfort in routines and clear plans."},
          {"Senses", "Noise, light and touch can feel much stronger. Quiet places help."},
          {"Clear words", "Say what you mean plainly: not everyone reads hints or faces."},
          {"Summary", "Every autistic person is different: ask, and listen."}}},
    };
    return table;
}

constexpr int kFramesPerPart = 48; // two seconds at the application's 24 frames a second
// 48 is a multiple of 6, so each part starts on a fresh step and the pulse keeps its pace from
// part to part.
constexpr int kStep = 6;           // the sound picture pulses every six frames
constexpr double kWidth = 560, kHeight = 420;
constexpr double kPi = 3.141592653589793;
constexpr int kRate = 11025; // the sounds' sample rate
// Placed at (272, 120), the video ends at x = 528 and y = 312. That is inside the white card,
// which ends at x = 544, and above the Replay button, which starts at y = 344.
constexpr int kVideoWidth = 256, kVideoHeight = 192;
constexpr double kVideoX = 272, kVideoY = 120;
constexpr int kVideoBitRate = 240'000;
constexpr double kButtonW = 104, kButtonH = 48; // a touch target even in a small panel
// The card lies 16 px inside the stage and the button 12 px inside the card, which puts the
// button's corner at (428, 344).
constexpr double kButtonX = kWidth - 16 - 12 - kButtonW, kButtonY = kHeight - 16 - 12 - kButtonH;

std::int32_t tw(double px) {
    return static_cast<std::int32_t>(std::lround(px * 20));
}

// Takes 0xRRGGBB apart, each cast keeping the low eight bits, and makes it opaque: 0x1B7FA6 gives
// 27, 127, 166 and 255.
swf::Rgba rgb(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c), 255};
}

swf::Matrix at(double x, double y) {
    swf::Matrix m;
    m.tx = tw(x);
    m.ty = tw(y);
    return m;
}

/// A filled circle about the origin, of eight curves.
swf::Shape circle(double radiusPx, swf::Rgba colour) {
    ShapeBuilder b;
    b.use(b.fill(ShapeBuilder::solid(colour)));
    const double r = tw(radiusPx);
    b.moveTo(static_cast<std::int32_t>(r), 0);
    for (int i = 1; i <= 8; ++i) {
        // SWF curves are quadratic, with one control point each. Every curve here spans 45
        // degrees, and its control point lies at the middle angle where the tangents of both ends
        // meet, r / cos(22.5 degrees) from the origin. A 6 px dot has its ends at 120 twips and
        // its control points at about 129.9.
        const double a = i * kPi / 4, mid = a - kPi / 8;
        const double cr = r / std::cos(kPi / 8);
        b.curveTo(static_cast<std::int32_t>(cr * std::cos(mid)),
                  static_cast<std::int32_t>(cr * std::sin(mid)),
                  static_cast<std::int32_t>(r * std::cos(a)),
                  static_cast<std::int32_t>(r * std::sin(a)));
    }
    return b.shape();
}

/// A rectangle with rounded corners, from (0, 0).
swf::Shape roundedRect(double w, double h, double r, swf::Rgba colour) {
    ShapeBuilder b;
    b.use(b.fill(ShapeBuilder::solid(colour)));
    // Each corner is one curve whose control point is the corner of the plain rectangle. `r` must
    // not exceed half the shorter side, or the straight edges would run backwards.
    b.moveTo(tw(r), 0).lineTo(tw(w - r), 0).curveTo(tw(w), 0, tw(w), tw(r));
    b.lineTo(tw(w), tw(h - r)).curveTo(tw(w), tw(h), tw(w - r), tw(h));
    b.lineTo(tw(r), tw(h)).curveTo(0, tw(h), 0, tw(h - r));
    b.lineTo(0, tw(r)).curveTo(0, 0, tw(r), 0);
    return b.shape();
}

/// A loudspeaker about the origin, facing right.
swf::Shape speaker(swf::Rgba colour) {
    ShapeBuilder b;
    b.use(b.fill(ShapeBuilder::solid(colour)));
    // The box ends at x = -14, where the cone begins with the same height of 30 px, so they join
    // without a gap. The cone widens to 76 px at x = 12.
    b.rect(tw(-34), tw(-15), tw(20), tw(30));
    b.moveTo(tw(-14), tw(-15)).lineTo(tw(12), tw(-38)).lineTo(tw(12), tw(38));
    b.lineTo(tw(-14), tw(15)).lineTo(tw(-14), tw(-15));
    return b.shape();
}

/// A sound wave beside the speaker: an arc of `radiusPx` about its mouth.
swf::Shape wave(double radiusPx, swf::Rgba colour) {
    ShapeBuilder b;
    b.use(0, 0, b.line(ShapeBuilder::stroke(tw(5), colour)));
    // The centre is on the speaker's front edge, x = 12. Two curves of 45 degrees each take the
    // arc from -45 to 45 degrees, so it opens to the right.
    const double cx = 12, a0 = -kPi / 4, half = kPi / 8;
    auto point = [&](double a, double r) {
        return std::pair{tw(cx + r * std::cos(a)), tw(r * std::sin(a))};
    };
    auto [x0, y0] = point(a0, radiusPx);
    b.moveTo(x0, y0);
    for (int i = 0; i < 2; ++i) {
        const double mid = a0 + (2 * i + 1) * half;
        auto [qx, qy] = point(mid, radiusPx / std::cos(half));
        auto [x, y] = point(mid + half, radiusPx);
        b.curveTo(qx, qy, x, y);
    }
    return b.shape();
}

/// The device fonts that the texts name (no outlines: the player draws them in its own), by
/// ids apart from those of the other characters.
enum : std::uint16_t { Regular = 90, Bold };

swf::EditText text(std::uint16_t font, double x, double y, double w, double h, double sizePx,
                   swf::Rgba colour, std::string content, bool wrap) {
    swf::EditText t;
    t.fontId = font;
    // The order is left, right, top, bottom. The position is part of the bounds, which is why
    // lessonMovie places its texts without a matrix.
    t.bounds = {tw(x), tw(x + w), tw(y), tw(y + h)};
    t.height = static_cast<std::uint16_t>(tw(sizePx));
    t.color = colour;
    t.initialText = std::move(content);
    t.wordWrap = t.multiline = wrap;
    t.readOnly = t.noSelect = true;
    return t;
}

/// A note of a soft bell added into `out` from sample `at`: a quick attack, a long fade, and
/// a little of the octave and twelfth above.
void bell(std::vector<double>& out, std::size_t at, double hz, double level, double fadeS) {
    // `fadeS` is the time in which the level falls to 1/e. After four such times about 2 percent
    // is left and the note is cut; with 0.32 s it lasts about 1.28 s.
    const std::size_t length = static_cast<std::size_t>(kRate * fadeS * 4);
    const std::size_t attack = kRate / 125;
    // The tone turns by a fixed step each sample, and fades by a fixed factor.
    const double stepCos = std::cos(2 * kPi * hz / kRate), stepSin = std::sin(2 * kPi * hz / kRate);
    const double fade = std::exp(-1.0 / (kRate * fadeS));
    double c = 1, sn = 0, envelope = level;
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        // A straight rise over 88 samples, about 8 ms, avoids the click of a sudden start.
        const double rise = i < attack ? static_cast<double>(i) / attack : 1.0;
        // `sn` and `c` are the sine and cosine of the running angle. sn * c is half the sine of
        // the double angle, and sn * (3 - 4 * sn * sn) is the sine of the triple angle, so the
        // octave comes in at 0.3 and the twelfth at 0.1 without further calls to sin. Adding to
        // `out` lets notes overlap.
        out[at + i] += rise * envelope * (sn + 0.6 * sn * c + 0.1 * sn * (3 - 4 * sn * sn));
        // The new cosine waits in `nc` because the next line still needs the old one.
        const double nc = c * stepCos - sn * stepSin;
        sn = c * stepSin + sn * stepCos;
        c = nc;
        envelope *= fade;
    }
}

// Converts to 16-bit samples. Overlapping notes can add up, so values are clipped to -1..1 first;
// a sum beyond that would not fit the target type.
std::vector<std::int16_t> pcm(const std::vector<double>& in) {
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0, 1.0) * 32767));
    }
    return out;
}

/// The lesson's tune, a note every half second over all its frames, rising from `keyHz`.
std::vector<std::int16_t> melody(double keyHz, int frames) {
    static constexpr int kSteps[] = {0, 4, 7, 9, 7, 4, 2, 4, 0, 2, 4, 7, 9, 12, 7, 0};
    // Multiplying before dividing keeps the length exact: 192 frames give 88200 samples.
    const std::size_t total = static_cast<std::size_t>(frames) * kRate / 24;
    std::vector<double> out(total, 0.0);
    const std::size_t beat = kRate / 2;
    // A beat is rounded down to 5512 samples, so in 88200 samples a seventeenth note still begins,
    // at 88192. The index wraps to the first step for it, and its eight samples lie within the
    // slow rise.
    for (std::size_t n = 0; n * beat < total; ++n) {
        const int step = kSteps[n % std::size(kSteps)];
        // Twelve steps double the frequency. A note rings longer than a beat, so it fades out
        // beneath the one that follows.
        bell(out, n * beat, keyHz * std::pow(2.0, step / 12.0), 0.22, 0.32);
    }
    return pcm(out);
}

/// Two quick high notes that mark the start of a part.
std::vector<std::int16_t> chime() {
    // The buffer lasts 0.4 s. The second note enters after 0.1 s, while the first still sounds,
    // and its tail is cut at the end.
    std::vector<double> out(kRate * 2 / 5, 0.0);
    bell(out, 0, 1318.5, 0.16, 0.06);
    bell(out, kRate / 10, 1760.0, 0.16, 0.08);
    return pcm(out);
}

/// The "Replay" button: a rounded face in the lesson's colour (lighter under the pointer,
/// darker pressed) that sends the movie back to its first frame, playing.
swf::ButtonCharacter replayButton(std::uint16_t up, std::uint16_t over, std::uint16_t down,
                                  std::uint16_t label) {
    swf::ButtonCharacter b;
    auto record = [](std::uint16_t id, std::uint16_t depth, bool u, bool o, bool d, bool hit) {
        swf::ButtonRecord r;
        r.characterId = id;
        r.depth = depth;
        r.up = u;
        r.over = o;
        r.down = d;
        r.hitTest = hit;
        return r;
    };
    // The up face alone is the hit area, so the button reacts over the same region in each state.
    // The label sits one depth above the faces and shows in all three visible states.
    b.records = {
        record(up, 1, true, false, false, true), record(over, 1, false, true, false, false),
        record(down, 1, false, false, true, false), record(label, 2, true, true, true, false)};
    // Runs when the pointer is released over the button. The movie stops on its last frame, so the
    // jump needs the Play after it, or the lesson would stay still on frame 0.
    swf::Action first;
    first.op = swf::ActionOp::GotoFrame;
    first.frame = 0;
    swf::Action play;
    play.op = swf::ActionOp::Play;
    b.actions = {{swf::OverDownToOverUp, {first, play}}};
    return b;
}

// Blends two 0xRRGGBB colours channel by channel, from `a` at t = 0 to `b` at t = 1. 0x1B7FA6
// mixed with white at 0.25 gives 84, 159 and 188, which is 0x549FBC. `t` must stay within 0..1, or
// a channel could spill into its neighbour.
std::uint32_t mixed(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Makes one movie: first the characters that all parts share, then each part's texts and frames.
// `video` must hold at least one frame for each frame of the movie; when it is null, the speaker
// and its waves are drawn instead, with or without sound. Order matters in the format: a character
// is defined before it is placed, and whatever is written before a showFrame belongs to that
// frame.
Bytes lessonMovie(const Sample& sample, bool withSound, const swf::VideoStream* video) {
    // Character ids, unique within the movie. Part p uses Headings + p and Texts + p, so the gaps
    // of 20 and 30 must stay wider than the number of parts.
    enum : std::uint16_t {
        Card = 1,
        Title,
        Picture,
        Wave1,
        Wave2,
        Wave3,
        DotOff,
        DotOn,
        Video,
        Headings = 10,
        Texts = 30,
        ReplayUp = 60,
        ReplayOver,
        ReplayDown,
        ReplayLabel,
        Replay,
        Chime = 70,
    };
    // Higher depths are drawn in front. The waves take three depths from WaveDepth, 6 to 8, and
    // the dots one for each part from DotDepth.
    enum : std::uint16_t {
        CardDepth = 1,
        TitleDepth,
        HeadingDepth,
        TextDepth,
        PictureDepth,
        WaveDepth,
        DotDepth = 10,
        ReplayDepth = 30,
    };
    const swf::Rgba colour = rgb(sample.colour);
    const std::string base = std::string(sample.stem) + (withSound ? "_S" : "_V");
    const auto parts = static_cast<std::uint16_t>(sample.parts.size());
    const int frames = parts * kFramesPerPart;

    SwfWriter w;
    w.stage(kWidth, kHeight).frameRate(24).background(sample.colour);
    w.defineShape(Card, ShapeBuilder::rectangle(tw(16), tw(64), tw(kWidth - 32), tw(kHeight - 80),
                                                rgb(0xFFFFFF)));
    swf::Font sans;
    sans.name = "_sans";
    w.defineFont(Regular, sans);
    sans.bold = true;
    w.defineFont(Bold, sans);
    w.defineEditText(Title, text(Bold, 24, 14, kWidth - 48, 44, 26, rgb(0xFFFFFF),
                                 LessonCatalogue::title(base), false));
    w.defineShape(DotOff, circle(6, rgb(0xC8D0DA)));
    w.defineShape(DotOn, circle(6, colour));
    w.defineShape(ReplayUp, roundedRect(kButtonW, kButtonH, 10, colour));
    w.defineShape(ReplayOver,
                  roundedRect(kButtonW, kButtonH, 10, rgb(mixed(sample.colour, 0xFFFFFF, 0.25))));
    w.defineShape(ReplayDown,
                  roundedRect(kButtonW, kButtonH, 10, rgb(mixed(sample.colour, 0x000000, 0.3))));
    swf::EditText label = text(Bold, 0, 13, kButtonW, 24, 17, rgb(0xFFFFFF), "Replay", false);
    label.align = swf::EditTextAlign::Center;
    w.defineEditText(ReplayLabel, label);
    w.defineButton(Replay, replayButton(ReplayUp, ReplayOver, ReplayDown, ReplayLabel));
    w.defineSound(Chime, chime(), kRate);
    if (video) {
        w.defineVideoStream(Video, *video);
    } else {
        w.defineShape(Picture, speaker(colour));
        w.defineShape(Wave1, wave(18, colour));
        w.defineShape(Wave2, wave(32, colour));
        w.defineShape(Wave3, wave(46, colour));
    }
    std::vector<std::int16_t> tune;
    if (withSound) {
        tune = melody(sample.keyHz, frames);
        // The stream's header has to come before the first streamBlock.
        w.streamHead(kRate);
    }
    w.place(CardDepth, Card).place(TitleDepth, Title);
    w.place(ReplayDepth, Replay, at(kButtonX, kButtonY));
    // Beside the video the text gets 220 px, which leaves a gap of 16 px. Beside the speaker it
    // ends at x = 336, well before the speaker's left edge at 396.
    const double textWidth = video ? kVideoX - 36 - 16 : 300;

    for (std::uint16_t p = 0; p < parts; ++p) {
        const Part& part = sample.parts[p];
        w.defineEditText(Headings + p,
                         text(Bold, 36, 80, kWidth - 72, 36, 24, colour, part.heading, false));
        w.defineEditText(
            Texts + p, text(Regular, 36, 128, textWidth, 240, 18, rgb(0x2C3E50), part.text, true));
        w.label(part.heading);
        // A depth holds one character at a time, so the previous part's texts leave before the new
        // ones enter. On the first part there is nothing to remove.
        if (p > 0) {
            w.remove(HeadingDepth).remove(TextDepth);
        }
        w.place(HeadingDepth, Headings + p).place(TextDepth, Texts + p);
        for (std::uint16_t d = 0; d < parts; ++d) {
            const auto depth = static_cast<std::uint16_t>(DotDepth + d);
            if (p > 0) {
                w.remove(depth);
            }
            // The dots are 22 px apart. With four parts they stand at x = 236, 258, 280 and 302,
            // and the one for the current part has the lesson's colour.
            w.place(depth, d == p ? DotOn : DotOff, at(kWidth / 2 + (d - parts / 2.0) * 22, 386));
        }
        w.startSound(Chime);
        for (int f = 0; f < kFramesPerPart; ++f) {
            // The frame's number in the whole movie, while `f` starts again with each part.
            const int n = p * kFramesPerPart + f;
            if (video) {
                // Frame n of the stream on frame n of the movie, shown there by its ratio.
                w.videoFrame(Video, n, video->frames[static_cast<std::size_t>(n)].data);
                swf::DisplayOp show;
                // The video is placed once and then modified, so it keeps the matrix of frame 0
                // and only its ratio moves on.
                show.kind = n == 0 ? swf::DisplayOpKind::Place : swf::DisplayOpKind::Modify;
                show.depth = PictureDepth;
                show.characterId = Video;
                show.ratio = static_cast<std::uint16_t>(n);
                if (n == 0) {
                    show.matrix = at(kVideoX, kVideoY);
                }
                w.display(show);
            } else if (f % kStep == 0) {
                // The waves light up one after another, a beat of four steps.
                if (n == 0) {
                    w.place(PictureDepth, Picture, at(430, 236));
                }
                // Frames 0, 6, 12 and 18 light 0, 1, 2 and 3 waves, and frame 24 starts over, so a
                // cycle takes one second. Unlit waves stay faintly visible at a quarter of their
                // opacity.
                const int lit = (n / kStep) % 4;
                for (std::uint16_t k = 0; k < 3; ++k) {
                    swf::DisplayOp op;
                    op.kind = n == 0 ? swf::DisplayOpKind::Place : swf::DisplayOpKind::Modify;
                    op.depth = static_cast<std::uint16_t>(WaveDepth + k);
                    op.characterId = static_cast<std::uint16_t>(Wave1 + k);
                    if (n == 0) {
                        op.matrix = at(430, 236);
                    }
                    swf::ColorTransform alpha;
                    alpha.mulA = k < lit ? 1.0 : 0.25;
                    op.colorTransform = alpha;
                    w.display(op);
                }
            }
            if (!tune.empty()) {
                // Each frame carries its share of the tune, rounded so that none drifts.
                const auto from = static_cast<std::size_t>(n) * kRate / 24;
                // The end is computed just as the next frame's start, so the blocks join without
                // gap or overlap. Frames 0 and 1 carry 459 samples each, frame 2 carries 460.
                const auto to = std::min(tune.size(), static_cast<std::size_t>(n + 1) * kRate / 24);
                w.streamBlock({tune.begin() + static_cast<std::ptrdiff_t>(from),
                               tune.begin() + static_cast<std::ptrdiff_t>(to)});
            }
            if (n == frames - 1) {
                swf::Action stop;
                stop.op = swf::ActionOp::Stop;
                w.doActions({stop}); // the lesson rests on its last frame
            }
            w.showFrame();
        }
    }
    return w.bytes(swf::SwfForm::Zlib);
}

/// The signing video of the sign versions: a figure that makes one sign for each part of
/// the longest lesson. Each lesson shows its first frames (a stream cut after any frame
/// still decodes, every frame coming from those before it), so it is encoded once.
swf::VideoStream signingVideo(int parts) {
    // `parts` must be that of the longest lesson, because videoFor can shorten the stream but not
    // extend it.
    const SigningFigure figure(kVideoWidth, kVideoHeight);
    swf::VideoStream stream =
        movie::encodeVideo(swf::VideoCodec::SorensonH263, figure.pictures(parts, kFramesPerPart),
                           kFramesPerPart, 0, kVideoBitRate);
    stream.smoothing = true;
    return stream;
}

/// The first frames of a stream, for a lesson of `parts` parts; null when the encoder did
/// not make them all (the sign version then goes without its video).
std::optional<swf::VideoStream> videoFor(const swf::VideoStream& whole, int parts) {
    const auto frames = static_cast<std::size_t>(parts * kFramesPerPart);
    // The first test looks at the whole stream, so if the encoder fell short anywhere, even a
    // short lesson that would have had enough frames goes without video.
    if (whole.frames.size() != static_cast<std::size_t>(whole.frameCount) ||
        whole.frames.size() < frames) {
        return std::nullopt;
    }
    swf::VideoStream cut = whole;
    // The list and its count change together. A lesson of three parts keeps 144 of the 192 frames.
    cut.frames.resize(frames);
    cut.frameCount = static_cast<int>(frames);
    return cut;
}

/// The digest as `sha256sum` writes it. (The sample lessons are made without the
/// application's settings, which their own manifest becomes part of.)
std::string sha256Hex(const Bytes& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty string reports failure; the caller must check for it before using the digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

} // namespace

// Returns the lessons in table order, the sound version of each before its sign version.
// Everything is built in memory, and the video is encoded anew on each call.
std::vector<SampleLesson> sampleLessons() {
    std::size_t mostParts = 0;
    for (const auto& sample : samples()) {
        mostParts = std::max(mostParts, sample.parts.size());
    }
    const swf::VideoStream video = signingVideo(static_cast<int>(mostParts));
    std::vector<SampleLesson> out;
    for (const auto& sample : samples()) {
        const auto own = videoFor(video, static_cast<int>(sample.parts.size()));
        for (const bool sound : {true, false}) {
            const std::string base = std::string(sample.stem) + (sound ? "_S" : "_V");
            // `own` outlives the call, so passing its address is enough. If it is empty, the sign
            // version falls back to the speaker picture and has no tune, just the chimes.
            out.push_back({LessonLocations::fileName(base),
                           lessonMovie(sample, sound, !sound && own ? &*own : nullptr)});
        }
    }
    return out;
}

// Returns false with `error` set at the first file that fails. Lessons written before that stay in
// the folder, and the manifest is not written, so one from an earlier run may no longer match
// them.
bool writeSampleLessons(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    // The error code keeps this call from throwing and is not examined: without a usable folder,
    // the first write fails and reports it.
    std::filesystem::create_directories(folder, ec);
    std::string manifest;
    auto write = [&](const std::string& name, const std::uint8_t* data, std::size_t size) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes what is still buffered, so the stream is tested afterwards to catch a
        // failure at that point too.
        out.close();
        if (!out) {
            error = "cannot write " + (folder / name).string();
        }
        return static_cast<bool>(out);
    };
    for (const auto& lesson : sampleLessons()) {
        if (!write(lesson.fileName, lesson.bytes.data(), lesson.bytes.size())) {
            return false;
        }
        const std::string digest = sha256Hex(lesson.bytes);
        if (digest.empty()) {
            error = "no digest for " + lesson.fileName;
            return false;
        }
        // Digest, two spaces and name form a line that `sha256sum -c` can check from inside the
        // folder.
        manifest += digest + "  " + lesson.fileName + "\n";
    }
    return write("SHA256SUMS", reinterpret_cast<const std::uint8_t*>(manifest.data()),
                 manifest.size());
}

} // namespace orvid
