/*
 * Queues small tasks on a real worker thread, waits for them with drain(), then checks their
 * order, their thread and that a throwing task does not end the worker.
 */
#include "platform/services/WorkerThread.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvid {
namespace {

TEST(WorkerThreadTest, RunsTasksInOrderOffTheCallingThread) {
    // Neither vector has a lock: they are read only after drain() or the worker's end, and both
    // are declared before it so that they outlive its tasks.
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        WorkerThread worker;
        for (int i = 0; i < 5; ++i) {
            worker.run([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
        worker.drain();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
        worker.drain(); // nothing queued: returns at once
    }
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(WorkerThreadTest, ATaskThatThrowsEndsThereAndTheNextOneRuns) {
    WorkerThread worker;
    std::vector<int> ran;
    worker.run([] { throw std::bad_alloc(); });
    worker.run([&] { ran.push_back(1); });
    worker.run([] { throw std::runtime_error("broken"); });
    worker.run([&] { ran.push_back(2); });
    worker.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace orvid
