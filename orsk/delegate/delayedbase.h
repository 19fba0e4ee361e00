#pragma once

#include <wx/timer.h>

namespace Orsk::Delegate {

// A call made once, later, on the GUI thread, from a one-shot timer. Starting it again
// before it fires postpones the call. The call may delete this object.
class CDelayedBase : public wxTimer {
public:
    // Arms (or re-arms) the timer; one-shot unless asked otherwise.
    bool Start(int milliseconds = -1, bool oneShot = wxTIMER_ONE_SHOT) override;

    // The timer's expiry; tests call it to make the call at once.
    void Notify() final;

protected:
    virtual void Invoke() = 0;
};

} // namespace Orsk::Delegate
