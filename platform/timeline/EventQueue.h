#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace orvid {

/// Events posted to the loop's one thread. Services post their results here; the loop runs
/// them one after another on a later turn. post() may be called from any thread.
class EventQueue {
public:
    using Task = std::function<void()>;

    void post(Task task) {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }

    /// Takes the oldest task, if any (loop thread).
    bool pop(Task& out) {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty()) {
            return false;
        }
        out = std::move(m_tasks.front());
        m_tasks.pop_front();
        return true;
    }

    [[nodiscard]] bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_tasks.empty();
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Task> m_tasks;
};

} // namespace orvid
