#pragma once

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/instrctrl/instrctrlmessages.h"

namespace Tavik::Protocol::InstrCtrl {

// The instrument control protocol's endpoint, in the version its creator gives (2 or 3):
// reads each received message of version 2 or 3 and hands it to its handler. Frames of
// another version, of an unknown code, or whose fields run past the end of the frame are
// dropped. Both sides of the link derive from it.
class CInstrCtrlBase : public Port::CProtocolBase {
public:
    CInstrCtrlBase(Port::CPortBase* port, int32_t version) : CProtocolBase(port, version) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    virtual void OnMessage(CReqStrokeEnable& message) = 0;
    virtual void OnMessage(CQryGetNoteParamMap& message) = 0;
    virtual void OnMessage(CReqSetNoteParamMap& message) = 0;
    virtual void OnMessage(CQryGetNoteParam& message) = 0;
    virtual void OnMessage(CReqSetNoteParam& message) = 0;
    virtual void OnMessage(CQryGetInstrParam& message) = 0;
    virtual void OnMessage(CReqSetInstrParam& message) = 0;
    virtual void OnMessage(CQryGetInstr& message) = 0;
    virtual void OnMessage(CReqSetInstr& message) = 0;
    virtual void OnMessage(CAckStrokeEnable& message) = 0;
    virtual void OnMessage(CRpyGetNoteParamMap& message) = 0;
    virtual void OnMessage(CAckSetNoteParamMap& message) = 0;
    virtual void OnMessage(CRpyGetNoteParam& message) = 0;
    virtual void OnMessage(CAckSetNoteParam& message) = 0;
    virtual void OnMessage(CRpyGetInstrParam& message) = 0;
    virtual void OnMessage(CAckSetInstrParam& message) = 0;
    virtual void OnMessage(CRpyGetInstr& message) = 0;
    virtual void OnMessage(CAckSetInstr& message) = 0;
    virtual void OnMessage(CStroke& message) = 0;
};

} // namespace Tavik::Protocol::InstrCtrl
