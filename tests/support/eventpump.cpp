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

// The limit is read off the steady clock: the toolkit's stopwatch follows the wall clock,
// which a machine's time service may step by minutes, and a step forward ended waits at once.
bool PumpUntil(const std::function<bool()>& condition, int limitMs)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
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
