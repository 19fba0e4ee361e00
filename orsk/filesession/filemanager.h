#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/filemanager/cancelsummary.h"
#include "orsk/filesession/downloadplanner.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/filecachesettings.h"
#include "orsk/filemanager/icachecopy.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filequeue/entry.h"
#include "orsk/filequeue/ientrycontext.h"
#include "orsk/filequeue/state.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"

namespace Orsk::FileStream {
class IConvert;
}
namespace Orsk::Product {
class SPartition;
}
namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::Protocol::FileTransfer {
class IFileTransferClient;
}
namespace Tavik::Port {
class CPortBase;
}

namespace Orsk::FileManager {

namespace Queue {
class CEntryQueue;
class CProgress;
}

class CFileCache;
class ICallback;
class CLocalFileCollection;
class CPartition;
class Hack_IFileManager;

// The file layer over one connected instrument. It turns every file command into a plan of
// steps inside begin/end brackets per partition, applies each plan's expected effect to the
// live partitions at once, and runs the steps one request at a time through the
// file-transfer client, whose callbacks complete them. Everything runs on the GUI thread.
//
// State: STATE_NOT_READY after construction and after a disconnection, STATE_IDLE between
// plans, otherwise the state names the client callback the running step waits for; a
// callback arriving in another state is ignored.
class CFileManager : public wxEvtHandler,
                     public Protocol::FileTransfer::IFileTransfer,
                     public ICommandEx,
                     public ICacheCopy,
                     private Queue::IEntryContext {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Protocol::FileTransfer::SPartitionInfo;
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;
    using IFileTransferClient = Protocol::FileTransfer::IFileTransferClient;
    // Makes the client, with the file manager as its listener.
    using ClientFactory =
        std::function<std::unique_ptr<IFileTransferClient>(Protocol::FileTransfer::IFileTransfer& listener)>;

    static constexpr int kPartitionCount = 32;
    // Files above this size are reported with OnFileChanged while they transfer.
    static constexpr int64_t kReportedFileSize = Queue::kReportedFileSize;

    using EState = Queue::EState;
    using enum Queue::EState;

    // What the session hands the file manager at construction.
    struct SSettings {
        bool modelOption = false;  // copied into every live partition's model option
        bool cacheEnabled = false;
        wxString cacheFolder;
        int32_t cacheMaximumMB = 0;
    };

    // The real client on the port.
    CFileManager(Tavik::Port::CPortBase* port, const SSettings& settings, CFileCache* cache);
    // Any client, for tests.
    CFileManager(const ClientFactory& makeClient, const SSettings& settings, CFileCache* cache);
    ~CFileManager() override;

    // The session's hook for partition lists, change notices and the content version.
    void SetHook(Hack_IFileManager* hook) { m_hook = hook; }
    EState GetState() const { return m_state; }
    bool IsIdle() const { return m_state == STATE_IDLE; }
    // The wait for the instrument's reply ends now, as when its timer runs out: tests of a
    // lost or broken reply need not wait the timer's minute. Nothing without a real client.
    void ExpireReplyWait();
    // Whether a frame that failed its checks came while a reply was owed.
    bool HasBrokenReply() const;

    // Session steps (the session's request entries call them).
    EResult ResetSession();
    EResult QueryContentVersion();
    EResult EnableInvalidation();
    EResult DisableInvalidation();
    EResult GetFileInfo(const Locations& locations);

    // ICommand
    EResult AddCallback(int partition, ICallback* callback) override;
    EResult DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) override;
    EResult Download(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) override;
    EResult Upload(const Locations& locations, int folderMode, const wxString& folder) override;
    EResult UploadWorkFiles(const Locations& locations, const wxString& folder) override;
    EResult UploadToSink(const Locations& locations, IUploadSink* sink) override;
    EResult UploadStream(const SFileLocation& location, Stream::IOutput* stream) override;
    EResult Delete(const Locations& locations) override;
    EResult Swap(const Locations& first, const Locations& second) override;
    EResult Move(const Locations& sources, const Locations& destinations) override;
    EResult Copy(const Locations& sources, const Locations& destinations) override;
    EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                         const std::vector<int32_t>& categories) override;
    EResult Convert(const Locations& locations) override;
    EResult Erase(int partition) override;
    EResult Format(int partition) override;
    EResult GetDependency(const Locations& locations) override;
    EResult SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies) override;
    EResult RefreshPartition(int partition) override;
    wxString GetResultText(EResult result) override;
    EResult SetFocus(const SFileLocation& location) override;
    EResult GetFocus(int partition) override;
    wxString GetErrorDetail() override;

    // ICommandEx
    bool IsReady() override;
    int GetPartitionCount() override;
    wxString GetSubFolderName(int mode, int partition, int bank) override;
    wxString GetWorkingFolder() override;
    void SetWorkingFolder(const wxString& folder) override;
    const CPartition* GetPartition(int index) const override;
    CPartition* GetPartition(int index) override;
    EResult RefreshAllPartitions() override;
    bool IsOperationSupported(int operation) override;
    bool IsSnapshotActive() override;
    bool BeginSnapshot() override;
    bool CommitSnapshot() override;
    bool RollbackSnapshot() override;
    bool CheckDownload(int partition, const CLocalFileCollection& files, wxString& text) override;
    EResult DownloadBank(const CLocalFileCollection& files, int partition, int bank) override;

    // What the session calls besides the commands.
    EResult CheckDownloadFiles(const CLocalFileCollection& files, const SDownloadTarget& target, wxString& text);
    SDownloadTarget NormalizeTarget(const SDownloadTarget& target);
    // What the transfer checks read the partitions through: this manager itself.
    ICommandEx& GetTransferChecks() { return *this; }
    wxString GetPartitionName(int index) const;
    EResult UploadBank(int partition, int bank, const wxString& folder, int folderMode);
    CPartition* SetBankBound(int partition, bool bound);
    // The partition whose files may take four locations; -1 for none.
    void SetMultiLocationPartition(int partition) { m_planner.SetMultiLocationPartition(partition); }
    void SetConverter(FileStream::IConvert* converter) { m_converter = converter; }
    // The file-transfer protocol version the client writes.
    void SetProtocolVersion(int32_t version);
    // Where the questions of downloads go (replace a same-named file, unusual names); without
    // one every question is answered Cancel.
    void SetPrompt(Prompt::IPrompt* prompt) { m_prompt = prompt; }
    using LocationCountReader = CDownloadPlanner::LocationCountReader;
    void SetLocationCountReader(LocationCountReader reader) { m_planner.SetLocationCountReader(std::move(reader)); }
    void GetFileCacheSettings(SFileCacheSettings& settings) const;
    int SetFileCacheSettings(const SFileCacheSettings& settings);
    // Milliseconds of a steady clock; a download's file progress is shown at most once a
    // second by it, and the client measures its transfer rates by it. Tests set their own.
    using Clock = std::function<int64_t()>;
    void SetClock(Clock clock);
    // The name an uploaded instrument file takes on the computer: its name made one safe
    // path component ("Unnamed" for none), a dot and the extension the model gives its type.
    wxString GetUploadFileName(int partition, const CFile& file) const;

    // Where downloads go; it reads the live partitions of this manager.
    const CDownloadPlanner& GetPlanner() const { return m_planner; }

    // IFileTransfer
    void OnDownloadStarted() override;
    EProgressAnswer OnDownloadProgress(double percent, double rate) override;
    void OnFileCreated(const SFileLocation& requested, const SFileLocation& actual) override;
    void OnDownloadCompleted(EStatus status, const SFileLocation& location, double rate, const wxString& text) override;
    void OnUploadStarted() override;
    EProgressAnswer OnUploadProgress(double percent, double rate) override;
    void OnUploadCompleted(EStatus status, const SFileLocation& location, double rate, const wxString& text) override;
    void OnDeleteStarted() override;
    void OnDeleteCompleted(EStatus status, const wxString& text) override;
    void OnConvertStarted() override;
    void OnConvertCompleted(EStatus status, const SFileLocation& location, const wxString& text) override;
    void OnEraseStarted() override;
    EProgressAnswer OnEraseProgress(double percent, double rate) override;
    void OnEraseCompleted(EStatus status, uint32_t total, uint32_t done, double rate, const wxString& text) override;
    void OnResetSent(EStatus status, const wxString& text) override;
    void OnContentVersion(uint32_t version) override;
    void OnBeginSent(EStatus status, int partition, const wxString& text) override;
    void OnEndSent(EStatus status, int partition, const wxString& text) override;
    void OnMoveCompleted(EStatus status, const SFileLocation& destination, const wxString& text) override;
    void OnRenameCompleted(EStatus status, const SFileLocation& location, const wxString& text) override;
    void OnSwapCompleted(EStatus status, const wxString& text) override;
    void OnCopyCompleted(EStatus status, const SFileLocation& destination, const wxString& text) override;
    void OnPartitionListCompleted(EStatus status, const SPartitionInfo* partitions, uint32_t count,
                                  const wxString& text) override;
    void OnPartitionState(EStatus status, const CFileMap& files, const SPartitionInfo& partition,
                          const wxString& text) override;
    void OnPartitionState(EStatus status, const SPartitionInfo& partition, const wxString& text) override;
    void OnFileInfoCompleted(EFileInfo result, const CFile& file, const wxString& text) override;
    void OnGetDependency(EStatus status, const SFileLocation& location, const std::vector<SDepSpec>& dependencies,
                         const wxString& text) override;
    void OnSetDependency(EStatus status, const SFileLocation& location, const wxString& text) override;
    void OnProtocolError(const wxString& text, const wxString& detail) override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnInvalidateEnable(EStatus status, int partition) override;
    void OnInvalidatePartition(int partition) override;
    void OnInvalidateBank(int partition, int bank) override;
    void OnInvalidateFile(int partition, int bank, int location) override;
    void OnSetFocusCompleted(EStatus status, const wxString& text) override;
    void OnSetCategoryCompleted(EStatus status, const wxString& text) override;
    void OnGetFocusCompleted(EStatus status, const SFileLocation& location, const wxString& text) override;

    // ICacheCopy
    void OnCacheCopyFinished(bool success) override;

