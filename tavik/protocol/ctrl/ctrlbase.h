#pragma once

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/ctrl/ctrlmessages.h"

namespace Tavik::Protocol::Ctrl {

// The control protocol's endpoint: reads each received message of version 0 and hands it
// to its handler. Frames of another version, of an unknown code, or whose fields run past
// the end of the frame are dropped.
class CCtrlBase : public Port::CProtocolBase {
public:
    explicit CCtrlBase(Port::CPortBase* port) : CProtocolBase(port, kProtocolVersion) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    virtual void OnMessage(CReqSetSerial& message) = 0;
    virtual void OnMessage(CQryVersionSpec& message) = 0;
    virtual void OnMessage(CReqBoot& message) = 0;
    virtual void OnMessage(CReqReboot& message) = 0;
    virtual void OnMessage(CQryProtocol& message) = 0;
    virtual void OnMessage(CQryVersion& message) = 0;
    virtual void OnMessage(CAckSetSerial& message) = 0;
    virtual void OnMessage(CRpyVersionSpec& message) = 0;
    virtual void OnMessage(CRpyProtocol& message) = 0;
    virtual void OnMessage(CRpyVersion& message) = 0;
};

} // namespace Tavik::Protocol::Ctrl
