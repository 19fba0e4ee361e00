#pragma once

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/midix/midixmessages.h"

namespace Tavik::Protocol::MIDIX {

// The MIDI extension protocol's endpoint: reads each received message of version 0 and
// hands it to its handler. Frames of another version, of an unknown code, or whose fields
// run past the end of the frame are dropped. Both sides of the link derive from it.
class CMIDIXBase : public Port::CProtocolBase {
public:
    explicit CMIDIXBase(Port::CPortBase* port) : CProtocolBase(port, kProtocolVersion) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    virtual void OnMessage(CReqNoteOff& message) = 0;
    virtual void OnMessage(CReqNoteOn& message) = 0;
    virtual void OnMessage(CReqUpstreamEnable& message) = 0;
    virtual void OnMessage(CAckNoteOff& message) = 0;
    virtual void OnMessage(CAckNoteOn& message) = 0;
    virtual void OnMessage(CAckUpstreamEnable& message) = 0;
    virtual void OnMessage(CNoteOn& message) = 0;
    virtual void OnMessage(CNoteOff& message) = 0;
};

} // namespace Tavik::Protocol::MIDIX
