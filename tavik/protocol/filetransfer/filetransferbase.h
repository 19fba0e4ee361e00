#pragma once

#include "tavik/port/protocolbase.h"
#include "tavik/protocol/filetransfer/filemessages.h"
#include "tavik/protocol/filetransfer/partitionmessages.h"
#include "tavik/protocol/filetransfer/sessionmessages.h"
#include "tavik/protocol/filetransfer/transfermessages.h"

namespace Tavik::Protocol::FileTransfer {

// The file-transfer protocol's endpoint: reads each received message of a version from 3
// to 10 in the layout of this endpoint's own version and hands it to its handler. Frames of
// another version or of an unknown code are dropped. A frame too short for its fields, or
// one that breaks a message's limits, reaches OnMalformedMessage instead of a handler.
class CFileTransferBase : public Port::CProtocolBase {
public:
    explicit CFileTransferBase(Port::CPortBase* port) : CProtocolBase(port, kMaxVersion) {}

    void Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header) override;
    int32_t GetProtocolId() const override { return kProtocolId; }

    // A malformed frame of a known code arrived; nothing of it is handed on.
    virtual void OnMalformedMessage(int32_t /*code*/) {}

    // A message an endpoint has no handler for is dropped: a computer's end handles the
    // replies and notices, an instrument's the requests and queries.

    virtual void OnMessage(CInvalidateFile& /*message*/) {}
    virtual void OnMessage(CInvalidateBank& /*message*/) {}
    virtual void OnMessage(CInvalidatePart& /*message*/) {}
    virtual void OnMessage(CQryContentVersion& /*message*/) {}
    virtual void OnMessage(CReqFileConvert& /*message*/) {}
    virtual void OnMessage(CReqFileSetDependency& /*message*/) {}
    virtual void OnMessage(CReqFileSetCategory& /*message*/) {}
    virtual void OnMessage(CQryFileGetFocus& /*message*/) {}
    virtual void OnMessage(CReqFileSetFocus& /*message*/) {}
    virtual void OnMessage(CQryFileGetDependency& /*message*/) {}
    virtual void OnMessage(CReqInvalidateEnable& /*message*/) {}
    virtual void OnMessage(CReqReset& /*message*/) {}
    virtual void OnMessage(CReqEraseCancel& /*message*/) {}
    virtual void OnMessage(CQryEraseStatus& /*message*/) {}
    virtual void OnMessage(CReqEraseAll& /*message*/) {}
    virtual void OnMessage(CReqEraseBlock& /*message*/) {}
    virtual void OnMessage(CQryFileInfo& /*message*/) {}
    virtual void OnMessage(CQryFileIterate& /*message*/) {}
    virtual void OnMessage(CReqFileRename& /*message*/) {}
    virtual void OnMessage(CReqFileSwap& /*message*/) {}
    virtual void OnMessage(CReqFileMove& /*message*/) {}
    virtual void OnMessage(CReqFileCopy& /*message*/) {}
    virtual void OnMessage(CReqFileDelete& /*message*/) {}
    virtual void OnMessage(CReqFileRead& /*message*/) {}
    virtual void OnMessage(CReqFileWrite& /*message*/) {}
    virtual void OnMessage(CReqFileClose& /*message*/) {}
    virtual void OnMessage(CReqFileOpen& /*message*/) {}
    virtual void OnMessage(CReqFileCreate& /*message*/) {}
    virtual void OnMessage(CQryPartState& /*message*/) {}
    virtual void OnMessage(CReqEnd& /*message*/) {}
    virtual void OnMessage(CReqBegin& /*message*/) {}
    virtual void OnMessage(CQryBankList& /*message*/) {}
    virtual void OnMessage(CQryPartList& /*message*/) {}
    virtual void OnMessage(CRpyContentVersion& /*message*/) {}
    virtual void OnMessage(CAckFileConvert& /*message*/) {}
    virtual void OnMessage(CAckFileSetDependency& /*message*/) {}
    virtual void OnMessage(CAckFileSetCategory& /*message*/) {}
    virtual void OnMessage(CRpyFileGetFocus& /*message*/) {}
    virtual void OnMessage(CAckFileSetFocus& /*message*/) {}
    virtual void OnMessage(CRpyFileGetDependency& /*message*/) {}
    virtual void OnMessage(CAckInvalidateEnable& /*message*/) {}
    virtual void OnMessage(CAckReset& /*message*/) {}
    virtual void OnMessage(CAckEraseCancel& /*message*/) {}
    virtual void OnMessage(CRpyEraseStatus& /*message*/) {}
    virtual void OnMessage(CAckEraseAll& /*message*/) {}
    virtual void OnMessage(CAckEraseBlock& /*message*/) {}
    virtual void OnMessage(CRpyFileInfo& /*message*/) {}
    virtual void OnMessage(CRpyFileIterate& /*message*/) {}
    virtual void OnMessage(CAckFileRename& /*message*/) {}
    virtual void OnMessage(CAckFileSwap& /*message*/) {}
    virtual void OnMessage(CAckFileMove& /*message*/) {}
    virtual void OnMessage(CAckFileCopy& /*message*/) {}
    virtual void OnMessage(CAckFileDelete& /*message*/) {}
    virtual void OnMessage(CAckFileRead& /*message*/) {}
    virtual void OnMessage(CAckFileWrite& /*message*/) {}
    virtual void OnMessage(CAckFileClose& /*message*/) {}
    virtual void OnMessage(CAckFileOpen& /*message*/) {}
    virtual void OnMessage(CAckFileCreate& /*message*/) {}
    virtual void OnMessage(CRpyPartState& /*message*/) {}
    virtual void OnMessage(CAckEnd& /*message*/) {}
    virtual void OnMessage(CAckBegin& /*message*/) {}
    virtual void OnMessage(CRpyBankList& /*message*/) {}
    virtual void OnMessage(CRpyPartList& /*message*/) {}

private:
    template <class M>
    void Handle(CBitStreamI& stream);
};

} // namespace Tavik::Protocol::FileTransfer
