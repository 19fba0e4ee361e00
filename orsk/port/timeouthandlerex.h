#pragma once

#include "orsk/port/timeouthandler.h"

namespace Orsk::Port {

// Adds a second, independent one-shot timer (the file-transfer client paces its erase
// status polls with it), whose expiry calls OnSecondTimer on the GUI thread.
class CTimeoutHandlerEx : public CTimeoutHandler {
public:
    CTimeoutHandlerEx();
    ~CTimeoutHandlerEx() override;

    // Starts the second timer unless it runs already: false when it was running, else
    // whether the toolkit started it.
    bool StartSecondTimer(int milliseconds);
    void StopSecondTimer();
    bool IsSecondTimerRunning() const { return m_second.IsRunning(); }
    // The second timer's expiry; tests call it to fire the timer at once.
    void FireSecondTimer();

    static constexpr int kPollIntervalMs = 750;

protected:
    virtual void OnSecondTimer() = 0;

private:
    void OnSecondTimerEvent(wxTimerEvent& event);

    wxTimer m_second;
};

} // namespace Orsk::Port
