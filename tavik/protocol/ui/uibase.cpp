/*
 * Turns the code of a received display frame into a message type: Dispatch picks the case, and
 * HandleMessage gets that type with this endpoint and the stream.
 */
#include "tavik/protocol/ui/uibase.h"

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::UI {

void CUIBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    // This comes before the switch because the codes are those of one version only; another
    // version's frame leaves here unread.
    if (header.protocolVersion != kProtocolVersion)
        return;
    switch (header.messageCode) {
    case CODE_REQ_BEGIN: HandleMessage<CReqBegin>(*this, stream); break;
    case CODE_ACK_BEGIN: HandleMessage<CAckBegin>(*this, stream); break;
    case CODE_REQ_END: HandleMessage<CReqEnd>(*this, stream); break;
    case CODE_ACK_END: HandleMessage<CAckEnd>(*this, stream); break;
    case CODE_QRY_INFO: HandleMessage<CQryInfo>(*this, stream); break;
    case CODE_RPY_INFO: HandleMessage<CRpyInfo>(*this, stream); break;
    case CODE_REQ_TEXT: HandleMessage<CReqText>(*this, stream); break;
    case CODE_REQ_PROGRESS: HandleMessage<CReqProgress>(*this, stream); break;
    default: break;
    }
}

} // namespace Tavik::Protocol::UI
