#pragma once

#include <array>
#include <cstdint>

#include <wx/string.h>

#include "orsk/port/timeouthandler.h"
#include "tavik/protocol/instrctrl/instrctrlbase.h"

namespace Orsk::Protocol::InstrCtrl {

class IInstrCtrl;

// Switches the instrument's stroke reporting on or off and hands each stroke on. Each
// stroke-enable request ends exactly once for the listener: in its acknowledgement, a
// port error or the reply time-out.
class CInstrCtrl : public Tavik::Protocol::InstrCtrl::CInstrCtrlBase, public Port::CTimeoutHandler {
public:
    // version: 2 or 3, as the instrument lists the protocol.
    CInstrCtrl(Tavik::Port::CPortBase* port, int32_t version, IInstrCtrl* listener);
    ~CInstrCtrl() override;

    // Sent in any state; the caller sends the next only once this one has ended.
    void SendStrokeEnable(bool enable);

    void OnConnected() override;
    void OnDisconnected() override;
    void OnPortError(const Tavik::Port::SPortError& error) override;

    void OnMessage(Tavik::Protocol::InstrCtrl::CReqStrokeEnable&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetNoteParamMap&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetNoteParamMap&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetNoteParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetNoteParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetInstrParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetInstrParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetInstr&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetInstr&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckStrokeEnable& ack) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetNoteParamMap&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetNoteParamMap&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetNoteParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetNoteParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetInstrParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetInstrParam& ack) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetInstr&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetInstr&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CStroke& stroke) override;

    static constexpr size_t kTransmitBufferSize = 128;

protected:
    void OnTimeout() override;

private:
    enum EState {
        STATE_IDLE = 0,
        STATE_NOT_CONNECTED = 1,
        STATE_UNANSWERED = 2,  // the last request ended without its acknowledgement
        STATE_AWAIT_STROKE_ACK = 18,
    };

    void Finish(int code, const wxString& text);

    EState m_state = STATE_NOT_CONNECTED;
    bool m_pending = false;  // a stroke-enable request has not ended yet
    IInstrCtrl* m_listener;
    std::array<uint8_t, kTransmitBufferSize> m_transmit{};
};

} // namespace Orsk::Protocol::InstrCtrl
