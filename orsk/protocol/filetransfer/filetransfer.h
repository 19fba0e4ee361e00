#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/port/timeouthandlerex.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tavik/protocol/filetransfer/filetransferbase.h"

namespace Orsk::Stream {
class IInput;
class IOutput;
}

namespace Orsk::Protocol::FileTransfer {

class CFile;

// The client side of the file-transfer protocol. It keeps at most one request outstanding:
// each request moves it from idle into the request's state, the matching reply is taken
// only in that state, and a 60 s reply timer guards the wait. Every outcome reaches the
// listener as one callback. After a failure (a failure status, a malformed reply, a
// time-out) the client refuses requests until ResetState. A reply it does not await is
// dropped.
//
// Multi-step requests (the partition list, a file list, transfers, erases) run as one
// request for the caller: they stay busy until their completion callback.
//
// Runs on the GUI thread. The listener may delete the client inside any completion, error
// or connection callback: nothing here touches the client after calling the listener. The
// started, progress and OnFileCreated callbacks are followed by more work; the listener
// answers a progress callback with 1 to cancel, never by deleting the client.
class CFileTransfer : public Tavik::Protocol::FileTransfer::CFileTransferBase,
                      public Port::CTimeoutHandlerEx,
                      public IFileTransferClient {
public:
    // The states; the number appears in the malformed-message text.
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

    // The records of a running transfer or erase (filetransferrecords.h).
    class CRateBase;
    class CTransfer;
    class CDownload;
    class CUpload;
    class CErase;

    // Milliseconds from a steady clock; the rates are computed from it.
    using CClock = std::function<int64_t()>;

    static constexpr int kPartitionCount = 32;
    // The rate while it is not yet known.
    static constexpr double kUnknownRate = 1.7976931348623157e308;
    // A write block leaves room for the header, the trailer and the request's own fields.
    static constexpr uint32_t kBlockOverhead = 24;
    static constexpr uint32_t kMaxBlockSize = 0x100000;

    CFileTransfer(Tavik::Port::CPortBase* port, IFileTransfer* listener);
    ~CFileTransfer() override;

    ERequestResult Reset() override;
    ERequestResult QueryContentVersion() override;
    // Opens a partition (0 to 31) for the requests that follow.
    ERequestResult Begin(int partition) override;
    // Closes the partition opened by Begin.
    ERequestResult End(int partition) override;
    ERequestResult InvalidateEnable(int partition, bool enable) override;

    // The partitions with their banks: OnPartitionListCompleted.
    ERequestResult QueryPartitionList() override;
    // The usage of the open partition: OnPartitionState without files.
    ERequestResult QueryPartitionState(int partition) override;
    // The usage and every file of the open partition: OnPartitionState with the file map.
    ERequestResult QueryPartitionStateAndFileList(int partition) override;
    // One file of the open partition: OnFileInfoCompleted.
    ERequestResult GetFileInfo(const SFileLocation& location) override;
    ERequestResult GetDependency(const SFileLocation& location) override;

    // Writes file (partition, bank, location, name, size, type, time, category) into the
    // instrument from input, which delivers exactly the file's size from where it stands.
    // The stream must outlive the download; the client only reads it.
    ERequestResult Download(const CFile& file, Stream::IInput& input) override;
    // Reads the file at location into output and its metadata into target; both must
    // outlive the upload. The client only writes the stream; closing it is the caller's.
    ERequestResult Upload(const SFileLocation& location, CFile& target, Stream::IOutput& output) override;

    // A clean: erases a number of blocks of deleted space of the open partition.
    ERequestResult EraseBlock(int partition, uint32_t blocks) override;
    // A format: erases the whole open partition.
    ERequestResult EraseAll(int partition) override;

    // The single-step file operations; the second location of Copy, Move and Swap names a
    // bank and location of the open partition as well.
    ERequestResult Delete(const SFileLocation& location) override;
    ERequestResult Copy(const SFileLocation& source, const SFileLocation& destination) override;
    ERequestResult Move(const SFileLocation& source, const SFileLocation& destination) override;
    ERequestResult Swap(const SFileLocation& first, const SFileLocation& second) override;
    ERequestResult Rename(const SFileLocation& location, const wxString& name) override;
    ERequestResult Convert(const SFileLocation& location) override;
    // At most eight entries (what the message holds); more are refused with RESULT_ERROR.
    ERequestResult SetDependency(const SFileLocation& location, const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies) override;
    ERequestResult SetFocus(const SFileLocation& location) override;
    ERequestResult GetFocus(int partition) override;
    ERequestResult SetCategory(const SFileLocation& location, int category) override;

    // Accepts requests again after a failure, dropping what an interrupted request left;
    // a disconnected client stays disconnected.
    void ResetState() override;
    int32_t GetProtocolVersion() const override { return GetVersion(); }
    void SetProtocolVersion(int32_t version) override { SetVersion(version); }
    bool IsConnected() const override { return m_state != STATE_DISCONNECTED; }


    EState GetState() const { return m_state; }
    // The partition opened by the last successful Begin; -1 when none.
    int GetCurrentPartition() const { return m_currentPartition; }
    uint32_t GetMaxBlockSize() const { return m_maxBlockSize; }
    // What the last partition list said of a partition (0 to 31).
    const SPartitionInfo& GetPartitionInfo(int partition) const { return m_partitions.at(static_cast<size_t>(partition)); }
    // Whether a transfer or erase record is held (none once its completion was reported).
    bool HasRunningRecord() const;
    // Whether a frame failed its checks while a reply was owed, and the client now waits
    // for that reply or its time-out.
    bool HasBrokenFrame() const { return m_frameError.has_value(); }
    void SetClock(CClock clock) { m_clock = std::move(clock); }

    void OnSendComplete(uint32_t sequence) override;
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
    ERequestResult Admit() const;
    ERequestResult Admit(int partition) const;
    // As Admit(partition), and the partition must be open: the requests that read its record.
    ERequestResult AdmitOpen(int partition) const;
    ERequestResult SendRequest(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state);
    // A follow-up message of a running request; false when the port did not take it, in
    // which case the caller ends its request.
    bool SendNext(Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state);
    // Whether the reply answers the request outstanding: one is owed, the state awaits its
    // kind, and its own fields do not show it answers an earlier request. Taking it stops
    // the reply timer; any other reply is to be dropped.
    bool Expect(const Tavik::Protocol::FileTransfer::CFileTransferMsg& reply, bool answersThisRequest = true);
    void ForgetOwedReply();
    void Fail(const wxString& text);
    // The state a single-step acknowledgement leaves, with its status and text.
    IFileTransfer::EStatus Conclude(int32_t status, const char* failure, wxString& text);
    int64_t Now() const { return m_clock(); }
    // The record of the partition opened by Begin; only while one is open.
    SPartitionInfo& OpenPartition() { return m_partitions[static_cast<size_t>(m_currentPartition)]; }
    const SPartitionInfo& OpenPartition() const { return m_partitions[static_cast<size_t>(m_currentPartition)]; }
    SFileLocation InOpenPartition(int32_t bank, int32_t location) const { return {m_currentPartition, bank, location}; }
    // Every new transfer or erase record comes from here, after the stale ones are dropped.
    template <class TRecord>
    TRecord& NewRecord(std::unique_ptr<TRecord>& slot);
    void DropRecords();
    // The transfer block size for the open partition; 0 when its unit exceeds the largest block.
    uint32_t BlockSizeForOpenPartition() const;
    void Cancel();

    // Listing (filetransferlisting.cpp).
    void ApplyPartitionRecord(size_t index, const Tavik::Protocol::FileTransfer::SPartitionRecord& record);
    void QueryBankList(int32_t partition);
    void FinishPartitionList(IFileTransfer::EStatus status, const wxString& text);
    void SendIterate(int32_t bank, int32_t location);
    void SendListFileInfo(int32_t bank, int32_t location);
    void SendDependencyQuery(int32_t bank, int32_t location, EState state);
    void NextAfterListedFile();
    void FinishFileList(IFileTransfer::EStatus status, const wxString& text);
    void FinishFileInfo(IFileTransfer::EFileInfo result, const wxString& text);
    // The record a file-info reply describes, or a placeholder named "(Unknown name)".
    std::unique_ptr<CFile> MakeFileRecord(const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply, bool found) const;
    void FillFromFileInfo(CFile& file, const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply) const;

    // Download (filetransferdownload.cpp).
    void SendNextWrite();
    void CloseAfterWriteFailure(const wxString& text);
    void SendDownloadClose(EState state);
    void SendDownloadDelete(EState state);
    void FinishDownload(IFileTransfer::EStatus status, const wxString& text);
    void OnDownloadClosed(const Tavik::Protocol::FileTransfer::CAckFileClose& reply);
    void OnDownloadDeleted(const Tavik::Protocol::FileTransfer::CAckFileDelete& reply);

    // Upload (filetransferupload.cpp).
    void OnUploadInfo(const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply);
    void SendNextRead();
    void SendUploadClose(EState state);
    void FinishUpload(IFileTransfer::EStatus status, const wxString& text);
    void OnUploadClosed(const Tavik::Protocol::FileTransfer::CAckFileClose& reply);

    // Erase (filetransfererase.cpp).
    ERequestResult StartErase(bool wholePartition, Tavik::Protocol::FileTransfer::CFileTransferMsg& request, EState state);
    void SchedulePoll();
    void SendPoll();
    void FinishErase(IFileTransfer::EStatus status, uint32_t total, uint32_t done, const wxString& text);

    EState m_state = STATE_DISCONNECTED;
    IFileTransfer* m_listener;
    std::vector<uint8_t> m_transmit;
    std::vector<uint8_t> m_block;
    uint32_t m_blockSize = 0;
    uint32_t m_maxBlockSize = 0;
    // Failure text of a download's writing, reported once the partial file is closed and deleted.
    wxString m_writeError;
    std::array<SPartitionInfo, kPartitionCount> m_partitions{};
    uint32_t m_partitionCount = 0;
    int32_t m_bankListPartition = -1;
    std::unique_ptr<CFile> m_fileRecord;
    IFileTransfer::EFileInfo m_fileInfoResult = IFileTransfer::FILE_INFO_FAILED;
    CFileMap m_files;
    // Where the file list stands: the bank searched and the last file found in it.
    int32_t m_iterateBank = -1;
    int32_t m_iterateLocation = -1;
    std::unique_ptr<CUpload> m_upload;
    std::unique_ptr<CDownload> m_download;
    std::unique_ptr<CErase> m_erase;
    int m_currentPartition = -1;
    int32_t m_lastWriteSequence = -1;
    CClock m_clock;
    // Whether the instrument owes the reply of the request outstanding.
    bool m_replyOwed = false;
    // The text of a frame that failed its checks while a reply was owed; reported when the
    // reply timer runs out without the reply.
    std::optional<wxString> m_frameError;
};

} // namespace Orsk::Protocol::FileTransfer
