/*
 * Turns a received control frame into a typed message and a handler call. The port's Receive calls
 * Dispatch with the stream standing at the first field; the code picks the class, and
 * HandleMessage builds the message, reads it and calls the matching OnMessage.
 */
#include "tavik/protocol/ctrl/ctrlbase.h"

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::Ctrl {

void CCtrlBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    // Compared with the constant, not GetVersion: SetVersion changes the version that is written,
    // not the one accepted here.
    if (header.protocolVersion != kProtocolVersion)
        return;
    // A handler may delete this endpoint, so no member may be touched after the switch.
    switch (header.messageCode) {
    case CODE_QRY_VERSION: HandleMessage<CQryVersion>(*this, stream); break;
    case CODE_RPY_VERSION: HandleMessage<CRpyVersion>(*this, stream); break;
    case CODE_QRY_PROTOCOL: HandleMessage<CQryProtocol>(*this, stream); break;
    case CODE_RPY_PROTOCOL: HandleMessage<CRpyProtocol>(*this, stream); break;
    case CODE_REQ_REBOOT: HandleMessage<CReqReboot>(*this, stream); break;
    case CODE_REQ_BOOT: HandleMessage<CReqBoot>(*this, stream); break;
    case CODE_QRY_VERSION_SPEC: HandleMessage<CQryVersionSpec>(*this, stream); break;
    case CODE_RPY_VERSION_SPEC: HandleMessage<CRpyVersionSpec>(*this, stream); break;
    case CODE_REQ_SET_SERIAL: HandleMessage<CReqSetSerial>(*this, stream); break;
    case CODE_ACK_SET_SERIAL: HandleMessage<CAckSetSerial>(*this, stream); break;
    default: break;
    }
}

} // namespace Tavik::Protocol::Ctrl
