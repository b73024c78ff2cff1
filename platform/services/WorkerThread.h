#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvid {

/// Runs slow work (reading a movie) on one thread of its own, one task after another, so that
/// the loop goes on meanwhile. Tasks hand their results back by posting them to the loop's
/// queue. A task that throws ends there and the next one runs. Destroying the worker finishes
/// the task that runs, drops those that wait, and joins.
class WorkerThread {
public:
    using Task = std::function<void()>;

    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Queues a task (any thread).
    void run(Task task);
    /// Blocks until every task queued so far has finished (for tests and shutdown).
    void drain();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace orvid
