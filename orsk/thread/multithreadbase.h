#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/timer.h>

#include "orsk/thread/threadbase.h"

namespace Orsk::Thread {

class CWorkerPool;

// Runs N numbered jobs on worker threads and ends every run with exactly one report on
// the GUI thread: OnAllDone when every job succeeded, otherwise OnFinished with the status
// of the first failure or cancel. A fixed set of workers (at most maxThreads, each on a
// thread of the process's worker pool) take the jobs in index order, each the next one as
// soon as it is free, without waiting for the GUI thread; every job's result reaches the
// GUI thread as a report of its own (OnJobDone or OnJobFailed). A failed job or a cancel
// stops the run: no job starts after it, and OnFinished follows once every worker has
// ended (after a short settling delay), or after kStopWaitMs when some never do.
class CMultiThreadBase : public wxTimer {
public:
    static constexpr int kStopWaitMs = 5000;
    static constexpr int kSettleMs = 50;
    // The status of a run whose worker thread could not be started.
    static constexpr int kStartFailedStatus = -1;
    static constexpr int kMaxThreads = 128;

    // The workers run on the process's shared pool unless a test hands another.
    explicit CMultiThreadBase(CWorkerPool* pool = nullptr);
    ~CMultiThreadBase() override;

    // Prepares a run of jobCount jobs on at most maxThreads workers (0: one per processor;
    // capped at kMaxThreads). Must precede the other calls.
    void Init(int jobCount, int maxThreads = 0);
    // Makes every job and starts the workers, each with the next job: true when no start
    // failed. A run of no jobs reports OnAllDone from the event loop.
    bool StartJobs();
    // Stops the run; it ends in OnFinished(status). Ignored once the run is stopping or
    // has ended, so the first reason is the one reported.
    void Cancel(int status);

    // Stops the timer, asks running jobs to stop and waits for the workers, without reporting.
    // A runner whose jobs use its own members calls it first in its destructor, since
    // the base destructor (which does the same) runs after those members are gone. A runner
    // with work of its own beside the jobs stops that too.
    virtual void Shutdown();

    // The timer's expiry: ends a stopping run. Tests call it to fire the timer at once.
    void Notify() final;

    // True when nothing left of a run can report by itself: every worker started has
    // reported and no stop is timed. Events posted before may still wait in the queue.
    virtual bool IsIdle() const;

    int GetJobCount() const { return m_jobs; }
    // Jobs a worker has taken so far.
    int GetStartedCount() const { return m_next.load(); }
    // Jobs whose report the GUI thread has handled.
    int GetFinishedCount() const { return m_finished; }

protected:
    // The job with this index (0 to jobCount-1), made on the GUI thread before the workers
    // start; the runner keeps it until its report has been handled, and a worker runs it.
    virtual CThreadBase* CreateJob(int index) = 0;
    // A job succeeded. The runner may be deleted here (its report ran a nested event loop).
    virtual void OnJobDone(CThreadBase*) {}
    // The run's report when every job succeeded. The runner may delete itself here.
    virtual void OnAllDone() = 0;
    // A job ended with a failure code. A runner may Cancel with a status of its own;
    // otherwise the run is cancelled with the job's code. The runner may be deleted here.
    virtual void OnJobFailed(CThreadBase*) {}
    // The run's report after a failure or cancel. The runner may delete itself here.
    virtual void OnFinished(int status) = 0;

private:
    enum EState { STATE_RUNNING, STATE_STOPPING, STATE_ENDED };
    enum EEventId { EVENT_JOB_DONE = 1, EVENT_WORKER_ENDED = 2 };
    // A job's report: the run it belongs to and its index.
    struct SReport {
        int run;
        int index;
    };
    // The workers of a run still on their threads, shared with them so that the runner can
    // wait for the last one to let go of it.
    struct SWorkers {
        std::mutex mutex;
        std::condition_variable ended;
        int active = 0;
    };

    // On a pool thread: takes job after job, then reports the worker's end.
    void Work(int run, int first, const std::shared_ptr<SWorkers>& workers);
    void OnJobReport(wxThreadEvent& event);
    void OnWorkerEnded(wxThreadEvent& event);
    // On a worker thread: the index of the next job to run, or -1 when there is none or
    // the run stopped.
    int TakeJob();
    void BeginStop(int status);
    // Stops the run's jobs and waits until no worker of it is left on a thread.
    void EndWorkers();

    CWorkerPool& m_pool;
    // Where the workers post their reports: a member, not the runner itself, whose type
    // changes as its destructors run while a worker may still be posting.
    wxEvtHandler m_inbox;
    std::shared_ptr<SWorkers> m_workers = std::make_shared<SWorkers>();
    // Workers started whose end the GUI thread has not handled yet.
    int m_workersRunning = 0;
    int m_maxThreads = 1;
    std::vector<std::unique_ptr<CThreadBase>> m_jobObjects;
    int m_jobs = 0;
    // Counts runs, so that the late reports of a run that was shut down are ignored.
    int m_run = 0;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_noMoreJobs{false};
    int m_finished = 0;
    int m_status = 0;
    EState m_state = STATE_RUNNING;
    // Expires with the runner: a job's report may run a nested event loop in which the
    // runner's owner ends, and the runner with it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Orsk::Thread
