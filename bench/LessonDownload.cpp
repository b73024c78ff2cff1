// lesson_download URL ROOT FILE DIGEST [--idle]: what a download does, alone in a process:
// the GET through the HttpDownloader, the body streamed to the write location's temporary file
// and through the digest as it arrives, then checked and stored. Exit 0 once it is stored.
// With --idle it sets up the same and downloads nothing: the idle program's memory.
// Set beside `curl -o FILE URL && sync FILE`.
#include "lessons/IncomingLesson.h"
#include "lessons/LessonLocations.h"
#include "platform/services/CurlNetwork.h"
#include "platform/services/DeviceFileStore.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "--idle") == 0)) {
        std::fprintf(stderr, "usage: lesson_download URL ROOT FILE DIGEST [--idle]\n");
        return 2;
    }
    orvid::DeviceFileStore store(argv[2]);
    orvid::EventQueue events;
    orvid::CurlNetwork net(events);
    net.poll(0);
    if (argc == 6) {
        return 0;
    }
    auto received = std::make_shared<orvid::IncomingLesson>(
        store.openWrite(orvid::LessonLocations::writePath(store, argv[3])), std::string(argv[4]));
    bool done = false, stored = false;
    orvid::HttpDownloader::Callbacks cb;
    cb.data = [received](std::span<const std::uint8_t> piece) { return received->take(piece); };
    cb.complete = [&] {
        stored = received->store();
        done = true;
    };
    cb.failed = [&] { done = true; };
    net.get(argv[1], std::move(cb), orvid::LessonIntegrityCheck::maxFileBytes);
    orvid::EventQueue::Task task;
    while (!done) {
        net.poll(40);
        while (events.pop(task)) {
            task();
        }
    }
    return stored ? 0 : 1;
}
