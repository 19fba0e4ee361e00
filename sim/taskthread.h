#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Sim {

// One thread that runs posted tasks in order: the virtual USB link's I/O thread. Posting
// wakes the thread only when it sleeps.
class CTaskThread {
public:
    CTaskThread();
    // Runs what is queued, then ends the thread.
    ~CTaskThread();

    void Post(std::function<void()> task);
    // Returns once every task posted before has run. Must not be called on the thread.
    void Drain();
    bool IsCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_sleeping = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace Sim
