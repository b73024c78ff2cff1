#include "tools/lessonserver/SampleLessons.h"

#include "lessons/LessonCatalogue.h"
#include "lessons/LessonLocations.h"
#include "platform/swf/SwfWriter.h"

#include <cmath>
#include <fstream>
#include <openssl/evp.h>

namespace orvid {

namespace {

using Bytes = std::vector<std::uint8_t>;
using swf::ShapeBuilder;
using swf::SwfWriter;

struct Part {
    const char* heading;
    const char* text;
};

struct Sample {
    const char* stem;
    std::uint32_t colour; // the category's colour of the screens
    std::vector<Part> parts;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> table = {
        {"brief",
         0x34495E,
         {{"Welcome", "Orvid teaches about five kinds of disability: Deaf, Blind, Autism, "
                      "Paralysis and Retardation."},
          {"Lessons", "Every lesson comes as a sound version and a sign version. Tap a lesson "
                      "to download it, then tap again to open it."},
          {"Presentations", "Item cards play short sound and sign presentations of everyday "
                            "things."}}},
        {"Deaf_L01",
         0x1B7FA6,
         {{"Hearing loss", "Hearing loss ranges from mild to profound. Many deaf people use "
                           "sign language."},
          {"Signing", "A sign language has its own grammar: the face and the hands carry the "
                      "meaning together."},
          {"Talking together", "Face the person, speak clearly and let them see your lips."},
          {"Summary", "Ask how someone prefers to communicate, and take your time."}}},
        {"Blind_L01",
         0x6A4C9C,
         {{"Finding the way", "Blind and partially sighted people find their way with a cane, "
                              "a guide dog or what they remember of a place."},
          {"Guiding", "Offer your arm and walk half a step ahead. Say where steps and doors "
                      "are."},
          {"Reading", "Braille is read with the fingertips: six dots make each letter."},
          {"Summary", "Say who you are when you meet someone, and say when you leave."}}},
        {"Autism_L01",
         0xD9771E,
         {{"Routines", "Many autistic people find comfort in routines and clear plans."},
          {"Senses", "Noise, light and touch can feel much stronger. Quiet places help."},
          {"Clear words", "Say what you mean plainly: not everyone reads hints or faces."},
          {"Summary", "Every autistic person is different: ask, and listen."}}},
    };
    return table;
}

constexpr int kFramesPerPart = 48; // two seconds at the application's 24 frames a second
constexpr int kStep = 6;           // the picture moves every six frames
constexpr double kWidth = 560, kHeight = 420;

constexpr std::int32_t tw(double px) {
    return static_cast<std::int32_t>(px * 20);
}

swf::Rgba rgb(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c), 255};
}

swf::Matrix at(double x, double y, double scale = 1) {
    swf::Matrix m;
    m.a = m.d = scale;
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
        const double a = i * 3.141592653589793 / 4, mid = a - 3.141592653589793 / 8;
        const double cr = r / std::cos(3.141592653589793 / 8);
        b.curveTo(static_cast<std::int32_t>(cr * std::cos(mid)),
                  static_cast<std::int32_t>(cr * std::sin(mid)),
                  static_cast<std::int32_t>(r * std::cos(a)),
                  static_cast<std::int32_t>(r * std::sin(a)));
    }
    return b.shape();
}

/// A raised hand for the sign versions: a palm and four fingers, about the origin.
swf::Shape hand(swf::Rgba colour) {
    ShapeBuilder b;
    b.use(b.fill(ShapeBuilder::solid(colour)));
    b.rect(tw(-36), tw(-10), tw(72), tw(70));
    for (int i = 0; i < 4; ++i) {
        b.rect(tw(-36 + i * 19), tw(-62), tw(15), tw(52));
    }
    b.rect(tw(36), tw(8), tw(30), tw(14)); // the thumb
    return b.shape();
}

/// The device fonts that the texts name (no outlines: the player draws them in its own).
enum : std::uint16_t { Regular = 5, Bold };

