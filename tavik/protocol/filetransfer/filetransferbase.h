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
// to 10 in the layout of this endpoint's own version and hands it to its handler. Frames of
// another version or of an unknown code are dropped. A frame too short for its fields, or
// one that breaks a message's limits, reaches OnMalformedMessage instead of a handler.
class CFileTransferBase : public Port::CProtocolBase, public CRequestHandler, public CReplyHandler {
public:
    explicit CFileTransferBase(Port::CPortBase* port) : CProtocolBase(port, kMaxVersion) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    // A malformed frame of a known code arrived; nothing of it is handed on.
    virtual void OnMalformedMessage(int32_t /*code*/) {}

    // A message an endpoint has no handler for is dropped: a computer's end handles the
    // replies and notices, an instrument's the requests and queries.
    using CRequestHandler::OnMessage;
    using CReplyHandler::OnMessage;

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
