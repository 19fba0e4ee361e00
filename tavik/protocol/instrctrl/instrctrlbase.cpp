/*
 * Routes a received frame of the instrument control protocol. The version in the parsed header
 * decides whether the frame is looked at, and its message code selects the message type that
 * HandleMessage is instantiated with, for this endpoint and the stream.
 */
#include "tavik/protocol/instrctrl/instrctrlbase.h"

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::InstrCtrl {

void CInstrCtrlBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    // Tested before the code, since codes and layouts are known only for the supported versions;
    // the fields of a refused frame stay unread.
    if (!IsVersionSupported(header.protocolVersion))
        return;
    switch (header.messageCode) {
    // The static type of *this is CInstrCtrlBase, whose OnMessage overloads are pure virtual, so
    // the override of the deriving side runs. A new message needs a case here and an overload
    // there, which both sides must then implement.
    case CODE_REQ_SET_INSTR: HandleMessage<CReqSetInstr>(*this, stream); break;
    case CODE_ACK_SET_INSTR: HandleMessage<CAckSetInstr>(*this, stream); break;
    case CODE_QRY_GET_INSTR: HandleMessage<CQryGetInstr>(*this, stream); break;
    case CODE_RPY_GET_INSTR: HandleMessage<CRpyGetInstr>(*this, stream); break;
    case CODE_REQ_SET_INSTR_PARAM: HandleMessage<CReqSetInstrParam>(*this, stream); break;
    case CODE_ACK_SET_INSTR_PARAM: HandleMessage<CAckSetInstrParam>(*this, stream); break;
    case CODE_QRY_GET_INSTR_PARAM: HandleMessage<CQryGetInstrParam>(*this, stream); break;
    case CODE_RPY_GET_INSTR_PARAM: HandleMessage<CRpyGetInstrParam>(*this, stream); break;
    case CODE_REQ_SET_NOTE_PARAM: HandleMessage<CReqSetNoteParam>(*this, stream); break;
    case CODE_ACK_SET_NOTE_PARAM: HandleMessage<CAckSetNoteParam>(*this, stream); break;
    case CODE_QRY_GET_NOTE_PARAM: HandleMessage<CQryGetNoteParam>(*this, stream); break;
    case CODE_RPY_GET_NOTE_PARAM: HandleMessage<CRpyGetNoteParam>(*this, stream); break;
    case CODE_REQ_SET_NOTE_PARAM_MAP: HandleMessage<CReqSetNoteParamMap>(*this, stream); break;
    case CODE_ACK_SET_NOTE_PARAM_MAP: HandleMessage<CAckSetNoteParamMap>(*this, stream); break;
    case CODE_QRY_GET_NOTE_PARAM_MAP: HandleMessage<CQryGetNoteParamMap>(*this, stream); break;
    case CODE_RPY_GET_NOTE_PARAM_MAP: HandleMessage<CRpyGetNoteParamMap>(*this, stream); break;
    case CODE_REQ_STROKE_ENABLE: HandleMessage<CReqStrokeEnable>(*this, stream); break;
    case CODE_ACK_STROKE_ENABLE: HandleMessage<CAckStrokeEnable>(*this, stream); break;
    case CODE_STROKE: HandleMessage<CStroke>(*this, stream); break;
    default: break;
    }
}

} // namespace Tavik::Protocol::InstrCtrl
