#include "orsk/port/timeouthandler.h"

#include <algorithm>

namespace Orsk::Port {

CTimeoutHandler::CTimeoutHandler() : m_clock(*this) {}

CTimeoutHandler::~CTimeoutHandler()
{
    m_clock.Stop();
    Stop();
}

bool CTimeoutHandler::StartTimeout(int milliseconds)
{
    m_interval = milliseconds;
    m_deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    m_running = true;
    // A clock that goes off no later than the new deadline is started again from there.
    if (m_clock.IsRunning() && m_clockDeadline <= m_deadline)
        return true;
    m_running = RunClockUntil(m_deadline);
    return m_running;
}

void CTimeoutHandler::StopTimeout() { m_running = false; }

bool CTimeoutHandler::RunClockUntil(Clock::time_point deadline)
{
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    m_clockDeadline = deadline;
    return m_clock.Start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(rest.count(), 1)),
                         wxTIMER_ONE_SHOT);
}

void CTimeoutHandler::OnClock()
{
    if (!m_running)
        return;
    if (Clock::now() < m_deadline) {
        m_running = RunClockUntil(m_deadline);
        return;
    }
    Notify();
}

void CTimeoutHandler::Notify()
{
    // A direct call (as the tests make) leaves the same state as a real expiry.
    m_running = false;
    Stop();
    OnTimeout();
}

} // namespace Orsk::Port
