#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/runrecord.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/queue/ientrycontext.h"
#include "orsk/filemanager/queue/state.h"
#include "orsk/filemanager/filesession/iuploadsteps.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"

namespace Orsk::FileManager {

namespace Queue {
class CEntry;
class CEntryQueue;
class CProgress;
}

class CLivePartitions;
class CUploadFiles;

// Runs the file manager's working queue one step at a time: it sends the current step's
// request through the client and waits in the state that names its reply; the replies end
// the step through CompleteStep or FailStep. After a failed or cancelled step it recovers:
// an erase the step may have left running is waited out, then the partitions the queue had
// touched are read again inside their brackets; when that fails the open brackets are only
// closed; when that fails too the user is asked to reconnect. Everything runs on the GUI thread.
class CStepRunner : public Queue::IEntryContext, public IUploadSteps {
public:
    using EState = Queue::EState;
    using enum Queue::EState;
    using EStatus = Protocol::FileTransfer::IFileTransfer::EStatus;
    using IFileTransferClient = Protocol::FileTransfer::IFileTransferClient;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // replies: where the client's replies go, the steps that answer themselves too.
    CStepRunner(CLivePartitions& partitions, CUploadFiles& uploads, Protocol::FileTransfer::IFileTransfer& replies);
    // Stops what runs and drops the client, whose last callbacks still find the runner whole.
    ~CStepRunner() override;

    // The client is made last, with everything its callbacks touch in place.
    void SetClient(std::unique_ptr<IFileTransferClient> client) { m_client = std::move(client); }
    // The wait for the instrument's reply ends now, as when its timer runs out. Nothing
    // without a real client.
    void ExpireReplyWait();
    // Whether a frame that failed its checks came while a reply was owed.
    bool HasBrokenReply() const;
    EState GetState() const { return m_state; }
    // The listener registered; null for none.
    ICallback* GetRegisteredListener() const { return m_listener; }
    void SetListener(ICallback* listener) { m_listener = listener; }
    Queue::CEntry* GetCurrent() const override { return m_current.get(); }
    Queue::CProgress& GetProgress() { return *m_progress; }

    // The words of the last failure, for the user.
    wxString& ErrorDetail() { return m_errorDetail; }
    void ResetErrorDetail();

    // Busy: a queue exists and the runner is not idle or a snapshot holds it.
    bool IsBusy() const;
    // A queue held by a snapshot that could not be rolled back stops before its next step.
    void RequestAbort() { m_abortRequested = true; }
    // A new, empty working queue (with the progress object), replacing any other.
    Queue::CEntryQueue& NewWorkingQueue();
    void DiscardWorkingQueue();
    // Replaces the working queue by these entries and starts it.
    void StartDirect(std::vector<std::unique_ptr<Queue::CEntry>> entries);
    // The next step, or the end of the queue.
    void ExecuteQueue();
    // The queue ends at a Cancel, last its last partition: the downloads it left undone are
    // told, and what the steps left half done is recovered.
    void EndCancelledQueue(int last);
    // The queue ran to its end: its progress reaches 100 and the session is ready again.
    void EndFinishedQueue(int last);
    // Drops what runs, without recovery: the session ends or starts again.
    void Abandon();

    // The end check: a queue that ran to its end with the end it must reach lists every
    // listened partition once more and compares; each difference is told as a failure, in the
    // user's words, before the session is ready again. A stopped queue is not compared.
    void SetEndCheck(bool on) { m_endCheckOn = on; }
    bool IsEndCheckOn() const { return m_endCheckOn; }
    // The end the working queue must reach; none while no declared plan started it.
    std::optional<EndCheck::CExpectedEnd>& ExpectedEnd() { return m_expectedEnd; }
    // The record of what the working queue has done, kept from its start with the end check
    // on: a queue that stops before its end (a Cancel, a failed step, the instrument gone)
    // lists the instrument again, when it can, and its failure names what the instrument lost
    // since the queue began; a Cancel that cost the instrument anything ends as a failure
    // that names it. None where the queue does what the record cannot follow.
    std::optional<EndCheck::CRunRecord>& Record() { return m_record; }

