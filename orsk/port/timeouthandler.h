#pragma once

#include <wx/timer.h>

namespace Orsk::Port {

// The reply timer of a protocol client: a one-shot toolkit timer whose expiry calls
// OnTimeout on the GUI thread. A client may be deleted inside OnTimeout; nothing touches
// it after that call.
class CTimeoutHandler : public wxTimer {
public:
    CTimeoutHandler() = default;
    ~CTimeoutHandler() override;

    // Starts (or restarts) the one-shot reply timer; whether the toolkit started it.
    bool StartTimeout(int milliseconds);
    void StopTimeout();

    // The toolkit's expiry call; tests call it to fire the timer at once.
    void Notify() final;

    static constexpr int kReplyTimeoutMs = 60000;

protected:
    virtual void OnTimeout() = 0;
};

} // namespace Orsk::Port
