#include "orsk/thread/multithreadbase.h"

#include "orsk/thread/threadbase.h"
#include "orsk/thread/threadhandler.h"

namespace Orsk::Thread {

CMultiThreadBase::CMultiThreadBase() = default;

CMultiThreadBase::~CMultiThreadBase() { Shutdown(); }

void CMultiThreadBase::Shutdown()
{
    Stop();
    m_state = STATE_ENDED;
    m_handler.reset();
}

bool CMultiThreadBase::IsIdle() const
{
    return !IsRunning() && (!m_handler || m_handler->GetRunningCount() == 0);
}

void CMultiThreadBase::Init(int jobCount, int maxThreads)
{
    Stop();
    m_jobs = jobCount;
    m_started = 0;
    m_finished = 0;
    m_status = 0;
    m_state = STATE_RUNNING;
    m_handler = std::make_unique<CThreadHandler>(maxThreads, this);
}

bool CMultiThreadBase::StartOne()
{
    CThreadBase* job = CreateJob(m_started);
    if (!job || m_handler->Start(job) != CThreadHandler::START_OK) {
        BeginStop(kStartFailedStatus);
        return false;
    }
    ++m_started;
    return true;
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
    while (m_state == STATE_RUNNING && m_started < m_jobs && m_handler->CanStart())
        if (!StartOne())
            return false;
    return true;
}

bool CMultiThreadBase::StartNext()
{
    if (m_state != STATE_RUNNING || m_started >= m_jobs || !m_handler->CanStart())
        return false;
    return StartOne();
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
    const bool working = m_handler && m_handler->GetRunningCount() > 0;
    if (m_handler)
        m_handler->StopAll();
    // With no worker left to report, the stop is complete already.
    wxTimer::Start(working ? kStopWaitMs : kSettleMs, wxTIMER_ONE_SHOT);
}

void CMultiThreadBase::OnThreadFinished(int result, CThreadBase* thread)
{
    ++m_finished;
    // A worker that outlived the run: the runner may have released its job data.
    if (m_state == STATE_ENDED)
        return;
    if (result != 0) {
        OnJobFailed(thread);
        Cancel(result);
        return;
    }
    OnJobDone(thread);
    // A failed job or a cancel decides the report: the run ends through OnFinished.
    if (m_state != STATE_RUNNING)
        return;
    if (m_finished < m_jobs) {
        StartNext();
        return;
    }
    m_state = STATE_ENDED;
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
