// lesson_read_check ROOT DEVICE_PATH DIGEST: what a tap does with a stored lesson, alone in a
// process: read the file at its look-up path through the device store and run the integrity
// check on those bytes. Exit 0 when it passes. Set beside `openssl dgst -sha256 FILE`.
#include "lessons/LessonIntegrityCheck.h"
#include "platform/services/DeviceFileStore.h"
#include "platform/services/FileReadStream.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lesson_read_check ROOT DEVICE_PATH DIGEST\n");
        return 2;
    }
    orvid::DeviceFileStore store(argv[1]);
    orvid::FileReadStream stream(&store);
    orvid::SharedBytes bytes;
    const bool passes = stream.readAll(argv[2], bytes, orvid::LessonIntegrityCheck::maxFileBytes) &&
                        orvid::LessonIntegrityCheck::passes(bytes, std::string(argv[3]));
    return passes ? 0 : 1;
}
