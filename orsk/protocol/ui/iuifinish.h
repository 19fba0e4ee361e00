#pragma once

namespace Tavik::Protocol::UI {
struct SDisplayEntry;
}

namespace Orsk::Protocol::UI {

// Told how each request of the display client with a reply ended: exactly once per request
// that the client accepted. The listener may delete the client inside the call.
class IUIFinish {
public:
    enum EResult {
        RESULT_OK = 0,
        RESULT_REFUSED = 1,     // the instrument answered with a status other than 0
        RESULT_TIMEOUT = 2,     // no answer within the reply time; the client has failed
        RESULT_PORT_ERROR = 3,  // the port failed while the answer was awaited; the client has failed
    };

    virtual void OnBeginFinished(int result) = 0;
    virtual void OnEndFinished(int result) = 0;
    // With RESULT_OK the instrument's displays (count 0 to 8); otherwise count is 0.
    virtual void OnInfoFinished(int result, unsigned count, const Tavik::Protocol::UI::SDisplayEntry* entries) = 0;
    virtual ~IUIFinish() = default;
};

} // namespace Orsk::Protocol::UI
