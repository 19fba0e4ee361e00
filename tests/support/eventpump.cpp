#include "tests/support/eventpump.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

namespace Sorvel::Test {

namespace {

void DispatchOnce(int timeoutMs)
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->DispatchTimeout(timeoutMs);
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

} // namespace

bool PumpUntil(const std::function<bool()>& condition, int limitMs)
{
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > limitMs)
            return false;
        DispatchOnce(5);
    }
    return true;
}

void PumpPending() { DispatchOnce(0); }

} // namespace Sorvel::Test
