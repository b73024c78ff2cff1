// Writes the fuzzer's seed movies into the folder given on the command line.
#include "platform/swf/SwfWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using orvid::swf::SwfForm;
using orvid::swf::SwfWriter;

namespace {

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
    };
    int n = 0;
    for (const auto& [name, writer] : movies) {
        for (SwfForm form : {SwfForm::Plain, SwfForm::Zlib, SwfForm::Lzma}) {
            const auto bytes = writer.bytes(form);
            std::ofstream out(std::string(argv[1]) + "/" + name + "-" + std::to_string(n++) +
                                  ".swf",
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                return 1;
            }
        }
    }
    return 0;
}
