#pragma once

#include <memory>

#include <wx/timer.h>

#include "orsk/thread/ithreadhandler.h"

namespace Orsk::Thread {

class CThreadHandler;

// Runs N numbered jobs on a thread pool, starting each as a slot frees up, and ends
// every run with exactly one report on the GUI thread: OnAllDone when every job
// succeeded, otherwise OnFinished with the status of the first failure or cancel. A
// failed job or a cancel stops the pool; OnFinished then follows once every worker has
// reported (after a short settling delay), or after kStopWaitMs when some never do.
class CMultiThreadBase : public wxTimer, public IThreadHandler {
public:
    static constexpr int kStopWaitMs = 5000;
    static constexpr int kSettleMs = 50;
    // The status of a run whose worker thread could not be started.
    static constexpr int kStartFailedStatus = -1;

    CMultiThreadBase();
    ~CMultiThreadBase() override;

    // Prepares a run of jobCount jobs on a pool of maxThreads (0: one per processor).
    // Must precede the other calls.
    void Init(int jobCount, int maxThreads = 0);
    // Starts as many jobs as the pool takes: true when no start failed. A run of no jobs
    // reports OnAllDone from the event loop.
    bool StartJobs();
    // Starts one job: true when one was started.
    bool StartNext();
    // Stops the run; it ends in OnFinished(status). Ignored once the run is stopping or
    // has ended, so the first reason is the one reported.
    void Cancel(int status);

    // Stops the timer, asks running jobs to stop and waits for them, without reporting.
    // A runner whose jobs use its own members calls it first in its destructor, since
    // the base destructor (which does the same) runs after those members are gone.
    void Shutdown();

    // The timer's expiry: ends a stopping run. Tests call it to fire the timer at once.
    void Notify() final;

    // True when nothing left of a run can report by itself: every worker started has
    // reported and no stop is timed. Events posted before may still wait in the queue.
    bool IsIdle() const;

    int GetJobCount() const { return m_jobs; }
    int GetStartedCount() const { return m_started; }
    int GetFinishedCount() const { return m_finished; }

protected:
    // The job with this index (0 to jobCount-1); the pool takes ownership.
    virtual CThreadBase* CreateJob(int index) = 0;
    virtual void OnJobDone(CThreadBase*) {}
    // The run's report when every job succeeded. The runner may delete itself here.
    virtual void OnAllDone() = 0;
    // A job ended with a failure code. A runner may Cancel with a status of its own;
    // otherwise the run is cancelled with the job's code.
    virtual void OnJobFailed(CThreadBase*) {}
    // The run's report after a failure or cancel. The runner may delete itself here.
    virtual void OnFinished(int status) = 0;

private:
    enum EState { STATE_RUNNING, STATE_STOPPING, STATE_ENDED };

    void OnThreadFinished(int result, CThreadBase* thread) final;
    void OnAllStopped() final;
    // Starts job m_started; false (and the run stopping) when that failed.
    bool StartOne();
    void BeginStop(int status);

    std::unique_ptr<CThreadHandler> m_handler;
    int m_jobs = 0;
    int m_started = 0;
    int m_finished = 0;
    int m_status = 0;
    EState m_state = STATE_RUNNING;
};

} // namespace Orsk::Thread
