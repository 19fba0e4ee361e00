#pragma once

#include <array>
#include <vector>

#include <wx/string.h>

#include "orsk/port/timeouthandler.h"
#include "orsk/protocol/ui/iuifinish.h"
#include "tavik/protocol/ui/uibase.h"

namespace Orsk::Protocol::UI {

// Puts words and a progress value on the instrument's display. One request with a reply
// (begin, end, info) at a time; text and progress need a known display and expect no
// reply. A request that ends without its answer (time-out, port error) or an end or info
// request the instrument refuses leaves the client failed: it refuses everything until it
// is replaced on the next connection.
class CUIProtocol : public Tavik::Protocol::UI::CUIBase, public Port::CTimeoutHandler {
public:
    enum ESendResult {
        SEND_OK = 0,
        SEND_BUSY = 2,        // a request is outstanding, or the client has failed
        SEND_NO_DISPLAY = 3,  // no display is known yet (no info reply with an entry)
    };

    CUIProtocol(Tavik::Port::CPortBase* port, IUIFinish* listener);
    ~CUIProtocol() override;

    ESendResult SendBegin();
    ESendResult SendEnd();
    ESendResult QueryInfo();
    // The percent's low 8 bits.
    ESendResult SendProgress(int percent);
    // At most the first 33 characters, in ISO-8859-1.
    ESendResult SendText(const wxString& text);

    void OnPortError(const Tavik::Port::SPortError& error) override;

    void OnMessage(Tavik::Protocol::UI::CReqProgress&) override {}
    void OnMessage(Tavik::Protocol::UI::CReqText&) override {}
    void OnMessage(Tavik::Protocol::UI::CQryInfo&) override {}
    void OnMessage(Tavik::Protocol::UI::CReqEnd&) override {}
    void OnMessage(Tavik::Protocol::UI::CReqBegin&) override {}
    void OnMessage(Tavik::Protocol::UI::CRpyInfo& reply) override;
    void OnMessage(Tavik::Protocol::UI::CAckEnd& ack) override;
    void OnMessage(Tavik::Protocol::UI::CAckBegin& ack) override;

    static constexpr size_t kTransmitBufferSize = 4096;

protected:
    void OnTimeout() override;

private:
    enum EState {
        STATE_IDLE = 1,
        STATE_AWAIT_INFO = 2,
        STATE_AWAIT_BEGIN = 3,
        STATE_AWAIT_END = 4,
        STATE_FAILED = 5,
    };

    ESendResult Request(Tavik::Port::CMsgBase& message, EState awaiting);
    ESendResult Show(Tavik::Port::CMsgBase& message);
    ESendResult CanShow() const;
    void Abandon(IUIFinish::EResult result);
    void Report(EState answered, IUIFinish::EResult result);

    std::vector<uint8_t> m_transmit;
    IUIFinish* m_listener;
    EState m_state = STATE_IDLE;
    uint32_t m_entryCount = 0;
    std::array<Tavik::Protocol::UI::SDisplayEntry, Tavik::Protocol::UI::CRpyInfo::kMaxEntries> m_entries{};
};

} // namespace Orsk::Protocol::UI
