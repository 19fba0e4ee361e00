#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "sim/statusfaults.h"
#include "tavik/protocol/instrctrl/instrctrlbase.h"

namespace Sim {

// The instrument's side of the instrument control protocol (version 2 or 3): it keeps the
// instrument selected by name and the instrument and note parameters it is given, and
// reports strokes while the computer has asked for them.
class CInstrCtrlServer : public Tavik::Protocol::InstrCtrl::CInstrCtrlBase {
public:
    CInstrCtrlServer(Tavik::Port::CPortBase* port, int32_t version, uint32_t maxMessageSize);
    ~CInstrCtrlServer() override;

    // The next request of the code is answered with the status and has no effect.
    void AnswerStatus(int32_t code, uint8_t status) { m_statusFaults.Add(code, status); }
    bool IsStrokeReportOn() const { return m_strokes; }
    // A stroke played on the instrument; sent only while reporting is on (whether it was).
    bool PlayStroke(const Tavik::Protocol::InstrCtrl::CStroke& stroke);
    // A CStroke of this endpoint, to fill and pass to PlayStroke.
    Tavik::Protocol::InstrCtrl::CStroke MakeStroke() { return Tavik::Protocol::InstrCtrl::CStroke(this); }

    void OnMessage(Tavik::Protocol::InstrCtrl::CReqStrokeEnable& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetNoteParamMap& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetNoteParamMap& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetNoteParam& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetNoteParam& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetInstrParam& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetInstrParam& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CQryGetInstr& request) override;
    void OnMessage(Tavik::Protocol::InstrCtrl::CReqSetInstr& request) override;
    // Replies and strokes come from an instrument, never to it.
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckStrokeEnable&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetNoteParamMap&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetNoteParamMap&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetNoteParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetNoteParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetInstrParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetInstrParam&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CRpyGetInstr&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CAckSetInstr&) override {}
    void OnMessage(Tavik::Protocol::InstrCtrl::CStroke&) override {}

private:
    // The status to answer for a request of the code: an injected one, else success.
    uint8_t Status(int32_t code);

    std::vector<uint8_t> m_transmit;
    CStatusFaults m_statusFaults;
    bool m_strokes = false;
    std::string m_instrument;
    std::map<uint8_t, uint32_t> m_instrumentParams;
    std::map<uint8_t, Tavik::Protocol::InstrCtrl::SNoteMap> m_noteParams;
};

} // namespace Sim
