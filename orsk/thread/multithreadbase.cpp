#include "orsk/thread/multithreadbase.h"

#include <algorithm>

#include "orsk/thread/threadbase.h"
#include "orsk/thread/threadhandler.h"

namespace Orsk::Thread {

// One of the pool's workers: runs its first job, then takes job after job until there is
// none left, a job failed or the pool stopped. Each job reports to the GUI thread as soon
// as it ends.
class CMultiThreadBase::CWorker : public CThreadBase {
public:
    CWorker(CMultiThreadBase& owner, int run, int first) : m_owner(owner), m_run(run), m_first(first) {}

protected:
    int DoWork() override
    {
        // The first job was counted as started when the worker was: it runs whatever comes.
        for (int index = m_first; index >= 0; index = IsStopRequested() ? -1 : m_owner.TakeJob()) {
            const int result = m_owner.m_jobObjects[size_t(index)]->RunHere();
            if (result != 0)
                m_owner.m_noMoreJobs.store(true);
            auto* event = new wxThreadEvent(wxEVT_THREAD, EVENT_FINISHED);
            event->SetInt(result);
            event->SetPayload(SReport{m_run, index});
            wxQueueEvent(&m_owner, event);
            if (result != 0)
                break;
        }
        return 0;
    }

private:
    CMultiThreadBase& m_owner;
    int m_run;
    int m_first;
};

CMultiThreadBase::CMultiThreadBase()
{
    Bind(wxEVT_THREAD, &CMultiThreadBase::OnJobReport, this, CThreadBase::EVENT_FINISHED);
}

CMultiThreadBase::~CMultiThreadBase() { Shutdown(); }

void CMultiThreadBase::Shutdown()
{
    Stop();
    m_state = STATE_ENDED;
    m_noMoreJobs.store(true);
    for (auto& job : m_jobObjects) {
        if (job)
            job->RequestStop();
    }
    m_handler.reset();
    // The workers are gone: nobody runs a job any more, and reports still queued are
    // ignored.
    m_jobObjects.clear();
    ++m_run;
}

bool CMultiThreadBase::IsIdle() const
{
    return !IsRunning() && (!m_handler || m_handler->GetRunningCount() == 0);
}

void CMultiThreadBase::Init(int jobCount, int maxThreads)
{
    Stop();
    // Whatever an earlier run left behind goes first; its late reports are ignored.
    m_noMoreJobs.store(true);
    m_handler.reset();
    m_jobObjects.clear();
    ++m_run;
    m_jobs = jobCount;
    m_next.store(0);
    m_noMoreJobs.store(false);
    m_finished = 0;
    m_status = 0;
    m_state = STATE_RUNNING;
    m_handler = std::make_unique<CThreadHandler>(maxThreads, this);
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
    const int workers = std::min(m_jobs, m_handler->GetMaxThreads());
    for (int w = 0; w < workers && m_state == STATE_RUNNING; ++w) {
        const int first = TakeJob();
        if (first < 0)
            break;
        if (m_handler->Start(new CWorker(*this, m_run, first)) != CThreadHandler::START_OK) {
            BeginStop(kStartFailedStatus);
            return false;
        }
    }
    return true;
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
    const bool working = m_handler && m_handler->GetRunningCount() > 0;
    if (m_handler)
        m_handler->StopAll();
    // With no worker left to report, the stop is complete already.
    wxTimer::Start(working ? kStopWaitMs : kSettleMs, wxTIMER_ONE_SHOT);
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

void CMultiThreadBase::OnAllStopped()
{
    if (m_state == STATE_STOPPING)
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
