#include "tests/support/eventpump.h"

#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>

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
    // The limit runs on the steady clock: the wall clock steps when the machine's time is set,
    // forward by tens of seconds after the machine was paused, which ended a wait at once, or
    // backward, which would make it endless.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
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
