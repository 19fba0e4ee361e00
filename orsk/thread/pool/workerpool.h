#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Orsk::Thread {

// The process's worker threads, kept between runs. Starting a thread is dear where the
// first touch of a fresh stack page and the wake-up of an idle processor cost a
// millisecond or more: a whole-file encode on four threads lasts little longer than that.
// A task goes to a waiting thread, or to a new one when none waits, so tasks given at once
// run at once; threads are never ended before the process ends.
class CWorkerPool {
public:
    // The pool every job runner shares.
    static CWorkerPool& Shared();

    CWorkerPool() = default;
    // Waits for the tasks still running and ends every thread.
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Starts threads until count of them are there and waits until each has warmed up, so
    // that the first runs find them waiting and ready. False when the system refused a
    // thread.
    bool Reserve(int count);
    // Starts threads until count of them are there and returns at once: they warm up on
    // their own time, and a task given meanwhile waits for one of them rather than start
    // another. For a program's start, which has better things to do than wait for them.
    // False when the system refused a thread.
    bool Prestart(int count);
    // Runs the task on a thread of the pool, at once. False (and the task is dropped) when
    // no thread was waiting and none could be started. Any thread may call it.
    bool Run(std::function<void()> task);

    int GetThreadCount() const;

private:
    // Starts a thread with the lock held, warmed up first if asked; false when the system
    // refused it.
    bool StartThread(bool warm);
    // Starts warmed threads, with the lock held, until count of them are there.
    bool StartWarmThreads(int count);
    void Serve();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_warmed;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    // Threads not running a task, counted from their start.
    int m_idle = 0;
    // Threads ready to take a task.
    int m_warm = 0;
    bool m_ending = false;
};

} // namespace Orsk::Thread
