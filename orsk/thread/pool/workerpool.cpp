#include "orsk/thread/pool/workerpool.h"

#include <cstdlib>
#include <system_error>

namespace Orsk::Thread {

namespace {

constexpr size_t kWarmStackBytes = 128 * 1024;
constexpr size_t kPageBytes = 4096;

// Touches the top of the thread's stack, so that its pages are in place before a task runs.
[[gnu::noinline]] void TouchStack()
{
    volatile char block[kWarmStackBytes];
    for (size_t i = 0; i < sizeof(block); i += kPageBytes)
        block[i] = 0;
}

// Does on a new thread, ahead of its tasks, what its first task would otherwise pay for:
// the thread's own heap arena and its stack's first pages.
void WarmUp()
{
    void* first = std::malloc(kPageBytes);
    static_cast<volatile char*>(first)[0] = 0;
    std::free(first);
    TouchStack();
}

} // namespace

CWorkerPool& CWorkerPool::Shared()
{
    static CWorkerPool pool;
    return pool;
}

CWorkerPool::~CWorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool CWorkerPool::Reserve(int count)
{
    std::unique_lock lock(m_mutex);
    if (!StartWarmThreads(count))
        return false;
    m_warmed.wait(lock, [this] { return m_warm == int(m_threads.size()); });
    return true;
}

bool CWorkerPool::Prestart(int count)
{
    std::lock_guard lock(m_mutex);
    return StartWarmThreads(count);
}

bool CWorkerPool::StartWarmThreads(int count)
{
    while (int(m_threads.size()) < count) {
        if (!StartThread(true))
            return false;
    }
    return true;
}

bool CWorkerPool::Run(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // Every idle thread may already be promised to a task given before.
        if (int(m_tasks.size()) > m_idle && !StartThread(false)) {
            m_tasks.pop_back();
            return false;
        }
    }
    m_wake.notify_one();
    return true;
}

int CWorkerPool::GetThreadCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_threads.size());
}

bool CWorkerPool::StartThread(bool warm)
{
    try {
        m_threads.emplace_back([this, warm] {
            if (warm)
                WarmUp();
            Serve();
        });
        ++m_idle;
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void CWorkerPool::Serve()
{
    std::unique_lock lock(m_mutex);
    ++m_warm;
    m_warmed.notify_all();
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
        if (m_tasks.empty())
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        --m_idle;
        lock.unlock();
        task();
        // The task's captures go before the thread counts as idle again.
        task = nullptr;
        lock.lock();
        ++m_idle;
    }
}

} // namespace Orsk::Thread
