#pragma once

#include <cstdint>
#include <vector>

#include "tavik/bitstreamo.h"
#include "tavik/protocol/filetransfer/filetransferbase.h"

// Every message class of the file-transfer protocol.
#define SORVEL_FT_MESSAGES(X)                                                                    \
    X(CQryPartList) X(CRpyPartList) X(CQryBankList) X(CRpyBankList) X(CReqBegin) X(CAckBegin)   \
    X(CReqEnd) X(CAckEnd) X(CQryPartState) X(CRpyPartState) X(CReqFileCreate)                   \
    X(CAckFileCreate) X(CReqFileOpen) X(CAckFileOpen) X(CReqFileClose) X(CAckFileClose)         \
    X(CReqFileWrite) X(CAckFileWrite) X(CReqFileRead) X(CAckFileRead) X(CReqFileDelete)         \
    X(CAckFileDelete) X(CReqFileCopy) X(CAckFileCopy) X(CReqFileMove) X(CAckFileMove)           \
    X(CReqFileSwap) X(CAckFileSwap) X(CReqFileRename) X(CAckFileRename) X(CQryFileInfo)         \
    X(CRpyFileInfo) X(CQryFileIterate) X(CRpyFileIterate) X(CReqEraseBlock) X(CAckEraseBlock)   \
    X(CReqEraseAll) X(CAckEraseAll) X(CQryEraseStatus) X(CRpyEraseStatus)                      \
    X(CQryFileGetDependency) X(CRpyFileGetDependency) X(CInvalidatePart) X(CInvalidateBank)     \
    X(CInvalidateFile) X(CReqInvalidateEnable) X(CAckInvalidateEnable) X(CReqFileSetFocus)      \
    X(CAckFileSetFocus) X(CQryFileGetFocus) X(CRpyFileGetFocus) X(CReqFileSetCategory)          \
    X(CAckFileSetCategory) X(CReqFileSetDependency) X(CAckFileSetDependency)                    \
    X(CReqEraseCancel) X(CAckEraseCancel) X(CReqReset) X(CAckReset) X(CReqFileConvert)          \
    X(CAckFileConvert) X(CQryContentVersion) X(CRpyContentVersion)

namespace Sorvel::Test {

// An endpoint that writes every message it is handed straight back into a frame (while the
// received frame is still alive, so blocks pointing into it are valid), so that a test can
// compare what was read with what was sent; it also keeps the codes of malformed frames.
// Header-only: the fuzz targets use it too.
class CFtRecorder : public Tavik::Protocol::FileTransfer::CFileTransferBase,
                    public Tavik::Protocol::FileTransfer::CRequestHandler,
                    public Tavik::Protocol::FileTransfer::CReplyHandler {
public:
    using CFileTransferBase::CFileTransferBase;

    Tavik::Protocol::FileTransfer::CRequestHandler& Requests() override { return *this; }
    Tavik::Protocol::FileTransfer::CReplyHandler& Replies() override { return *this; }

#define SORVEL_FT_RECORD(M) \
    void OnMessage(Tavik::Protocol::FileTransfer::M& message) override { Record(message); }
    SORVEL_FT_MESSAGES(SORVEL_FT_RECORD)
#undef SORVEL_FT_RECORD

    void OnMalformedMessage(int32_t code) override { m_malformed.push_back(code); }

    std::vector<std::vector<uint8_t>> m_rewritten;
    std::vector<int32_t> m_malformed;

private:
    void Record(Tavik::Protocol::FileTransfer::CFileTransferMsg& message)
    {
        std::vector<uint8_t> frame(0x11000);
        Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
        frame.resize(message.Write(out));
        m_rewritten.push_back(std::move(frame));
    }
};

} // namespace Sorvel::Test
