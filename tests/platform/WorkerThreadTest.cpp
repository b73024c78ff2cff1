#include "platform/services/WorkerThread.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace orvid {
namespace {

TEST(WorkerThreadTest, RunsTasksInOrderOffTheCallingThread) {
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

} // namespace
} // namespace orvid
