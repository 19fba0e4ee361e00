#include "orsk/port/timeouthandler.h"

namespace Orsk::Port {

CTimeoutHandler::~CTimeoutHandler() { Stop(); }

bool CTimeoutHandler::StartTimeout(int milliseconds) { return Start(milliseconds, wxTIMER_ONE_SHOT); }

void CTimeoutHandler::StopTimeout()
{
    if (IsRunning())
        Stop();
}

void CTimeoutHandler::Notify()
{
    // A one-shot timer is already stopped here; stopping again keeps a direct call (as the
    // tests make) in the same state as a real expiry.
    Stop();
    OnTimeout();
}

} // namespace Orsk::Port
