#include "tavik/protocol/ctrl/ctrlbase.h"

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::Ctrl {

template <class M>
void CCtrlBase::Handle(CBitStreamI& stream)
{
    M message(this);
    if (ReadMessage(message, stream))
        OnMessage(message);
}

void CCtrlBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    if (header.protocolVersion != kProtocolVersion)
        return;
    switch (header.messageCode) {
    case CODE_QRY_VERSION: Handle<CQryVersion>(stream); break;
    case CODE_RPY_VERSION: Handle<CRpyVersion>(stream); break;
    case CODE_QRY_PROTOCOL: Handle<CQryProtocol>(stream); break;
    case CODE_RPY_PROTOCOL: Handle<CRpyProtocol>(stream); break;
    case CODE_REQ_REBOOT: Handle<CReqReboot>(stream); break;
    case CODE_REQ_BOOT: Handle<CReqBoot>(stream); break;
    case CODE_QRY_VERSION_SPEC: Handle<CQryVersionSpec>(stream); break;
    case CODE_RPY_VERSION_SPEC: Handle<CRpyVersionSpec>(stream); break;
    case CODE_REQ_SET_SERIAL: Handle<CReqSetSerial>(stream); break;
    case CODE_ACK_SET_SERIAL: Handle<CAckSetSerial>(stream); break;
    default: break;
    }
}

} // namespace Tavik::Protocol::Ctrl
