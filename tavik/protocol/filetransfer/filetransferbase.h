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

    virtual void OnMessage(CInvalidateFile& message) = 0;
    virtual void OnMessage(CInvalidateBank& message) = 0;
    virtual void OnMessage(CInvalidatePart& message) = 0;
    virtual void OnMessage(CQryContentVersion& message) = 0;
    virtual void OnMessage(CReqFileConvert& message) = 0;
    virtual void OnMessage(CReqFileSetDependency& message) = 0;
    virtual void OnMessage(CReqFileSetCategory& message) = 0;
    virtual void OnMessage(CQryFileGetFocus& message) = 0;
    virtual void OnMessage(CReqFileSetFocus& message) = 0;
    virtual void OnMessage(CQryFileGetDependency& message) = 0;
    virtual void OnMessage(CReqInvalidateEnable& message) = 0;
    virtual void OnMessage(CReqReset& message) = 0;
    virtual void OnMessage(CReqEraseCancel& message) = 0;
    virtual void OnMessage(CQryEraseStatus& message) = 0;
    virtual void OnMessage(CReqEraseAll& message) = 0;
    virtual void OnMessage(CReqEraseBlock& message) = 0;
    virtual void OnMessage(CQryFileInfo& message) = 0;
    virtual void OnMessage(CQryFileIterate& message) = 0;
    virtual void OnMessage(CReqFileRename& message) = 0;
    virtual void OnMessage(CReqFileSwap& message) = 0;
    virtual void OnMessage(CReqFileMove& message) = 0;
    virtual void OnMessage(CReqFileCopy& message) = 0;
    virtual void OnMessage(CReqFileDelete& message) = 0;
    virtual void OnMessage(CReqFileRead& message) = 0;
    virtual void OnMessage(CReqFileWrite& message) = 0;
    virtual void OnMessage(CReqFileClose& message) = 0;
    virtual void OnMessage(CReqFileOpen& message) = 0;
    virtual void OnMessage(CReqFileCreate& message) = 0;
    virtual void OnMessage(CQryPartState& message) = 0;
    virtual void OnMessage(CReqEnd& message) = 0;
    virtual void OnMessage(CReqBegin& message) = 0;
    virtual void OnMessage(CQryBankList& message) = 0;
    virtual void OnMessage(CQryPartList& message) = 0;
    virtual void OnMessage(CRpyContentVersion& message) = 0;
    virtual void OnMessage(CAckFileConvert& message) = 0;
    virtual void OnMessage(CAckFileSetDependency& message) = 0;
    virtual void OnMessage(CAckFileSetCategory& message) = 0;
    virtual void OnMessage(CRpyFileGetFocus& message) = 0;
    virtual void OnMessage(CAckFileSetFocus& message) = 0;
    virtual void OnMessage(CRpyFileGetDependency& message) = 0;
    virtual void OnMessage(CAckInvalidateEnable& message) = 0;
    virtual void OnMessage(CAckReset& message) = 0;
    virtual void OnMessage(CAckEraseCancel& message) = 0;
    virtual void OnMessage(CRpyEraseStatus& message) = 0;
    virtual void OnMessage(CAckEraseAll& message) = 0;
    virtual void OnMessage(CAckEraseBlock& message) = 0;
    virtual void OnMessage(CRpyFileInfo& message) = 0;
    virtual void OnMessage(CRpyFileIterate& message) = 0;
    virtual void OnMessage(CAckFileRename& message) = 0;
    virtual void OnMessage(CAckFileSwap& message) = 0;
    virtual void OnMessage(CAckFileMove& message) = 0;
    virtual void OnMessage(CAckFileCopy& message) = 0;
    virtual void OnMessage(CAckFileDelete& message) = 0;
    virtual void OnMessage(CAckFileRead& message) = 0;
    virtual void OnMessage(CAckFileWrite& message) = 0;
    virtual void OnMessage(CAckFileClose& message) = 0;
    virtual void OnMessage(CAckFileOpen& message) = 0;
    virtual void OnMessage(CAckFileCreate& message) = 0;
    virtual void OnMessage(CRpyPartState& message) = 0;
    virtual void OnMessage(CAckEnd& message) = 0;
    virtual void OnMessage(CAckBegin& message) = 0;
    virtual void OnMessage(CRpyBankList& message) = 0;
    virtual void OnMessage(CRpyPartList& message) = 0;

private:
    template <class M>
    void Handle(CBitStreamI& stream);
};

} // namespace Tavik::Protocol::FileTransfer
