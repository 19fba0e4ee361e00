#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Sorvel::Test {

// The file-transfer client without the wire, for unit tests of what drives it. It admits
// requests by the real client's rules (one outstanding; 3 while busy, failed or
// disconnected; 4 for a partition other than the open one), records what was sent, and
// lets the test play back the replies. A playback that the real client could not produce
// in its present state (a completion for another request, a progress report with nothing
// running) fails the test and calls nothing.
//
// Like the real client, it calls the listener last in every playback, so the listener may
// delete the client inside a completion; the started callbacks of Download, Delete,
// Convert, EraseBlock and EraseAll come from inside the request.
class CScriptedFileTransfer : public Orsk::Protocol::FileTransfer::IFileTransferClient {
public:
    using CFile = Orsk::Protocol::FileTransfer::CFile;
    using CFileMap = Orsk::Protocol::FileTransfer::CFileMap;
    using IFileTransfer = Orsk::Protocol::FileTransfer::IFileTransfer;
    using EStatus = IFileTransfer::EStatus;
    using EFileInfo = IFileTransfer::EFileInfo;
    using EProgressAnswer = IFileTransfer::EProgressAnswer;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Orsk::Protocol::FileTransfer::SPartitionInfo;
    using ClientFactory = std::function<std::unique_ptr<IFileTransferClient>(IFileTransfer& listener)>;

    enum ERequest {
        REQ_RESET,
        REQ_CONTENT_VERSION,
        REQ_BEGIN,
        REQ_END,
        REQ_INVALIDATE_ENABLE,
        REQ_PARTITION_LIST,
        REQ_PARTITION_STATE,
        REQ_PARTITION_STATE_AND_FILES,
        REQ_FILE_INFO,
        REQ_GET_DEPENDENCY,
        REQ_DOWNLOAD,
        REQ_UPLOAD,
        REQ_ERASE_BLOCK,
        REQ_ERASE_ALL,
        REQ_AWAIT_ERASE,
        REQ_DELETE,
        REQ_COPY,
        REQ_MOVE,
        REQ_SWAP,
        REQ_RENAME,
        REQ_CONVERT,
        REQ_SET_DEPENDENCY,
        REQ_SET_FOCUS,
        REQ_GET_FOCUS,
        REQ_SET_CATEGORY,
    };

    // One request as it was sent. Download keeps a copy of the record and the caller's
    // stream; Upload the caller's record and stream.
    struct SRequest {
        ERequest kind = REQ_RESET;
        int partition = -1;
        SFileLocation location;
        SFileLocation second;  // destination of Copy and Move, the other file of Swap
        uint32_t blocks = 0;
        bool enable = false;
        wxString name;
        int category = 0;
        std::vector<SDepSpec> dependencies;
        CFile file;
        Orsk::Stream::IInput* input = nullptr;
        CFile* target = nullptr;
        Orsk::Stream::IOutput* output = nullptr;

        // "Begin 3", "Delete 3/0/5", "Copy 3/0/5 3/1/0", "Download 3/0/5 Piano": for tests
        // that compare the requests as text.
        std::string Describe() const;
    };

    static constexpr EStatus kSuccess = IFileTransfer::STATUS_DONE;
    static constexpr EStatus kFailed = IFileTransfer::STATUS_FAILED;
    static constexpr EStatus kCancelled = IFileTransfer::STATUS_CANCELLED;
    static constexpr double kUnknownRate = 1.7976931348623157e308;

    explicit CScriptedFileTransfer(IFileTransfer& listener, int32_t version = 10, bool connected = true);

    // A factory for the file manager that makes one scripted client and shows it to the test.
    static ClientFactory Factory(CScriptedFileTransfer*& made, int32_t version = 10);

