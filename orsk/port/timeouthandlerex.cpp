/*
 * Runs a one-shot timer beside the inherited reply timer, delivering its expiry as a wxEVT_TIMER
 * event that ends in OnSecondTimer.
 */
#include "orsk/port/timeouthandlerex.h"

namespace Orsk::Port {

CTimeoutHandlerEx::CTimeoutHandlerEx() : m_second(this)
{
    Bind(wxEVT_TIMER, &CTimeoutHandlerEx::OnSecondTimerEvent, this);
}

CTimeoutHandlerEx::~CTimeoutHandlerEx() { m_second.Stop(); }

bool CTimeoutHandlerEx::StartSecondTimer(int milliseconds)
{
    if (m_second.IsRunning())
        return false;
    return m_second.Start(milliseconds, wxTIMER_ONE_SHOT);
}

void CTimeoutHandlerEx::StopSecondTimer()
{
    if (m_second.IsRunning())
        m_second.Stop();
}

void CTimeoutHandlerEx::FireSecondTimer()
{
    // Without the stop, the pending expiry would call OnSecondTimer a second time.
    StopSecondTimer();
    OnSecondTimer();
}

void CTimeoutHandlerEx::OnSecondTimerEvent(wxTimerEvent&) { OnSecondTimer(); }

} // namespace Orsk::Port
