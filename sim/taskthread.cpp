/*
 * Runs posted tasks one after another on its own thread. The queue and both flags are shared under
 * m_lock, while tasks run outside it, so a task may post others.
 */
#include "sim/taskthread.h"

#include <future>

namespace Sim {

CTaskThread::CTaskThread() : m_thread([this] { Run(); }) {}

CTaskThread::~CTaskThread()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CTaskThread::Post(std::function<void()> task)
{
    bool sleeping = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_tasks.push_back(std::move(task));
        // Read under the lock: a thread that is not asleep looks at the queue again before it
        // waits, so no wake is lost.
        sleeping = m_sleeping;
    }
    if (sleeping)
        m_wake.notify_one();
}

void CTaskThread::Drain()
{
    std::promise<void> done;
    Post([&done] { done.set_value(); });
    done.get_future().wait();
}

void CTaskThread::Run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_sleeping = true;
            m_wake.wait(hold, [this] { return m_stop || !m_tasks.empty(); });
            m_sleeping = false;
            // An empty queue after the wait means stop was set; tasks still queued run first.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace Sim
