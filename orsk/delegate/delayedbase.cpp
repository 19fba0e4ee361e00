#include "orsk/delegate/delayedbase.h"

namespace Orsk::Delegate {

bool CDelayedBase::Start(int milliseconds, bool oneShot) { return wxTimer::Start(milliseconds, oneShot); }

void CDelayedBase::Notify()
{
    // A one-shot timer is already stopped here; stopping again keeps a direct call in
    // the same state as a real expiry.
    if (IsOneShot())
        Stop();
    Invoke();
}

} // namespace Orsk::Delegate
