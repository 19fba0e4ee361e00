/*
 * Runs queued tasks one at a time on a single thread. Queue and Stop change the state under
 * m_mutex, raise m_wakeSignal and notify; Main takes the front task under the same lock, publishes
 * it as m_current for the query methods and runs it with the lock released.
 */
#include "orsk/soundlibrary/taskworker.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Orsk::SoundLibrary {

std::atomic<bool> CTaskWorker::s_cancel{false};

namespace {

// How long an idle worker waits before it looks at the queue again (queueing wakes it).
constexpr std::chrono::seconds kIdleWait(1);

} // namespace

CTaskWorker::CTaskWorker(std::function<void()> interrupt) : m_interrupt(std::move(interrupt)) {}

CTaskWorker::~CTaskWorker()
{
    Stop();
    // Still joinable only when Stop ran on the worker itself; destroying a joinable std::thread
    // would end the program.
    if (m_thread.joinable())
        m_thread.detach();
}

void CTaskWorker::Start()
{
    // Set before the thread exists, or Main could see false and return at once. A previous thread
    // must have been joined, as assigning over a joinable one terminates the program.
    m_running = true;
    m_thread = std::thread([this] { Main(); });
}

void CTaskWorker::Queue(const STask& task)
{
    {
        std::lock_guard lock(m_mutex);
        s_cancel = false;
        if (m_tasks.empty())
            m_batchStarted = true;
        m_tasks.push_back(task);
        ++m_batchCount;
        ++m_wakeSignal;
    }
    m_wake.notify_all();
}

// The flags are set before m_interrupt, so a task it wakes finds the stop already in place.
// Another thread must not call this while it keeps the lock from Hold: the worker needs that lock
// to finish, and the join would never return.
void CTaskWorker::Stop()
{
    m_running = false;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
        ++m_wakeSignal;
    }
    m_wake.notify_all();
    s_cancel = true;
    m_interrupt();
    // A worker cannot wait for itself: it ends once the task that called this returns.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

std::unique_lock<std::recursive_mutex> CTaskWorker::Hold() const
{
    return std::unique_lock(m_mutex);
}

std::deque<STask> CTaskWorker::TakeWaiting()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_tasks, {});
}

int CTaskWorker::GetBatchCount() const
{
    std::lock_guard lock(m_mutex);
    return m_batchCount;
}

std::size_t CTaskWorker::GetQueuedTaskCount() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

bool CTaskWorker::IsBusy() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_current.m_run);
}

bool CTaskWorker::IsBatchStarting() const
{
    std::lock_guard lock(m_mutex);
    // A running list update has no URL and so counts as nothing running here.
    return m_batchStarted || (m_tasks.empty() && m_current.m_url.empty());
}

wxString CTaskWorker::GetRunningUrl() const
{
    std::lock_guard lock(m_mutex);
    return m_current.m_url;
}

int CTaskWorker::GetRunningSize() const
{
    std::lock_guard lock(m_mutex);
    return m_current.m_size;
}

bool CTaskWorker::IsQueued(const wxString& url) const
{
    std::lock_guard lock(m_mutex);
    return !url.empty() && std::any_of(m_tasks.begin(), m_tasks.end(),
                                       [&](const STask& task) { return task.m_url == url; });
}

void CTaskWorker::Main()
{
    while (m_running) {
        STask task;
        {
            std::unique_lock lock(m_mutex);
            // Read under the lock, so a Queue or Stop that comes later changes the number and ends
            // the wait; spurious wakeups do not.
            const std::uint64_t signal = m_wakeSignal;
            const auto woken = [&] { return m_wakeSignal != signal; };
            if (s_cancel) {
                s_cancel = false;
                m_wake.wait_for(lock, kIdleWait, woken);
                continue;
            }
            if (m_tasks.empty()) {
                // Reset only once the queue is found empty: three tasks queued together count as 3
                // until the last has ended.
                m_batchCount = 0;
                m_wake.wait_for(lock, kIdleWait, woken);
                continue;
            }
            m_batchStarted = false;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // A copy, so the getters can read m_current under the lock while the local task runs
            // without it.
            m_current = task;
        }
        if (task.m_run)
            task.m_run();
        std::lock_guard lock(m_mutex);
        m_current = STask();
    }
}

} // namespace Orsk::SoundLibrary
