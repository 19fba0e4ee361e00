#pragma once

#include <chrono>

#include <wx/timer.h>

namespace Orsk::Port {

// The reply timer of a protocol client: a one-shot timer whose expiry calls OnTimeout on
// the GUI thread. A client may be deleted inside OnTimeout; nothing touches it after that
// call.
//
// A client restarts the timer with every request and stops it with every reply, tens of
// thousands of times while a large partition is listed, and the toolkit's timers are
// costly to restart. So the period ends at a deadline kept here, and a toolkit timer (the
// clock) runs on across restarts and stops: going off before the deadline it is started
// again for the rest, and going off after a stop it does nothing.
class CTimeoutHandler : public wxTimer {
public:
    CTimeoutHandler();
    ~CTimeoutHandler() override;

    // Starts (or restarts) the one-shot reply timer; whether the toolkit runs it.
    bool StartTimeout(int milliseconds);
    void StopTimeout();
    // Whether the reply timer runs, and the period it was last started with.
    bool IsRunning() const { return m_running; }
    int GetInterval() const { return m_interval; }

    // The expiry; tests call it to fire the timer at once.
    void Notify() final;

    static constexpr int kReplyTimeoutMs = 60000;

protected:
    virtual void OnTimeout() = 0;

private:
    using Clock = std::chrono::steady_clock;

    class CClock : public wxTimer {
    public:
        explicit CClock(CTimeoutHandler& handler) : m_handler(handler) {}
        void Notify() override { m_handler.OnClock(); }

    private:
        CTimeoutHandler& m_handler;
    };

    bool RunClockUntil(Clock::time_point deadline);
    void OnClock();

    CClock m_clock;
    bool m_running = false;
    int m_interval = 0;
    Clock::time_point m_deadline;
    Clock::time_point m_clockDeadline;
};

} // namespace Orsk::Port
