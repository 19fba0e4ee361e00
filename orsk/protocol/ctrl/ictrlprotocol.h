#pragma once

namespace Orsk::Protocol::Ctrl {

// Told when the protocol query ends. The listener may delete the control client inside
// the call.
class ICtrlProtocol {
public:
    enum EResult { QUERY_COMPLETED = 0, QUERY_TIMEOUT = 1 };

    // QUERY_COMPLETED: the client's stored reply holds the list; QUERY_TIMEOUT: no reply
    // came in time.
    virtual void OnProtocolQueryCompleted(int result) = 0;
    virtual ~ICtrlProtocol() = default;
};

} // namespace Orsk::Protocol::Ctrl