private:
    // Tests reach the state and the working queue through it.
    friend struct CFileManagerTestAccess;

    // The live partitions: 32 new empty ones.
    void CreatePartitions();
    void DeletePartitions();
    void ResetErrorDetail();
    // The error detail while no failure has set one.
    static const wxString& DefaultErrorDetail();

    // Execution and recovery.
    void ExecuteQueue();
    // Sends the current entry's request; a refused one ends in the recovery.
    void StartEntry();
    // The upload served from the file cache; false when the cache does not hold the file or
    // cannot copy it.
    bool StartCacheCopy(Queue::CUploadTempFile& upload);
    EResult PlanUpload(const Locations& locations, int folderMode, const wxString& folder, bool workFiles);

    // IEntryContext
    IFileTransferClient& GetClient() override { return *m_client; }
    Protocol::FileTransfer::IFileTransfer& GetReplies() override { return *this; }
    void Await(EState state) override { m_state = state; }
    Queue::CEntryQueue* GetQueue() override { return m_queue.get(); }
    ICallback& GetListener() override { return Listener(); }
    Queue::SStarted StartDownload(Queue::CDownload& entry) override;
    Queue::SStarted StartUpload(Queue::CUploadBase& entry) override;
    Queue::SStarted StartUploadTempFile(Queue::CUploadTempFile& entry) override;
    Queue::SStarted StartUploadToSink(Queue::CUploadToSink& entry) override;

    // A request the client did not send: its status text in the format, as a protocol error.
    void Refused(const char* format, IFileTransferClient::ERequestResult result);
    // Ends the current step as the client reported it: OnOperationDone, then the next step
    // on success, else the recovery. A short completion reports the client's text as the
    // failure, a full one the message.
    void CompleteStep(EFileOperation operation, EStatus status, const SFileLocation& location,
                      const wxString& text, const wxString& detail, bool shortForm);
    // A step that failed without a result record of its own.
    void FailStep(const wxString& text);
    void ApplyStepResult();
    void Recover();
    // The steps of the recovery.
    void ReleaseAfterSessionStep();
    int NoteWhatTheFailedStepLeft();
    void AdviseReconnect();
    std::vector<int> RecoveryOrder(int failedPartition) const;
    void PlanPartitionRecovery(Queue::CEntryQueue& queue, int index, int failedPartition, int32_t attempt);
    bool IsRecoveryQueue() const;
    // The words for a cancel of a queue that writes files into the instrument; empty for a
    // queue that writes none. The current download, when cancelled, had been created and
    // was removed again.
    wxString CancelledDownloadsText(bool currentRemoved);
    // A download stopped before its end may leave a broken file on the instrument: it is
    // remembered, beyond this session, until a reading of its partition has removed it.
    void RememberCutDownload();
    void RemoveCutDownload(int partition);
    // The current entry when the manager waits in that state; null otherwise.
    Queue::CEntry* Awaiting(EState state) const;
    void OnBracketSent(EState state, EFileOperation operation, int32_t change, EStatus status, const wxString& text);
    ICallback& Listener();
    void SetTransferFlag(int partition, const SFileLocation& location, int32_t flag, int32_t progress) override;
    // Moves the upload's temporary file to its final name; false when it could not.
    bool FinishUploadFile(Queue::CUploadBase& entry, wxString& finalPath);
    // A new, empty working queue (with the progress object), replacing any other.
    Queue::CEntryQueue& NewWorkingQueue();
    void DiscardWorkingQueue();
    // Busy: a queue exists and the manager is not idle or a snapshot holds it.
    bool IsBusy() const;

    // Planned commands: the plan's effects on the live partitions, then its submission into
    // the working queue inside the brackets of its partitions.
    void ApplyPlannedEffects(const Queue::CEntryQueue& plan);
    void ReportChangedPartitions();
    void Submit(Queue::CEntryQueue& plan);

    // Command helpers: a refusal with its detail; the admission of a planned command.
    EResult Fail(EResult result, const wxString& detail);
    EResult AdmitPlanned();
    // Applies and submits a plan; an empty plan submits nothing.
    EResult SubmitPlan(Queue::CEntryQueue& plan);
    // Replaces the working queue by the entries of a direct command and starts it.
    void StartDirect(std::vector<std::unique_ptr<Queue::CEntry>> entries);
    // The planned download at a location that has not started yet; null when none.
    Queue::CEntry* FindQueuedDownload(const SFileLocation& location) const;

    // The model's description of a live partition.
    const Product::SPartition& ModelPartition(int partition) const;
    Prompt::IPrompt& GetPrompt();

    EState m_state = STATE_NOT_READY;
    int32_t m_partitionCount = 0;
    std::array<std::unique_ptr<CPartition>, kPartitionCount> m_partitions;
    std::array<std::unique_ptr<CPartition>, kPartitionCount> m_snapshot;
    bool m_snapshotActive = false;
    bool m_abortRequested = false;
    std::unique_ptr<Queue::CProgress> m_progress;
    std::unique_ptr<IFileTransferClient> m_client;
    std::unique_ptr<Queue::CEntryQueue> m_queue;
    std::unique_ptr<Queue::CEntry> m_current;
    wxString m_workingFolder;
    FileStream::IConvert* m_converter = nullptr;
    wxString m_errorDetail;
    ICallback* m_listener = nullptr;
    Hack_IFileManager* m_hook = nullptr;
    Prompt::IPrompt* m_prompt = nullptr;
    CDownloadPlanner m_planner;

    // The upload served from the file cache while it runs.
    struct SCacheCopy {
        CLocalFilePtr file;
        int32_t bank = -1;
        int32_t location = -1;
        Queue::CUploadTempFile* entry = nullptr;
        std::unique_ptr<CFile> record;
    };
    SCacheCopy m_cacheCopy;
    // The record of the running download; the client reads it until the download ends.
    std::unique_ptr<CFile> m_downloadRecord;
    // The names of the files the working queue has written whole so far.
    std::vector<wxString> m_written;
    Clock m_clock;
    int64_t m_lastFileProgress = -1;
    bool m_cacheEnabled = false;
    CFileCache* m_cache = nullptr;
    SSettings m_settings;
};

} // namespace Orsk::FileManager
