#pragma once

namespace Tavik::Protocol::FileTransfer {

class CAckBegin;
class CAckEnd;
class CAckEraseAll;
class CAckEraseBlock;
class CAckEraseCancel;
class CAckFileClose;
class CAckFileConvert;
class CAckFileCopy;
class CAckFileCreate;
class CAckFileDelete;
class CAckFileMove;
class CAckFileOpen;
class CAckFileRead;
class CAckFileRename;
class CAckFileSetCategory;
class CAckFileSetDependency;
class CAckFileSetFocus;
class CAckFileSwap;
class CAckFileWrite;
class CAckInvalidateEnable;
class CAckReset;
class CInvalidateBank;
class CInvalidateFile;
class CInvalidatePart;
class CRpyBankList;
class CRpyContentVersion;
class CRpyEraseStatus;
class CRpyFileGetDependency;
class CRpyFileGetFocus;
class CRpyFileInfo;
class CRpyFileIterate;
class CRpyPartList;
class CRpyPartState;

// The replies and change notices of the file-transfer protocol, which only a computer's end
// handles: each is dropped unless the endpoint overrides its handler.
class CReplyHandler {
public:
    virtual ~CReplyHandler() = default;

    virtual void OnMessage(CRpyPartList& /*message*/) {}
    virtual void OnMessage(CRpyBankList& /*message*/) {}
    virtual void OnMessage(CAckBegin& /*message*/) {}
    virtual void OnMessage(CAckEnd& /*message*/) {}
    virtual void OnMessage(CRpyPartState& /*message*/) {}
    virtual void OnMessage(CAckFileCreate& /*message*/) {}
    virtual void OnMessage(CAckFileOpen& /*message*/) {}
    virtual void OnMessage(CAckFileClose& /*message*/) {}
    virtual void OnMessage(CAckFileWrite& /*message*/) {}
    virtual void OnMessage(CAckFileRead& /*message*/) {}
    virtual void OnMessage(CAckFileDelete& /*message*/) {}
    virtual void OnMessage(CAckFileCopy& /*message*/) {}
    virtual void OnMessage(CAckFileMove& /*message*/) {}
    virtual void OnMessage(CAckFileSwap& /*message*/) {}
    virtual void OnMessage(CAckFileRename& /*message*/) {}
    virtual void OnMessage(CRpyFileInfo& /*message*/) {}
    virtual void OnMessage(CRpyFileIterate& /*message*/) {}
    virtual void OnMessage(CAckEraseBlock& /*message*/) {}
    virtual void OnMessage(CAckEraseAll& /*message*/) {}
    virtual void OnMessage(CRpyEraseStatus& /*message*/) {}
    virtual void OnMessage(CRpyFileGetDependency& /*message*/) {}
    virtual void OnMessage(CInvalidatePart& /*message*/) {}
    virtual void OnMessage(CInvalidateBank& /*message*/) {}
    virtual void OnMessage(CInvalidateFile& /*message*/) {}
    virtual void OnMessage(CAckInvalidateEnable& /*message*/) {}
    virtual void OnMessage(CAckFileSetFocus& /*message*/) {}
    virtual void OnMessage(CRpyFileGetFocus& /*message*/) {}
    virtual void OnMessage(CAckFileSetCategory& /*message*/) {}
    virtual void OnMessage(CAckFileSetDependency& /*message*/) {}
    virtual void OnMessage(CAckEraseCancel& /*message*/) {}
    virtual void OnMessage(CAckReset& /*message*/) {}
    virtual void OnMessage(CAckFileConvert& /*message*/) {}
    virtual void OnMessage(CRpyContentVersion& /*message*/) {}
};

} // namespace Tavik::Protocol::FileTransfer
