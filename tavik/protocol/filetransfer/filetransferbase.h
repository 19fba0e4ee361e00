#pragma once

#include <array>

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/filetransfer/filemessages.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/partitionmessages.h"
#include "tavik/protocol/filetransfer/replyhandler.h"
#include "tavik/protocol/filetransfer/requesthandler.h"
#include "tavik/protocol/filetransfer/sessionmessages.h"
#include "tavik/protocol/filetransfer/transfermessages.h"

namespace Tavik::Protocol::FileTransfer {

// The file-transfer protocol's endpoint: reads each received message of a version from 3
// to 10 in the layout of this endpoint's own version and hands it to its handler, the
// request handler's or the reply handler's (either may be the endpoint itself). Frames of
// another version or of an unknown code are dropped. A frame too short for its fields, or
// one that breaks a message's limits, reaches OnMalformedMessage instead of a handler.
class CFileTransferBase : public Port::CProtocolBase {
public:
    explicit CFileTransferBase(Port::CPortBase* port) : CProtocolBase(port, kMaxVersion) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    // A malformed frame of a known code arrived; nothing of it is handed on.
    virtual void OnMalformedMessage(int32_t /*code*/) {}

protected:
    // A computer's end handles the replies and notices, an instrument's the requests and
    // queries; by default each hands them to a handler that drops them. Asked on every
    // message, so the handler may live in a member of the endpoint.
    virtual CRequestHandler& Requests();
    virtual CReplyHandler& Replies();

private:
    using Handler = void (CFileTransferBase::*)(CBitStreamI& stream);
    using CHandlers = std::array<Handler, kCodeCount>;

    // Reads a message of class M and hands it to its handler, or reports it malformed.
    template <class M>
    void Handle(CBitStreamI& stream);

    // Each message code's reader, at the code's index.
    static const CHandlers kHandlers;
};

} // namespace Tavik::Protocol::FileTransfer
