#include "tavik/protocol/filetransfer/filetransferbase.h"

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::FileTransfer {

template <class M>
void CFileTransferBase::Handle(CBitStreamI& stream)
{
    M message(this);
    if (ReadMessage(message, stream) && !message.IsMalformed())
        OnMessage(message);
    else
        OnMalformedMessage(message.GetCode());
}

void CFileTransferBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    if (!IsVersionSupported(header.protocolVersion))
        return;
    switch (header.messageCode) {
    case CODE_QRY_PART_LIST: Handle<CQryPartList>(stream); break;
    case CODE_RPY_PART_LIST: Handle<CRpyPartList>(stream); break;
    case CODE_QRY_BANK_LIST: Handle<CQryBankList>(stream); break;
    case CODE_RPY_BANK_LIST: Handle<CRpyBankList>(stream); break;
    case CODE_REQ_BEGIN: Handle<CReqBegin>(stream); break;
    case CODE_ACK_BEGIN: Handle<CAckBegin>(stream); break;
    case CODE_REQ_END: Handle<CReqEnd>(stream); break;
    case CODE_ACK_END: Handle<CAckEnd>(stream); break;
    case CODE_QRY_PART_STATE: Handle<CQryPartState>(stream); break;
    case CODE_RPY_PART_STATE: Handle<CRpyPartState>(stream); break;
    case CODE_REQ_FILE_CREATE: Handle<CReqFileCreate>(stream); break;
    case CODE_ACK_FILE_CREATE: Handle<CAckFileCreate>(stream); break;
    case CODE_REQ_FILE_OPEN: Handle<CReqFileOpen>(stream); break;
    case CODE_ACK_FILE_OPEN: Handle<CAckFileOpen>(stream); break;
    case CODE_REQ_FILE_CLOSE: Handle<CReqFileClose>(stream); break;
    case CODE_ACK_FILE_CLOSE: Handle<CAckFileClose>(stream); break;
    case CODE_REQ_FILE_WRITE: Handle<CReqFileWrite>(stream); break;
    case CODE_ACK_FILE_WRITE: Handle<CAckFileWrite>(stream); break;
    case CODE_REQ_FILE_READ: Handle<CReqFileRead>(stream); break;
    case CODE_ACK_FILE_READ: Handle<CAckFileRead>(stream); break;
    case CODE_REQ_FILE_DELETE: Handle<CReqFileDelete>(stream); break;
    case CODE_ACK_FILE_DELETE: Handle<CAckFileDelete>(stream); break;
    case CODE_REQ_FILE_COPY: Handle<CReqFileCopy>(stream); break;
    case CODE_ACK_FILE_COPY: Handle<CAckFileCopy>(stream); break;
    case CODE_REQ_FILE_MOVE: Handle<CReqFileMove>(stream); break;
    case CODE_ACK_FILE_MOVE: Handle<CAckFileMove>(stream); break;
    case CODE_REQ_FILE_SWAP: Handle<CReqFileSwap>(stream); break;
    case CODE_ACK_FILE_SWAP: Handle<CAckFileSwap>(stream); break;
    case CODE_REQ_FILE_RENAME: Handle<CReqFileRename>(stream); break;
    case CODE_ACK_FILE_RENAME: Handle<CAckFileRename>(stream); break;
    case CODE_QRY_FILE_INFO: Handle<CQryFileInfo>(stream); break;
    case CODE_RPY_FILE_INFO: Handle<CRpyFileInfo>(stream); break;
    case CODE_QRY_FILE_ITERATE: Handle<CQryFileIterate>(stream); break;
    case CODE_RPY_FILE_ITERATE: Handle<CRpyFileIterate>(stream); break;
    case CODE_REQ_ERASE_BLOCK: Handle<CReqEraseBlock>(stream); break;
    case CODE_ACK_ERASE_BLOCK: Handle<CAckEraseBlock>(stream); break;
    case CODE_REQ_ERASE_ALL: Handle<CReqEraseAll>(stream); break;
    case CODE_ACK_ERASE_ALL: Handle<CAckEraseAll>(stream); break;
    case CODE_QRY_ERASE_STATUS: Handle<CQryEraseStatus>(stream); break;
    case CODE_RPY_ERASE_STATUS: Handle<CRpyEraseStatus>(stream); break;
    case CODE_QRY_FILE_GET_DEPENDENCY: Handle<CQryFileGetDependency>(stream); break;
    case CODE_RPY_FILE_GET_DEPENDENCY: Handle<CRpyFileGetDependency>(stream); break;
    case CODE_INVALIDATE_PART: Handle<CInvalidatePart>(stream); break;
    case CODE_INVALIDATE_BANK: Handle<CInvalidateBank>(stream); break;
    case CODE_INVALIDATE_FILE: Handle<CInvalidateFile>(stream); break;
    case CODE_REQ_INVALIDATE_ENABLE: Handle<CReqInvalidateEnable>(stream); break;
    case CODE_ACK_INVALIDATE_ENABLE: Handle<CAckInvalidateEnable>(stream); break;
    case CODE_REQ_FILE_SET_FOCUS: Handle<CReqFileSetFocus>(stream); break;
    case CODE_ACK_FILE_SET_FOCUS: Handle<CAckFileSetFocus>(stream); break;
    case CODE_QRY_FILE_GET_FOCUS: Handle<CQryFileGetFocus>(stream); break;
    case CODE_RPY_FILE_GET_FOCUS: Handle<CRpyFileGetFocus>(stream); break;
    case CODE_REQ_FILE_SET_CATEGORY: Handle<CReqFileSetCategory>(stream); break;
    case CODE_ACK_FILE_SET_CATEGORY: Handle<CAckFileSetCategory>(stream); break;
    case CODE_REQ_FILE_SET_DEPENDENCY: Handle<CReqFileSetDependency>(stream); break;
    case CODE_ACK_FILE_SET_DEPENDENCY: Handle<CAckFileSetDependency>(stream); break;
    case CODE_REQ_ERASE_CANCEL: Handle<CReqEraseCancel>(stream); break;
    case CODE_ACK_ERASE_CANCEL: Handle<CAckEraseCancel>(stream); break;
    case CODE_REQ_RESET: Handle<CReqReset>(stream); break;
    case CODE_ACK_RESET: Handle<CAckReset>(stream); break;
    case CODE_REQ_FILE_CONVERT: Handle<CReqFileConvert>(stream); break;
    case CODE_ACK_FILE_CONVERT: Handle<CAckFileConvert>(stream); break;
    case CODE_QRY_CONTENT_VERSION: Handle<CQryContentVersion>(stream); break;
    case CODE_RPY_CONTENT_VERSION: Handle<CRpyContentVersion>(stream); break;
    default: break;
    }
}

} // namespace Tavik::Protocol::FileTransfer
