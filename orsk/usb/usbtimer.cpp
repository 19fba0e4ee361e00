/*
 * Wraps a toolkit timer so that a held one records start and stop without arming it.
 */
#include "orsk/usb/usbtimer.h"

namespace Orsk::USB {

CUSBTimer::CUSBTimer(wxEvtHandler* owner, int id, EMode mode) : m_timer(owner, id), m_mode(mode) {}

void CUSBTimer::Start(int milliseconds, bool oneShot)
{
    m_interval = milliseconds;
    m_oneShot = oneShot;
    if (m_mode == MODE_HELD)
        m_held = true;
    else
        m_timer.Start(milliseconds, oneShot);
}

void CUSBTimer::Stop()
{
    m_held = false;
    m_timer.Stop();
}

bool CUSBTimer::IsRunning() const { return m_mode == MODE_HELD ? m_held : m_timer.IsRunning(); }

void CUSBTimer::Notify()
{
    // Stopped before the event goes out, so a handler that starts the timer again keeps it
    // running.
    if (m_oneShot)
        Stop();
    m_timer.Notify();
}

} // namespace Orsk::USB
