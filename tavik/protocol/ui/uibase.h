#pragma once

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/ui/uimessages.h"

namespace Tavik::Protocol::UI {

// The display protocol's endpoint: reads each received message of version 1 and hands it
// to its handler. Frames of another version, of an unknown code, or whose fields run past
// the end of the frame are dropped. Both sides of the link derive from it.
class CUIBase : public Port::CProtocolBase {
public:
    explicit CUIBase(Port::CPortBase* port) : CProtocolBase(port, kProtocolVersion) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    virtual void OnMessage(CReqProgress& message) = 0;
    virtual void OnMessage(CReqText& message) = 0;
    virtual void OnMessage(CQryInfo& message) = 0;
    virtual void OnMessage(CReqEnd& message) = 0;
    virtual void OnMessage(CReqBegin& message) = 0;
    virtual void OnMessage(CRpyInfo& message) = 0;
    virtual void OnMessage(CAckEnd& message) = 0;
    virtual void OnMessage(CAckBegin& message) = 0;
};

} // namespace Tavik::Protocol::UI
