#include "orsk/thread/multithreadbase.h"

#include <algorithm>

#include "orsk/thread/pool/workerpool.h"
#include "orsk/thread/threadbase.h"

namespace Orsk::Thread {

CMultiThreadBase::CMultiThreadBase(CWorkerPool* pool) : m_pool(pool ? *pool : CWorkerPool::Shared())
{
    m_inbox.Bind(wxEVT_THREAD, &CMultiThreadBase::OnJobReport, this, EVENT_JOB_DONE);
    m_inbox.Bind(wxEVT_THREAD, &CMultiThreadBase::OnWorkerEnded, this, EVENT_WORKER_ENDED);
}

CMultiThreadBase::~CMultiThreadBase() { Shutdown(); }

void CMultiThreadBase::Shutdown()
{
    Stop();
    m_state = STATE_ENDED;
    EndWorkers();
}

void CMultiThreadBase::EndWorkers()
{
    m_noMoreJobs.store(true);
    for (auto& job : m_jobObjects) {
        if (job)
            job->RequestStop();
    }
    {
        std::unique_lock lock(m_workers->mutex);
        m_workers->ended.wait(lock, [this] { return m_workers->active == 0; });
    }
    // Nobody runs a job any more, and reports still queued are ignored.
    m_workersRunning = 0;
    m_jobObjects.clear();
    ++m_run;
}

bool CMultiThreadBase::IsIdle() const { return !IsRunning() && m_workersRunning == 0; }

void CMultiThreadBase::Init(int jobCount, int maxThreads)
{
    Stop();
    // Whatever an earlier run left behind goes first; its late reports are ignored.
    EndWorkers();
    m_jobs = jobCount;
    m_next.store(0);
    m_noMoreJobs.store(false);
    m_finished = 0;
    m_status = 0;
    m_state = STATE_RUNNING;
    if (maxThreads <= 0)
        maxThreads = std::max(1, wxThread::GetCPUCount());
    m_maxThreads = std::min(maxThreads, kMaxThreads);
}

int CMultiThreadBase::TakeJob()
{
    int index = m_next.load();
    do {
        if (index >= m_jobs || m_noMoreJobs.load())
            return -1;
    } while (!m_next.compare_exchange_weak(index, index + 1));
    return index;
}

bool CMultiThreadBase::StartJobs()
{
    // No job will ever report, so the run reports itself, later as a job would.
    if (m_jobs == 0 && m_state == STATE_RUNNING)
        CallAfter([this] {
            if (m_state != STATE_RUNNING)
                return;
            m_state = STATE_ENDED;
            OnAllDone();
        });
    if (m_state != STATE_RUNNING || !m_jobObjects.empty())
        return true;
    m_jobObjects.reserve(size_t(m_jobs));
    for (int i = 0; i < m_jobs; ++i) {
        m_jobObjects.emplace_back(CreateJob(i));
        if (!m_jobObjects.back()) {
            BeginStop(kStartFailedStatus);
            return false;
        }
    }
    const int workers = std::min(m_jobs, m_maxThreads);
    for (int w = 0; w < workers && m_state == STATE_RUNNING; ++w) {
        const int first = TakeJob();
        if (first < 0)
            break;
        {
            std::lock_guard lock(m_workers->mutex);
            ++m_workers->active;
        }
        ++m_workersRunning;
        if (!m_pool.Run([this, run = m_run, first, workers = m_workers] { Work(run, first, workers); })) {
            {
                std::lock_guard lock(m_workers->mutex);
                --m_workers->active;
            }
            --m_workersRunning;
            BeginStop(kStartFailedStatus);
            return false;
        }
    }
    return true;
}

void CMultiThreadBase::Work(int run, int first, const std::shared_ptr<SWorkers>& workers)
{
    // The first job was counted as started when the worker was: it runs whatever comes.
    for (int index = first; index >= 0; index = TakeJob()) {
        const int result = m_jobObjects[size_t(index)]->RunHere();
        if (result != 0)
            m_noMoreJobs.store(true);
        auto* event = new wxThreadEvent(wxEVT_THREAD, EVENT_JOB_DONE);
        event->SetInt(result);
        event->SetPayload(SReport{run, index});
        wxQueueEvent(&m_inbox, event);
        if (result != 0)
            break;
    }
    auto* ended = new wxThreadEvent(wxEVT_THREAD, EVENT_WORKER_ENDED);
    ended->SetInt(run);
    wxQueueEvent(&m_inbox, ended);
    // The last touch of the runner: it may be gone as soon as the count is down.
    std::lock_guard lock(workers->mutex);
    if (--workers->active == 0)
        workers->ended.notify_all();
}

void CMultiThreadBase::Cancel(int status)
{
    if (m_state == STATE_RUNNING)
        BeginStop(status);
}

void CMultiThreadBase::BeginStop(int status)
{
    m_status = status;
    m_state = STATE_STOPPING;
    m_noMoreJobs.store(true);
    for (auto& job : m_jobObjects) {
        if (job)
            job->RequestStop();
    }
    // With no worker left to report, the stop is complete already.
    wxTimer::Start(m_workersRunning > 0 ? kStopWaitMs : kSettleMs, wxTIMER_ONE_SHOT);
}

void CMultiThreadBase::OnJobReport(wxThreadEvent& event)
{
    const auto report = event.GetPayload<SReport>();
    if (report.run != m_run)
        return;
    const auto index = size_t(report.index);
    const int result = event.GetInt();
    // The job object lives until its report has been handled.
    std::unique_ptr<CThreadBase> job =
        index < m_jobObjects.size() ? std::move(m_jobObjects[index]) : std::unique_ptr<CThreadBase>();
    ++m_finished;
    // A job that outlived the run: the runner may have released its data.
    if (m_state == STATE_ENDED || !job)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    if (result != 0) {
        OnJobFailed(job.get());
        if (!alive.expired())
            Cancel(result);
        return;
    }
    OnJobDone(job.get());
    if (alive.expired())
        return;
    // A failed job or a cancel decides the report: the run ends through OnFinished.
    if (m_state != STATE_RUNNING || m_finished < m_jobs)
        return;
    m_state = STATE_ENDED;
    job.reset();
    OnAllDone();
}

void CMultiThreadBase::OnWorkerEnded(wxThreadEvent& event)
{
    if (event.GetInt() != m_run)
        return;
    // The last worker of a stopping run: the run ends after a short settling delay.
    if (--m_workersRunning == 0 && m_state == STATE_STOPPING)
        wxTimer::Start(kSettleMs, wxTIMER_ONE_SHOT);
}

void CMultiThreadBase::Notify()
{
    if (m_state != STATE_STOPPING)
        return;
    Stop();
    m_state = STATE_ENDED;
    OnFinished(m_status);
}

} // namespace Orsk::Thread
