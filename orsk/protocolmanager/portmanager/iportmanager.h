#pragma once

#include <wx/string.h>

namespace Orsk::ProtocolManager {

// What a port manager reports to the session that owns it, on the GUI thread.
class IPortManager {
public:
    // The session's answers to ReleaseDevice.
    enum ERelease : int {
        RELEASE_STARTED = 0,  // the session ends, or has ended
        RELEASE_REFUSED = 1,  // an operation runs
    };

    // An instrument was opened and asked for its protocols: the session reads the port
    // manager's device description and port now. A failed query arrives here too, with an
    // empty protocol table.
    virtual void OnConnected() = 0;
    // The instrument went away.
    virtual void OnDisconnected() = 0;
    // The activity field of the status bar.
    virtual void SetStatusText(const wxString& text) = 0;
    // A modal message box with a warning icon.
    virtual void ShowMessage(const wxString& text, const wxString& title) = 0;
    // Ends the current session so that the user can take another instrument; the session's
    // answer to the request to quit.
    virtual ERelease ReleaseDevice() = 0;
    virtual ~IPortManager() = default;
};

} // namespace Orsk::ProtocolManager
