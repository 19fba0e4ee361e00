/*
 * Turns the code of a received frame into a message type: Dispatch picks the case, and
 * HandleMessage gets that type with this endpoint and the stream.
 */
#include "tavik/protocol/midix/midixbase.h"

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::MIDIX {

void CMIDIXBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    // A code has its meaning only within one version, so the version is compared before the code
    // is looked at.
    if (header.protocolVersion != kProtocolVersion)
        return;
    switch (header.messageCode) {
    case CODE_REQ_UPSTREAM_ENABLE: HandleMessage<CReqUpstreamEnable>(*this, stream); break;
    case CODE_ACK_UPSTREAM_ENABLE: HandleMessage<CAckUpstreamEnable>(*this, stream); break;
    case CODE_NOTE_ON: HandleMessage<CNoteOn>(*this, stream); break;
    case CODE_REQ_NOTE_ON: HandleMessage<CReqNoteOn>(*this, stream); break;
    case CODE_ACK_NOTE_ON: HandleMessage<CAckNoteOn>(*this, stream); break;
    case CODE_NOTE_OFF: HandleMessage<CNoteOff>(*this, stream); break;
    case CODE_REQ_NOTE_OFF: HandleMessage<CReqNoteOff>(*this, stream); break;
    case CODE_ACK_NOTE_OFF: HandleMessage<CAckNoteOff>(*this, stream); break;
    default: break;
    }
}

} // namespace Tavik::Protocol::MIDIX
