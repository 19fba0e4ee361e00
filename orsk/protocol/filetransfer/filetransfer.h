#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/port/timeouthandlerex.h"
#include "tavik/protocol/filetransfer/filetransferbase.h"

namespace Orsk::Protocol::FileTransfer {

class IFileTransfer;

// The client side of the file-transfer protocol. It keeps at most one request outstanding:
// each request moves it from idle into the request's state, the matching reply is taken
// only in that state, and a 60 s reply timer guards the wait. Every outcome reaches the
// listener as one callback. After a failure (a failure status, an unexpected or malformed
// reply, a time-out) the client refuses requests until ResetState.
//
// Runs on the GUI thread. The listener may delete the client inside any callback: nothing
// here touches the client after calling the listener.
class CFileTransfer : public Tavik::Protocol::FileTransfer::CFileTransferBase, public Port::CTimeoutHandlerEx {
public:
    // The states; the number appears in the unexpected-message text.
    enum EState {
        STATE_IDLE = 0,
        STATE_FAILED = 2,
        STATE_DISCONNECTED = 4,
        STATE_RESET = 5,
        STATE_CONTENT_VERSION = 6,
        STATE_BEGIN = 7,
        STATE_END = 8,
        STATE_PARTITION_LIST = 9,
        STATE_BANK_LIST = 10,
        STATE_PARTITION_STATE = 11,
        STATE_PARTITION_STATE_AND_FILES = 12,
        STATE_FILE_ITERATE = 14,
        STATE_LIST_FILE_INFO = 15,
        STATE_FILE_INFO = 16,
        STATE_UPLOAD_INFO = 17,
        STATE_UPLOAD_OPEN = 18,
        STATE_DOWNLOAD_CREATE = 19,
        STATE_UPLOAD_READ = 20,
        STATE_DOWNLOAD_WRITE = 21,
        STATE_UPLOAD_CLOSE = 22,
        STATE_DOWNLOAD_CLOSE = 23,
        STATE_UPLOAD_CANCEL_CLOSE = 24,
        STATE_DOWNLOAD_CANCEL_CLOSE = 25,
        STATE_DOWNLOAD_FAILED_CLOSE = 26,
        STATE_DELETE = 27,
        STATE_DOWNLOAD_CANCEL_DELETE = 28,
        STATE_DOWNLOAD_FAILED_DELETE = 29,
        STATE_ERASE_BLOCK = 30,
        STATE_ERASE_BLOCK_POLL = 31,
        STATE_ERASE_ALL_POLL = 32,
        STATE_ERASE_CANCEL = 33,
        STATE_ERASE_ALL = 34,
        STATE_MOVE = 35,
        STATE_RENAME = 36,
        STATE_SWAP = 37,
        STATE_GET_DEPENDENCY = 38,
        STATE_LIST_FILE_DEPENDENCY = 39,
        STATE_FILE_INFO_DEPENDENCY = 40,
        STATE_SET_DEPENDENCY = 41,
        STATE_INVALIDATE_ENABLE = 42,
        STATE_SET_FOCUS = 43,
        STATE_GET_FOCUS = 44,
        STATE_SET_CATEGORY = 45,
        STATE_COPY = 46,
        STATE_CONVERT = 47,
    };

    // What a request returns; nothing is sent unless RESULT_SENT.
    enum ERequestResult {
        RESULT_SENT = 0,
        RESULT_ERROR = 1,            // the request could not be handed to the port
        RESULT_BUSY = 3,             // another request runs, the client failed, or no device
        RESULT_PARTITION_ERROR = 4,  // not the partition opened by Begin
    };

    static constexpr int kPartitionCount = 32;
    // A write block leaves room for the header, the trailer and the request's own fields.
    static constexpr uint32_t kBlockOverhead = 24;
    static constexpr uint32_t kMaxBlockSize = 0x100000;

    CFileTransfer(Tavik::Port::CPortBase* port, IFileTransfer* listener);
    ~CFileTransfer() override;

    static const char* ResultText(int result);

    int Reset();
    int QueryContentVersion();
    // Opens a partition (0 to 31) for the requests that follow.
    int Begin(int partition);
    // Closes the partition opened by Begin.
    int End(int partition);
    int InvalidateEnable(int partition, bool enable);

    // Accepts requests again after a failure; a disconnected client stays disconnected.
    void ResetState();

    int GetState() const { return m_state; }
    // The partition opened by the last successful Begin; -1 when none.
    int GetCurrentPartition() const { return m_currentPartition; }
    uint32_t GetMaxBlockSize() const { return m_maxBlockSize; }

    void OnConnected() override;
    void OnDisconnected() override;
    void OnPortError(const Tavik::Port::SPortError& error) override;
    void OnMalformedMessage(int32_t code) override;

    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidateFile& notice) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidateBank& notice) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CInvalidatePart& notice) override;
    // Requests and queries come from the computer; the instrument sending one is ignored.
    void OnMessage(Tavik::Protocol::FileTransfer::CQryContentVersion&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileConvert&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSetDependency&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSetCategory&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileGetFocus&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSetFocus&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileGetDependency&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqInvalidateEnable&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqReset&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEraseCancel&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryEraseStatus&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEraseAll&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEraseBlock&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileInfo&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryFileIterate&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileRename&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileSwap&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileMove&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileCopy&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileDelete&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileRead&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileWrite&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileClose&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileOpen&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqFileCreate&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryPartState&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqEnd&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CReqBegin&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryBankList&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CQryPartList&) override {}
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyContentVersion& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileConvert& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetDependency& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetCategory& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileGetFocus& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSetFocus& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileGetDependency& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckInvalidateEnable& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckReset& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseCancel& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyEraseStatus& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseAll& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEraseBlock& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileInfo& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyFileIterate& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileRename& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileSwap& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileMove& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileCopy& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileDelete& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileRead& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileWrite& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileClose& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileOpen& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckFileCreate& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyPartState& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckEnd& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CAckBegin& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyBankList& reply) override;
    void OnMessage(Tavik::Protocol::FileTransfer::CRpyPartList& reply) override;

protected:
    void OnTimeout() override;
    void OnSecondTimer() override;

private:
    int Admit() const;
    int Admit(int partition) const;
    int SendRequest(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state);
    // Stops the reply timer and tells whether the current state awaits this reply; an
    // unexpected one is reported and fails the client.
    bool Expect(const Tavik::Protocol::FileTransfer::CFileTransferMsg& reply, bool stopTimer = true);
    void Fail(const wxString& text);

    int m_state = STATE_DISCONNECTED;
    IFileTransfer* m_listener;
    std::vector<uint8_t> m_transmit;
    std::vector<uint8_t> m_block;
    uint32_t m_maxBlockSize = 0;
    int m_currentPartition = -1;
};

} // namespace Orsk::Protocol::FileTransfer
