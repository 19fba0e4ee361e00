#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <wx/string.h>

#include "orsk/soundlibrary/stask.h"

namespace Orsk::SoundLibrary {

// The sound library's worker: a thread that runs queued tasks (the list update, downloads)
// one after the other in the order queued. Its lock guards the queue and the running task;
// a caller that looks at them and acts on what it saw holds it through Hold, so that the
// worker takes no task in between. It is taken before the download list's.
class CTaskWorker {
public:
    // Set: the running download stops and the idle worker skips a round. Queueing a task
    // clears it.
    static std::atomic<bool> s_cancel;

    // interrupt wakes a running task so that it sees a stop at once.
    explicit CTaskWorker(std::function<void()> interrupt);
    // Stops the worker; lets go of a thread that stopped its own worker, which then ends
    // by itself.
    ~CTaskWorker();
    CTaskWorker(const CTaskWorker&) = delete;
    CTaskWorker& operator=(const CTaskWorker&) = delete;

    void Start();
    // Appends a task and clears the cancel request. Tasks queued after Stop never run.
    void Queue(const STask& task);
    // Ends the worker: waiting tasks are dropped unreported, a running download stops at
    // its next block. Called on the worker itself, it does not wait for the worker.
    void Stop();
    // Whether the worker was started and not stopped; a running task ends early otherwise.
    bool IsRunning() const { return m_running; }
    // Whether Stop was called on the worker's own thread, which still runs.
    bool StoppedItself() const { return m_thread.joinable(); }

    // The lock, held until the result goes.
    std::unique_lock<std::recursive_mutex> Hold() const;
    // Removes the waiting tasks and hands them over.
    std::deque<STask> TakeWaiting();

    // Tasks queued since the worker last found the queue empty (the running one included).
    int GetBatchCount() const;
    // Tasks waiting; the running one does not count.
    std::size_t GetQueuedTaskCount() const;
    // Whether the worker runs a task now.
    bool IsBusy() const;
    // Whether a task queued now starts a batch: the worker has taken none since the queue
    // was last found empty, or nothing waits or runs.
    bool IsBatchStarting() const;
    // The running task's URL and size; empty and 0 when none runs.
    wxString GetRunningUrl() const;
    int GetRunningSize() const;
    // Whether a waiting task downloads url (the running one does not count).
    bool IsQueued(const wxString& url) const;

private:
    void Main();

    std::function<void()> m_interrupt;
    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_wake;
    std::uint64_t m_wakeSignal = 0;  // grows at every queueing and at Stop
    std::deque<STask> m_tasks;
    STask m_current;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    int m_batchCount = 0;
    bool m_batchStarted = false;
};

} // namespace Orsk::SoundLibrary