    // The current entry when the runner waits in that state; null otherwise.
    Queue::CEntry* Awaiting(EState state) const override;
    // The planned download at a location that has not started yet; null when none.
    Queue::CEntry* FindQueuedDownload(const SFileLocation& location) const;
    bool IsRecoveryQueue() const;
    // Ends the current step as the client reported it: OnOperationDone, then the next step
    // on success, else the recovery. A short completion reports the client's text as the
    // failure, a full one the message.
    void CompleteStep(EFileOperation operation, EStatus status, const SFileLocation& location, const wxString& text,
                      const wxString& detail, bool shortForm);
    // A step that failed without a result record of its own.
    void FailStep(const wxString& text);
    // A failure outside any step's result: told to the user unless the recovery runs.
    void ProtocolError(const wxString& text, const wxString& detail);
    // What a finished step tells about the live partition beyond its planned effect.
    void ApplyStepResult();
    // Once the instrument has gone nothing is repaired or sent: the queue ends failed, in
    // words that say so, with the files its deletes took out of the picture, so that the user
    // learns what the instrument lost; the manager waits in STATE_DEVICE_GONE for the end of
    // the session.
    void Recover();

    // A download stopped before its end may leave a broken file on the instrument: it is
    // remembered, beyond this session, until a reading of its partition has removed it.
    void RememberCutDownload();
    void RemoveCutDownload(int partition);
    // The running download has ended; the client no longer reads its record.
    void DropDownloadRecord() { m_downloadRecord.reset(); }

    // IEntryContext
    IFileTransferClient& GetClient() override { return *m_client; }
    Protocol::FileTransfer::IFileTransfer& GetReplies() override { return m_replies; }
    void Await(EState state) override { m_state = state; }
    Queue::CEntryQueue* GetQueue() override { return m_queue.get(); }
    // A silent listener stands in while none is registered.
    ICallback& GetListener() override;
    void SetTransferFlag(int partition, const SFileLocation& location, int32_t flag, int32_t progress) override;
    Queue::SStarted StartDownload(Queue::CDownload& entry) override;
    Queue::SStarted StartUpload(Queue::CUploadBase& entry) override;
    Queue::SStarted StartUploadTempFile(Queue::CUploadTempFile& entry) override;
    Queue::SStarted StartUploadToSink(Queue::CUploadToSink& entry) override;

private:
    // Sends the current entry's request; a refused one ends in the recovery.
    void StartEntry();
    // A request the client did not send: its status text in the format, as a protocol error.
    void Refused(const char* format, IFileTransferClient::ERequestResult result);
    // The words for a cancel of a queue that writes files into the instrument; empty for a
    // queue that writes none. The current download, when cancelled, had been created and
    // was removed again.
    wxString CancelledDownloadsText(bool currentRemoved);
    // The steps of the recovery.
    void ReleaseAfterSessionStep();
    // Queues the listing of the end check; false when there is nothing to list.
    bool StartEndListing();
    // Compares the instrument just listed with the end and tells each difference.
    void CompareEnd();
    // The words that name the programs a refused list left behind, where no record names them.
    wxString LeftBehind() const;
    // Adds the step just done to the record.
    void RecordDone();
    // The queue stops (cancelled: by the user): its record waits for the listing after the
    // recovery.
    void KeepStoppedRecord(bool cancelled);
    // Tells what the stopped queue lost: from the listing the recovery made, or from its
    // record where none could be made.
    void TellStopLosses(bool listed);
    int NoteWhatTheFailedStepLeft();

    CLivePartitions& m_partitions;
    CUploadFiles& m_uploads;
    Protocol::FileTransfer::IFileTransfer& m_replies;
    std::unique_ptr<IFileTransferClient> m_client;
    EState m_state = STATE_NOT_READY;
    ICallback* m_listener = nullptr;
    std::unique_ptr<Queue::CProgress> m_progress;
    std::unique_ptr<Queue::CEntryQueue> m_queue;
    std::unique_ptr<Queue::CEntry> m_current;
    bool m_abortRequested = false;
    wxString m_errorDetail;
    // The record of the running download; the client reads it until the download ends.
    std::unique_ptr<Protocol::FileTransfer::CFile> m_downloadRecord;
    // What the working queue has done so far: the names of the files it has written whole,
    // and the files it has deleted, which a reading of their partitions shows, but once the
    // instrument has gone only this tells.
    struct SDone {
        std::vector<wxString> written;
        std::vector<SFileLocation> deleted;
    };
    SDone m_done;
    bool m_endCheckOn = false;
    std::optional<EndCheck::CExpectedEnd> m_expectedEnd;
    std::optional<EndCheck::CRunRecord> m_record;
    // A queue that stopped: its record, the words of the step it was in and of the steps it
    // left undone.
    struct SStopped {
        EndCheck::CRunRecord record;
        wxString unsure;
        std::vector<wxString> notDone;
        bool cancelled = false;
    };
    std::optional<SStopped> m_stopped;
    // The user's Cancel stops the queue now.
    bool m_cancelling = false;
    // The working queue is the end check's listing.
    bool m_endListing = false;
};

} // namespace Orsk::FileManager
