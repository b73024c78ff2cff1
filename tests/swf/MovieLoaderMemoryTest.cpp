// Reading a movie that runs out of memory on the worker: the loader stays empty and the
// program goes on. Memory runs out for real: this program's allocation functions refuse
// large blocks on a thread that asked for it.
#include "platform/services/MovieLoader.h"
#include "platform/services/WorkerThread.h"
#include "platform/swf/SwfWriter.h"
#include "tests/support/TestStage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

thread_local bool t_refuseLargeBlocks = false;
constexpr std::size_t kLargeBlock = 64u << 10;

void* allocate(std::size_t size) {
    if (t_refuseLargeBlocks && size >= kLargeBlock) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace orvid {
namespace {

using swf::SwfWriter;

TEST(MovieLoaderMemoryTest, AReadThatRunsOutOfMemoryLeavesTheLoaderEmptyAndTheNextLoadWorks) {
    WorkerThread worker;
    test::TestStage ts(worker);
    auto root = make<TimelineClip>(1);
    ts.stage.setRoot(root);
    auto loader = make<MovieLoader>();
    root->addChild(loader);

    // Two seconds of sound and many labels: the reader needs blocks far above the limit.
    SwfWriter big;
    big.defineSound(1, SwfWriter::tone(88200)).startSound(1);
    for (int i = 0; i < 5000; ++i) {
        big.label("f" + std::to_string(i)).showFrame();
    }
    worker.run([] { t_refuseLargeBlocks = true; });
    loader->loadBytes(big.bytes());
    worker.drain();
    worker.run([] { t_refuseLargeBlocks = false; });
    worker.drain();
    ts.stage.runPosted();
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_FALSE(loader->loading());
    EXPECT_TRUE(ts.platform.mixer.started().empty());

    loader->loadBytes(SwfWriter().showFrame(3).bytes());
    worker.drain();
    ts.stage.runPosted();
    ASSERT_NE(loader->content(), nullptr);
    EXPECT_EQ(loader->content()->totalFrames(), 3);
}

} // namespace
} // namespace orvid
