#pragma once

namespace Tavik::Protocol::UI {
struct SDisplayEntry;
}

namespace Orsk::UIManager {

// The answers to the display requests, on the GUI thread. Every begin, end and info request
// that was sent is answered exactly once (an end sent by Shutdown excepted), with status 0
// when the instrument took it and 1 when it refused it, did not answer in time or the link
// failed.
class ICallback {
public:
    enum EStatus : int {
        STATUS_OK = 0,
        STATUS_FAILED = 1,
        STATUS_UNKNOWN = 4,
    };

    // With STATUS_OK the instrument's displays (count 0 to 8).
    virtual void OnInfoDone(EStatus status, unsigned count, const Tavik::Protocol::UI::SDisplayEntry* entries) = 0;
    virtual void OnBeginDone(EStatus status) = 0;
    virtual void OnEndDone(EStatus status) = 0;
    virtual ~ICallback() = default;
};

} // namespace Orsk::UIManager
