#pragma once

#include <wx/timer.h>

namespace Orsk::USB {

// A timer of the USB manager. A running one fires by itself; a held one (for tests) only
// keeps what it was asked, never fires by itself, and fires when Notify is called, so
// that no test depends on a real timer firing or not. GUI thread.
class CUSBTimer {
public:
    enum EMode { MODE_RUNNING, MODE_HELD };

    // Fires as a wxEVT_TIMER event of the given id to the owner.
    CUSBTimer(wxEvtHandler* owner, int id, EMode mode);

    void Start(int milliseconds, bool oneShot);
    void Stop();
    bool IsRunning() const;
    int GetInterval() const { return m_interval; }
    bool IsOneShot() const { return m_oneShot; }
    // Fires the timer now, as its expiry would; a one-shot timer is then no longer running.
    void Notify();

private:
    wxTimer m_timer;
    EMode m_mode;
    bool m_held = false;
    int m_interval = 0;
    bool m_oneShot = true;
};

} // namespace Orsk::USB
