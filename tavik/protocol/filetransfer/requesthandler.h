#pragma once

namespace Tavik::Protocol::FileTransfer {

class CQryBankList;
class CQryContentVersion;
class CQryEraseStatus;
class CQryFileGetDependency;
class CQryFileGetFocus;
class CQryFileInfo;
class CQryFileIterate;
class CQryPartList;
class CQryPartState;
class CReqBegin;
class CReqEnd;
class CReqEraseAll;
class CReqEraseBlock;
class CReqEraseCancel;
class CReqFileClose;
class CReqFileConvert;
class CReqFileCopy;
class CReqFileCreate;
class CReqFileDelete;
class CReqFileMove;
class CReqFileOpen;
class CReqFileRead;
class CReqFileRename;
class CReqFileSetCategory;
class CReqFileSetDependency;
class CReqFileSetFocus;
class CReqFileSwap;
class CReqFileWrite;
class CReqInvalidateEnable;
class CReqReset;

// The requests and queries of the file-transfer protocol, which only an instrument's end
// handles: each is dropped unless the endpoint overrides its handler.
class CRequestHandler {
public:
    virtual ~CRequestHandler() = default;

    virtual void OnMessage(CQryPartList& /*message*/) {}
    virtual void OnMessage(CQryBankList& /*message*/) {}
    virtual void OnMessage(CReqBegin& /*message*/) {}
    virtual void OnMessage(CReqEnd& /*message*/) {}
    virtual void OnMessage(CQryPartState& /*message*/) {}
    virtual void OnMessage(CReqFileCreate& /*message*/) {}
    virtual void OnMessage(CReqFileOpen& /*message*/) {}
    virtual void OnMessage(CReqFileClose& /*message*/) {}
    virtual void OnMessage(CReqFileWrite& /*message*/) {}
    virtual void OnMessage(CReqFileRead& /*message*/) {}
    virtual void OnMessage(CReqFileDelete& /*message*/) {}
    virtual void OnMessage(CReqFileCopy& /*message*/) {}
    virtual void OnMessage(CReqFileMove& /*message*/) {}
    virtual void OnMessage(CReqFileSwap& /*message*/) {}
    virtual void OnMessage(CReqFileRename& /*message*/) {}
    virtual void OnMessage(CQryFileInfo& /*message*/) {}
    virtual void OnMessage(CQryFileIterate& /*message*/) {}
    virtual void OnMessage(CReqEraseBlock& /*message*/) {}
    virtual void OnMessage(CReqEraseAll& /*message*/) {}
    virtual void OnMessage(CQryEraseStatus& /*message*/) {}
    virtual void OnMessage(CQryFileGetDependency& /*message*/) {}
    virtual void OnMessage(CReqInvalidateEnable& /*message*/) {}
    virtual void OnMessage(CReqFileSetFocus& /*message*/) {}
    virtual void OnMessage(CQryFileGetFocus& /*message*/) {}
    virtual void OnMessage(CReqFileSetCategory& /*message*/) {}
    virtual void OnMessage(CReqFileSetDependency& /*message*/) {}
    virtual void OnMessage(CReqEraseCancel& /*message*/) {}
    virtual void OnMessage(CReqReset& /*message*/) {}
    virtual void OnMessage(CReqFileConvert& /*message*/) {}
    virtual void OnMessage(CQryContentVersion& /*message*/) {}
};

} // namespace Tavik::Protocol::FileTransfer