swf::EditText text(std::uint16_t font, double x, double y, double w, double h, double sizePx,
                   swf::Rgba colour, std::string content, bool wrap) {
    swf::EditText t;
    t.fontId = font;
    t.bounds = {tw(x), tw(x + w), tw(y), tw(y + h)};
    t.height = static_cast<std::uint16_t>(tw(sizePx));
    t.color = colour;
    t.initialText = std::move(content);
    t.wordWrap = t.multiline = wrap;
    t.readOnly = t.noSelect = true;
    return t;
}

Bytes movie(const Sample& sample, bool withSound) {
    enum : std::uint16_t { Card = 1, Title, Picture, DotOff = 7, DotOn, Headings = 10, Texts = 30 };
    enum : std::uint16_t { CardDepth = 1, TitleDepth, HeadingDepth, TextDepth, PictureDepth };
    constexpr std::uint16_t kDotDepth = 10;
    constexpr std::uint16_t kSounds = 50;
    const swf::Rgba colour = rgb(sample.colour);
    const std::string base = std::string(sample.stem) + (withSound ? "_S" : "_V");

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
    w.defineShape(Picture, withSound ? circle(46, colour) : hand(colour));
    w.defineShape(DotOff, circle(6, rgb(0xC8D0DA)));
    w.defineShape(DotOn, circle(6, colour));
    w.place(CardDepth, Card).place(TitleDepth, Title);

    const auto parts = static_cast<std::uint16_t>(sample.parts.size());
    for (std::uint16_t p = 0; p < parts; ++p) {
        const Part& part = sample.parts[p];
        w.defineEditText(Headings + p,
                         text(Bold, 36, 80, kWidth - 72, 36, 24, colour, part.heading, false));
        w.defineEditText(Texts + p,
                         text(Regular, 36, 128, 300, 240, 18, rgb(0x2C3E50), part.text, true));
        w.label(part.heading);
        if (p > 0) {
            w.remove(HeadingDepth).remove(TextDepth);
        }
        w.place(HeadingDepth, Headings + p).place(TextDepth, Texts + p);
        for (std::uint16_t d = 0; d < parts; ++d) {
            const auto depth = static_cast<std::uint16_t>(kDotDepth + d);
            if (p > 0) {
                w.remove(depth);
            }
            w.place(depth, d == p ? DotOn : DotOff, at(kWidth / 2 + (d - parts / 2.0) * 22, 386));
        }
        if (withSound) {
            // A short, gentle tone that rises from part to part.
            const auto sound = static_cast<std::uint16_t>(kSounds + p);
            w.defineSound(sound, SwfWriter::tone(8820, 52 - 8 * p), 22050).startSound(sound);
        }
        // The picture sways on its place beside the text.
        for (int step = 0; step < kFramesPerPart / kStep; ++step) {
            const double phase = (p * 8 + step) * 3.141592653589793 / 4;
            const swf::Matrix m = at(440 + 14 * std::sin(phase), 240 - 10 * std::cos(phase),
                                     1.0 + 0.08 * std::sin(2 * phase));
            if (p == 0 && step == 0) {
                w.place(PictureDepth, Picture, m);
            } else {
                swf::DisplayOp move;
                move.kind = swf::DisplayOpKind::Modify;
                move.depth = PictureDepth;
                move.matrix = m;
                w.display(move);
            }
            w.showFrame(kStep);
        }
    }
    return w.bytes(swf::SwfForm::Zlib);
}

/// The digest as `sha256sum` writes it. (The sample lessons are made without the
/// application's settings, which their own manifest becomes part of.)
std::string sha256Hex(const Bytes& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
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

std::vector<SampleLesson> sampleLessons() {
    std::vector<SampleLesson> out;
    for (const auto& sample : samples()) {
        for (const bool sound : {true, false}) {
            const std::string base = std::string(sample.stem) + (sound ? "_S" : "_V");
            out.push_back({LessonLocations::fileName(base), movie(sample, sound)});
        }
    }
    return out;
}

bool writeSampleLessons(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string manifest;
    auto write = [&](const std::string& name, const std::uint8_t* data, std::size_t size) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
        manifest += digest + "  " + lesson.fileName + "\n";
    }
    return write("SHA256SUMS", reinterpret_cast<const std::uint8_t*>(manifest.data()),
                 manifest.size());
}

} // namespace orvid
