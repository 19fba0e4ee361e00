#pragma once

namespace Orsk::Protocol::MIDIX {

class CMIDIXEvent;

// Told how each upstream-enable request ended, and of every note and the disconnection.
// The listener may delete the client inside either call.
class IMIDIX {
public:
    enum EStatus {
        STATUS_OK = 0,
        STATUS_TIMEOUT = -1,  // no acknowledgement within the reply time
        // any other value: the instrument's own nonzero status
    };

    // Exactly once per request.
    virtual void OnUpstreamEnabled(int status) = 0;
    virtual void OnMIDIXEvent(CMIDIXEvent& event) = 0;
    virtual ~IMIDIX() = default;
};

} // namespace Orsk::Protocol::MIDIX
