#include "tools/lessonserver/SampleLessons.h"

#include "lessons/LessonLocations.h"
#include "platform/swf/SwfWriter.h"

#include <fstream>
#include <openssl/evp.h>

namespace orvid {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
    const char* stem;
    std::uint32_t colour; // the category's colour of the screens
    std::vector<const char*> parts;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> table = {
        {"brief", 0x34495E, {"Welcome", "Five kinds of disability", "How to use the lessons"}},
        {"Deaf_L01", 0x1B7FA6, {"Lesson 1", "Hearing loss", "Signing", "Summary"}},
        {"Blind_L01", 0x6A4C9C, {"Lesson 1", "Seeing with the hands", "Guiding", "Summary"}},
        {"Autism_L01", 0xD9771E, {"Lesson 1", "Routines", "Calm places", "Summary"}},
    };
    return table;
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

constexpr int kFramesPerPart = 48; // two seconds at the application's 24 frames a second

Bytes movie(const Sample& sample, bool withSound) {
    swf::SwfWriter w;
    w.stage(560, 420).frameRate(24).background(sample.colour);
    std::uint16_t id = 1;
    for (const char* part : sample.parts) {
        w.label(part);
        if (withSound) {
            // A short, gentle tone that rises from part to part.
            w.defineSound(id, swf::SwfWriter::tone(8820, 60 - 8 * id), 22050);
            w.startSound(id);
            ++id;
        }
        w.showFrame(kFramesPerPart);
    }
    return w.bytes(swf::SwfForm::Zlib);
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
