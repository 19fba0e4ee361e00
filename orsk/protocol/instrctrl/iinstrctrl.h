#pragma once

#include <wx/string.h>

namespace Orsk::Protocol::InstrCtrl {

class CStrokeEvent;

// Told how each stroke-enable request ended, and of every stroke. The listener may delete
// the client inside either call.
class IInstrCtrl {
public:
    enum EResult {
        RESULT_SUCCESS = 0,
        RESULT_PORT_ERROR = 1,
        RESULT_TIMEOUT = 8,
        // any other code: the instrument's own nonzero status
    };

    // Exactly once per request; also for a port error while the link is down.
    virtual void OnInstrCtrlResult(int code, const wxString& text) = 0;
    virtual void OnStroke(CStrokeEvent& event) = 0;
    virtual ~IInstrCtrl() = default;
};

} // namespace Orsk::Protocol::InstrCtrl
