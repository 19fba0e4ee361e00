#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>

namespace Orsk::ProtocolManager {

// Keeps what the session lets go of as its instrument goes (its file manager, the notifier)
// while a call may have a box up: a notification of the file layer being handed on, or a
// question the session or its file manager puts to the user. A box that is up may hear the
// instrument go, and the calls below it go on once it is answered. What is kept is deleted
// from the event loop after the last such call has returned, so that the file layer's own
// call below it has returned as well. GUI thread only.
class CKeepAlive {
public:
    // One call that may bring up a box; while any stands, Release keeps what it is given.
    class CCall {
    public:
        explicit CCall(CKeepAlive& keepAlive);
        ~CCall();
        CCall(const CCall&) = delete;
        CCall& operator=(const CCall&) = delete;

    private:
        CKeepAlive& m_keepAlive;
    };

    CKeepAlive() = default;
    CKeepAlive(const CKeepAlive&) = delete;
    CKeepAlive& operator=(const CKeepAlive&) = delete;

    // Deletes the object at once while no call stands, else keeps it as above.
    void Release(std::shared_ptr<void> object);
    // Deletes what Release kept, unless a call stands again. The owner calls it as it ends,
    // before what the kept objects still use (the port) goes: the window may close before
    // the event loop has deleted them.
    void DeleteKept();

private:
    int m_calls = 0;
    std::vector<std::shared_ptr<void>> m_kept;
    wxEvtHandler m_deferred;
};

} // namespace Orsk::ProtocolManager
