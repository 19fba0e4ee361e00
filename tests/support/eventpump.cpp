#include "tests/support/eventpump.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

namespace Sorvel::Test {

namespace {

// The tests run a console application; wxTheApp would claim it is a GUI one.
wxAppConsole* App() { return wxAppConsole::GetInstance(); }

void DispatchOnce(int timeoutMs)
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->DispatchTimeout(timeoutMs);
    if (wxAppConsole* app = App())
        app->ProcessPendingEvents();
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

void Drain()
{
    do
        DispatchOnce(0);
    while (App() && App()->HasPendingEvents());
}

} // namespace Sorvel::Test