    // Requests.
    ERequestResult Reset() override;
    ERequestResult QueryContentVersion() override;
    ERequestResult Begin(int partition) override;
    ERequestResult End(int partition) override;
    ERequestResult InvalidateEnable(int partition, bool enable) override;
    ERequestResult QueryPartitionList() override;
    ERequestResult QueryPartitionState(int partition) override;
    ERequestResult QueryPartitionStateAndFileList(int partition) override;
    ERequestResult GetFileInfo(const SFileLocation& location) override;
    ERequestResult GetDependency(const SFileLocation& location) override;
    ERequestResult Download(const CFile& file, Orsk::Stream::IInput& input) override;
    ERequestResult Upload(const SFileLocation& location, CFile& target, Orsk::Stream::IOutput& output) override;
    ERequestResult EraseBlock(int partition, uint32_t blocks) override;
    ERequestResult EraseAll(int partition) override;
    ERequestResult AwaitErase(int partition) override;
    ERequestResult Delete(const SFileLocation& location) override;
    ERequestResult Copy(const SFileLocation& source, const SFileLocation& destination) override;
    ERequestResult Move(const SFileLocation& source, const SFileLocation& destination) override;
    ERequestResult Swap(const SFileLocation& first, const SFileLocation& second) override;
    ERequestResult Rename(const SFileLocation& location, const wxString& name) override;
    ERequestResult Convert(const SFileLocation& location) override;
    ERequestResult SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies) override;
    ERequestResult SetFocus(const SFileLocation& location) override;
    ERequestResult GetFocus(int partition) override;
    ERequestResult SetCategory(const SFileLocation& location, int category) override;
    void ResetState() override;
    // One version for reading and writing, as in the real client.
    int32_t GetProtocolVersion() const override { return m_version; }
    void SetProtocolVersion(int32_t version) override { m_version = version; }
    bool IsConnected() const override { return m_state != STATE_DISCONNECTED; }

    // What was sent, in order.
    const std::vector<SRequest>& Requests() const { return m_requests; }
    // The requests sent since the last call, described; the test reads them step by step.
    std::vector<std::string> TakeLog();
    // The next request answers result without being sent, as the real client does when its
    // port refuses the write or the partition's transfer unit is too large.
    void RefuseNext(ERequestResult result) { m_refuseNext = result; }
    // The request waiting for its reply; null when none.
    const SRequest* Outstanding() const { return m_state == STATE_WAITING ? &m_requests.back() : nullptr; }
    bool IsIdle() const { return m_state == STATE_IDLE; }
    bool IsFailed() const { return m_state == STATE_FAILED; }
    // The partition opened by the last successful Begin; -1 when none.
    int GetOpenPartition() const { return m_openPartition; }
    int GetCurrentPartition() const override { return m_openPartition; }
    int GetResetStateCount() const { return m_resetStateCount; }
    // A progress report was answered with a cancel; the transfer then ends cancelled.
    bool IsCancelRequested() const { return m_cancelRequested; }

    // Playback of replies. A cancel is for transfers and erases only; an empty text becomes
    // the real client's kind of text. A failure leaves the client failed until ResetState, a
    // cancel leaves it idle.
    //
    // The one-step requests: begin, end, invalidation switch, reset, delete, copy, move,
    // swap, rename, convert, set dependency, set focus, set category.
    bool Complete(EStatus status = kSuccess, const wxString& text = {});
    bool CompleteContentVersion(uint32_t version);
    // The partitions in list order; their count is the count reported.
    bool CompletePartitionList(EStatus status, const std::vector<SPartitionInfo>& partitions);
    bool CompletePartitionState(EStatus status, const SPartitionInfo& partition);
    bool CompletePartitionStateWithFiles(EStatus status, const CFileMap& files, const SPartitionInfo& partition);
    bool CompleteFileInfo(EFileInfo result, const CFile& file);
    bool CompleteGetDependency(EStatus status, const std::vector<SDepSpec>& dependencies);
    bool CompleteGetFocus(EStatus status, const SFileLocation& focus);

    // A download: the instrument may create the file elsewhere, reports progress (the
    // listener's answer is returned, none when no download runs) and completes at the
    // location it created the file at.
    bool FileCreated(const SFileLocation& actual);
    std::optional<EProgressAnswer> DownloadProgress(double percent, double rate = kUnknownRate);
    bool CompleteDownload(EStatus status, const wxString& text = {});
    // An upload: the instrument describes the file (copied into the caller's record, which
    // keeps the requested location), the bytes go into the caller's stream.
    bool UploadStarted(const CFile& info);
    std::optional<EProgressAnswer> UploadProgress(double percent, double rate = kUnknownRate);
    bool CompleteUpload(EStatus status, const std::vector<uint8_t>& bytes = {}, const wxString& text = {});
    // An erase (clean or format).
    std::optional<EProgressAnswer> EraseProgress(double percent, double rate = kUnknownRate);
    bool CompleteErase(EStatus status, uint32_t total, uint32_t done, const wxString& text = {});

    // A time-out, a malformed reply or a port error, as the real client reports them while a
    // request is outstanding, or in any other state but disconnected; the client is failed
    // afterwards.
    bool ProtocolError(const wxString& text = wxS("Timeout: No reply from synth"));
    void Disconnect();
    void Connect();
    // The instrument's change notices; they arrive in any state but disconnected.
    bool InvalidatePartition(int partition);
    bool InvalidateBank(int partition, int bank);
    bool InvalidateFile(int partition, int bank, int location);

private:
    enum EState { STATE_IDLE, STATE_WAITING, STATE_FAILED, STATE_DISCONNECTED };

    ERequestResult Admit() const;
    ERequestResult Admit(int partition) const;
    ERequestResult AdmitOpen(int partition) const;
    // Records and sends the request after its admission; answers the refusal otherwise.
    ERequestResult Send(ERequestResult admitted, SRequest request);
    // Whether the outstanding request is one of the kinds; fails the test otherwise.
    bool Awaiting(std::initializer_list<ERequest> kinds, const char* playback) const;
    // Ends the outstanding request: the state its status leaves, and the text to report.
    wxString Conclude(EStatus status, const wxString& text, const char* name);

    IFileTransfer& m_listener;
    int32_t m_version;
    EState m_state;
    int m_openPartition = -1;
    ERequestResult m_refuseNext = RESULT_SENT;
    int m_resetStateCount = 0;
    bool m_cancelRequested = false;
    bool m_uploadStarted = false;
    SFileLocation m_created;
    std::vector<SRequest> m_requests;
    size_t m_logged = 0;
};

} // namespace Sorvel::Test
