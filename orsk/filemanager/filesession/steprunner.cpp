#include "orsk/filemanager/filesession/steprunner.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "orsk/filemanager/cancelsummary.h"
#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/queue/progress.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/recoveryplan.h"
#include "orsk/filemanager/filesession/refusalreason.h"
#include "orsk/filemanager/filesession/steprecord.h"
#include "orsk/filemanager/filesession/stopreport.h"
#include "orsk/filemanager/filesession/uploadfiles.h"
#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/mbin/iofilestream.h"
#include "orsk/filestream/result.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/stream/iinput.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::CFileMap;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const wxString kNoErrorDetail = wxS("No detailed error message available.");
const wxString kInstrumentGone = wxS("The instrument was disconnected.");

// The steps a run did, in the user's words, each once.
std::vector<wxString> DoneWords(const EndCheck::CRunRecord& record)
{
    std::vector<wxString> words;
    for (const EndCheck::CRunRecord::SStep& step : record.GetDone())
        if (!step.words.empty() && std::find(words.begin(), words.end(), step.words) == words.end())
            words.push_back(step.words);
    return words;
}

// Stands in while no listener is registered.
class CSilentCallback : public ICallback {
public:
    void OnStateChanged(int, EState, const wxString&) override {}
    void OnOperationStarted(int, EFileOperation, const wxString&) override {}
    Progress::EProgressAnswer OnProgress(int, EFileOperation, const SQueueProgress&) override
    {
        return Progress::PROGRESS_CONTINUE;
    }
    void OnOperationDone(const SProgressInfo&) override {}
    void OnPartitionUpdated(int, EResultKind, const SPartitionInfo&, const CFileMap&, const wxString&, bool) override {}
    void OnFileChanged(int, const CFile&) override {}
};

// A program whose list follows a moved, swapped or renamed sound plays what its old list
// names until the list is written: nothing, or the other file of a swap. When such a list is
// refused, the words that name that program and every one whose list waited behind it.
wxString ProgramsLeftBehind(const Queue::CEntry* current, const Queue::CEntryQueue* queue)
{
    const auto following = [](const Queue::CEntry* entry) {
        return entry->GetType() == Queue::TYPE_SET_DEPENDENCY &&
               static_cast<const Queue::CSetDependency*>(entry)->IsFollowing() && !entry->GetSubject().empty();
    };
    if (!current || !following(current))
        return {};
    wxString names = current->GetSubject();
    for (size_t i = 0; queue && i < queue->Size(); ++i)
        if (following(queue->At(i)))
            names += wxS(", ") + queue->At(i)->GetSubject();
    return wxS("\n\nThese programs no longer play the sound they played, as their lists could not follow it: ") +
           names + wxS(".");
}

// A download the cable cut: the instrument keeps what it had received as a broken file,
// and only the next session can remove it. Kept beyond the file manager, which ends with
// its session; GUI thread only.
struct SCutDownload {
    wxString partition;
    SFileLocation location;
    wxString name;
};

// The files a queue deleted leave the picture of their partitions, which no reading can
// update any more.
void RemoveDeleted(CLivePartitions& partitions, const std::vector<SFileLocation>& deleted)
{
    for (const SFileLocation& location : deleted)
        if (CPartition* live = partitions.Get(location.partition))
            live->RemoveFile(location);
}

std::optional<SCutDownload>& CutDownload()
{
    static std::optional<SCutDownload> cut;
    return cut;
}

} // namespace

CStepRunner::CStepRunner(CLivePartitions& partitions, CUploadFiles& uploads,
                        Protocol::FileTransfer::IFileTransfer& replies)
    : m_partitions(partitions),
      m_uploads(uploads),
      m_replies(replies),
      m_progress(std::make_unique<Queue::CProgress>()),
      m_errorDetail(kNoErrorDetail)
{
}

CStepRunner::~CStepRunner()
{
    // A copy out of the cache must not report to a manager that has gone.
    if (m_state == STATE_CACHE_COPY)
        m_uploads.CancelCopy();
    m_current.reset();
    m_queue.reset();
    m_client.reset();
}

void CStepRunner::ExpireReplyWait()
{
    if (auto* client = dynamic_cast<Protocol::FileTransfer::CFileTransfer*>(m_client.get()))
        client->Endpoint().Notify();
}

bool CStepRunner::HasBrokenReply() const
{
    const auto* client = dynamic_cast<const Protocol::FileTransfer::CFileTransfer*>(m_client.get());
    return client != nullptr && client->HasBrokenFrame();
}

ICallback& CStepRunner::GetListener()
{
    static CSilentCallback silent;
    return m_listener ? *m_listener : silent;
}

void CStepRunner::ResetErrorDetail() { m_errorDetail = kNoErrorDetail; }

bool CStepRunner::IsBusy() const
{
    return (m_state != STATE_IDLE || m_partitions.IsSnapshotActive()) && m_queue;
}

Queue::CEntryQueue& CStepRunner::NewWorkingQueue()
{
    m_queue = std::make_unique<Queue::CEntryQueue>(m_progress.get());
    m_abortRequested = false;
    m_done = SDone();
    return *m_queue;
}

void CStepRunner::DiscardWorkingQueue()
{
    m_queue.reset();
    m_abortRequested = false;
}

void CStepRunner::StartDirect(std::vector<std::unique_ptr<Queue::CEntry>> entries)
{
    m_record.reset();
    Queue::CEntryQueue& queue = NewWorkingQueue();
    for (auto& entry : entries)
        queue.PushBack(std::move(entry));
    ExecuteQueue();
}

void CStepRunner::Abandon()
{
    m_expectedEnd.reset();
    m_record.reset();
    m_stopped.reset();
    m_endListing = false;
    if (m_state == STATE_CACHE_COPY)
        m_uploads.CancelCopy();
    m_current.reset();
    DiscardWorkingQueue();
    m_downloadRecord.reset();
}

bool CStepRunner::IsRecoveryQueue() const { return m_queue && m_queue->IsRecovery(); }

Queue::CEntry* CStepRunner::Awaiting(EState state) const { return m_state == state ? m_current.get() : nullptr; }

Queue::CEntry* CStepRunner::FindQueuedDownload(const SFileLocation& location) const
{
    if (!m_queue)
        return nullptr;
    for (size_t i = 0; Queue::CEntry* entry = m_queue->At(i); ++i)
        if (entry->GetType() == Queue::TYPE_DOWNLOAD && entry->GetLocation() == location)
            return entry;
    return nullptr;
}

void CStepRunner::EndCancelledQueue(int last)
{
    m_expectedEnd.reset();
    m_endListing = false;
    m_errorDetail = wxS("Operation was cancelled by user");
    m_cancelling = true;
    const wxString summary = CancelledDownloadsText(false);
    GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, wxS("Cancelled"));
    if (!summary.empty()) {
        SProgressInfo info;
        info.operation = OPERATION_DOWNLOAD;
        info.result = RESULT_KIND_CANCELLED;
        info.location = SFileLocation{last, -1, -1};
        info.message = summary;
        GetListener().OnOperationDone(info);
        if (!m_queue)
            return;  // the listener ended the session meanwhile
    }
    Recover();
}

void CStepRunner::EndFinishedQueue(int last)
{
    m_state = STATE_IDLE;
    m_record.reset();
    if (m_queue->IsStarted()) {
        SQueueProgress done;
        done.stepPercent = 100;
        done.overallPercent = 100;
        GetListener().OnProgress(last, OPERATION_QUEUE, done);
    }
    const int32_t attempt = m_queue->GetRecoveryAttempt();
    const bool reread = attempt >= CRecoveryPlan::kRereadAttempt;
    const bool listedForCheck = std::exchange(m_endListing, false);
    const bool recovered = m_queue->IsRecovery() && !reread;
    DiscardWorkingQueue();
    // The first repair read the partitions the stopped queue touched again; a later one only
    // closed their brackets.
    if (recovered)
        TellStopLosses(attempt == 1 && m_client->IsConnected());
    if (!listedForCheck && !reread && m_client->IsConnected() && m_expectedEnd && StartEndListing())
        return;
    if (listedForCheck)
        CompareEnd();
    if (!reread && m_client->IsConnected()) {
        Queue::CEntryQueue& queue = NewWorkingQueue();
        if (CRecoveryPlan(m_partitions).FillReread(queue)) {
            queue.SetRecovery(true);
            queue.SetRecoveryAttempt(CRecoveryPlan::kRereadAttempt);
            ExecuteQueue();
            return;
        }
        DiscardWorkingQueue();
    }
    GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_READY, wxS("Ready"));
}

// One listing of every listened partition, which also reads again what FillReread would.
bool CStepRunner::StartEndListing()
{
    Queue::CEntryQueue& queue = NewWorkingQueue();
    for (int index = 0; index < m_partitions.GetCount(); ++index) {
        if (!m_partitions.Get(index)->HasListener())
            continue;
        const SFileLocation where{index, -1, -1};
        queue.PushBack(std::make_unique<Queue::CBegin>(where));
        queue.PushBack(std::make_unique<Queue::CPartStateAndFileList>(where));
        queue.PushBack(std::make_unique<Queue::CEnd>(where));
    }
    if (queue.IsEmpty()) {
        DiscardWorkingQueue();
        m_expectedEnd.reset();
        return false;
    }
    // An ordinary queue: a step of it that fails is repaired as any other's, where a failed
    // recovery would leave the session waiting for the user to reconnect.
    m_endListing = true;
    ExecuteQueue();
    return true;
}

void CStepRunner::CompareEnd()
{
    const std::optional<EndCheck::CExpectedEnd> end = std::exchange(m_expectedEnd, std::nullopt);
    if (!end)
        return;
    const EndCheck::CEndCheckResult result = EndCheck::CEndCheck::Compare(*end, m_partitions.Listed());
    if (result.IsEqual())
        return;
    m_errorDetail = wxS("The instrument does not hold what the command was to leave:\n\n") + result.Text();
    GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, m_errorDetail);
}

void CStepRunner::ExecuteQueue()
{
    if (!m_queue)
        return;
    if (m_abortRequested) {
        m_abortRequested = false;
        m_current.reset();
        Recover();
        return;
    }
    if (m_partitions.IsSnapshotActive())
        return;
    bool cancel = false;
    const int last = m_queue->GetLastPartition();
    // Asked before every step, transfers included: a Cancel given while the last block or
    // the close of one file was on its way must stop the next file's create or the next
    // erase before it is sent, not after.
    if (m_queue->IsStarted()) {
        SQueueProgress progress;
        m_progress->ComputeQueue(last, progress);
        cancel = GetListener().OnProgress(last, OPERATION_QUEUE, progress) == Progress::PROGRESS_CANCEL &&
                 !m_queue->IsRecovery();
        if (!m_queue)
            return;  // the listener ended the session meanwhile
    }
    m_current.reset();
    if (cancel) {
        EndCancelledQueue(last);
        return;
    }
    if (!m_queue->IsStarted())
        CRecoveryPlan(m_partitions).CloseLeftOpen(*m_queue);
    if (m_queue->IsEmpty()) {
        EndFinishedQueue(last);
        return;
    }
    if (!m_queue->IsStarted())
        GetListener().OnStateChanged(ICallback::kInstrument,
                                     m_queue->IsDownload() ? ICallback::STATE_BUSY_DOWNLOAD : ICallback::STATE_BUSY,
                                     wxS("Busy"));
    m_current = m_queue->TakeFront();
    StartEntry();
}

void CStepRunner::Refused(const char* format, IFileTransferClient::ERequestResult result)
{
    wxString text = wxString::Format(format, RefusalReason(result));
    if (m_current && !m_current->GetSubject().empty())
        text += wxS(" (") + m_current->GetSubject() + wxS(")");
    ProtocolError(text, text);
}

// Sends the current entry's request and waits in the state that names its reply.
void CStepRunner::StartEntry()
{
    const int partition = m_current->GetPartition();
    CPartition* live = m_partitions.Get(partition);
    if (!live || partition >= m_partitions.GetCount()) {
        // A step of a partition the instrument did not list never reaches the client.
        const wxString text = wxString::Format(wxS("Internal Error: Partition %d is not registered"), partition);
        ProtocolError(text, text);
        return;
    }
    const Queue::SStarted started = m_current->Start(*this, *live);
    if (started.result != IFileTransferClient::RESULT_SENT)
        Refused(started.refusal, started.result);
}

Queue::SStarted CStepRunner::StartDownload(Queue::CDownload& entry)
{
    const CLocalFilePtr& file = entry.GetLocalFile();
    FileStream::EResult status = FileStream::FS_SUCCESS;
    Stream::IInput* input = file->GetStream(&status, false);
    // A file sent before (by another command, or again after a failure) starts over: its
    // stream keeps the position where the last transfer left it, and is opened afresh.
    if (input && status == 0 && input->Tell() != 0) {
        file->Reset();
        input = file->GetStream(&status, false);
    }
    if (!input || status != 0) {
        const wxString reason = FileStream::GetResultText(status);
        ProtocolError(wxS("Download failed: Unable to open ") + file->GetFullPath() + wxS(" (") + reason + wxS(")"),
                      wxS("Unable to open ") + file->GetFullPath() + wxS(": ") + reason);
        return {};
    }
    m_downloadRecord = std::make_unique<CFile>(*file->GetMetaData());
    CFile& record = *m_downloadRecord;
    record.SetCRC(file->GetMetaData()->GetCRC());
    record.SetHook(nullptr);
    record.SetFileLocation(entry.GetLocation());
    const CPartition* live = m_partitions.Get(entry.GetPartition());
    record.SetName(Util::DownloadName(file->GetName(), !live->HasUniqueNames()));
    m_state = STATE_DOWNLOAD;
    return {m_client->Download(record, *input), "Unable to execute Download: %s"};
}

void CStepRunner::CompleteStep(EFileOperation operation, EStatus status, const SFileLocation& location,
                               const wxString& text, const wxString& detail, bool shortForm)
{
    const EResultKind kind = ResultKindOfStatus(status);
    wxString message = GetOperationName(operation);
    switch (kind) {
    case RESULT_KIND_SUCCESS:
        message += wxS(" completed successfully.");
        if (m_current && m_current->GetType() == Queue::TYPE_DOWNLOAD)
            m_done.written.push_back(static_cast<const Queue::CDownload&>(*m_current).GetLocalFile()->GetShownName());
        if (m_current && m_current->GetType() == Queue::TYPE_DELETE)
            m_done.deleted.push_back(m_current->GetLocation());
        RecordDone();
        break;
    case RESULT_KIND_CANCELLED:
        message += wxS(" cancelled.");
        if (const wxString summary = CancelledDownloadsText(operation == OPERATION_DOWNLOAD); !summary.empty())
            message = summary;
        break;
    default: {
        // A client that reports its success text with a refusal has said nothing about it.
        wxString reason = text == wxS("Success") ? wxString() : text;
        if (reason.empty())
            reason = kind == RESULT_KIND_FAILED           ? wxS("Unknown error")
                     : kind == RESULT_KIND_LOCAL_FILE_ERROR ? wxS("Local file error")
                                                            : wxS("Unknown result");
        // The instrument's reason says "the file"; the user learns which.
        if (m_current && !m_current->GetSubject().empty())
            reason = m_current->GetSubject() + wxS(": ") + reason;
        message += wxS(" failed: ") + reason;
    }
    }
    SProgressInfo info;
    info.operation = operation;
    info.result = kind;
    info.location = location;
    info.message = message;
    info.detail = detail;
    GetListener().OnOperationDone(info);
    if (!m_current)
        return;  // the listener ended the session meanwhile
    if (kind == RESULT_KIND_SUCCESS) {
        ApplyStepResult();
        ExecuteQueue();
        return;
    }
    if (kind == RESULT_KIND_CANCELLED) {
        m_cancelling = true;
        Recover();
        return;
    }
    if (!shortForm || text.empty() || text == wxS("Success"))
        FailStep(message);
    else if (m_current && !m_current->GetSubject().empty())
        FailStep(m_current->GetSubject() + wxS(": ") + text);
    else
        FailStep(text);
}

wxString CStepRunner::CancelledDownloadsText(bool currentRemoved)
{
    CCancelSummary summary;
    for (const wxString& name : m_done.written)
        summary.AddWritten(name);
    if (currentRemoved && m_current && m_current->GetType() == Queue::TYPE_DOWNLOAD)
        summary.AddRemoved(static_cast<const Queue::CDownload&>(*m_current).GetLocalFile()->GetShownName());
    for (size_t i = 0; m_queue && i < m_queue->Size(); ++i)
        if (const Queue::CEntry* waiting = m_queue->At(i); waiting->GetType() == Queue::TYPE_DOWNLOAD)
            summary.AddNotWritten(static_cast<const Queue::CDownload*>(waiting)->GetLocalFile()->GetShownName());
    return summary.IsEmpty() ? wxString() : summary.Text();
}

void CStepRunner::FailStep(const wxString& failure)
{
    const wxString text = failure + LeftBehind();
    if (!IsRecoveryQueue()) {
        m_errorDetail = text;
        GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, text);
    }
    Recover();
}

// What a finished step tells about the live partition beyond its planned effect.
void CStepRunner::ApplyStepResult()
{
    if (CPartition* live = m_partitions.Get(m_current->GetPartition()))
        m_current->ApplyResult(*this, *live);
}

void CStepRunner::SetTransferFlag(int partition, const SFileLocation& location, int32_t flag, int32_t progress)
{
    CPartition* live = m_partitions.Get(partition);
    CFile* file = nullptr;
    if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return;
    if (flag >= 0)
        file->SetTransferFlag(flag);
    file->SetProgress(progress);
    if (file->GetSize() > Queue::kReportedFileSize)
        GetListener().OnFileChanged(partition, *file);
}

// After a failed or cancelled step: an erase the step may have left running is waited out,
// then the partitions the queue had touched are read again inside their brackets; when that
// fails the open brackets are only closed; when that fails too the user is asked to
// reconnect.
void CStepRunner::Recover()
{
    m_expectedEnd.reset();
    m_endListing = false;
    KeepStoppedRecord(std::exchange(m_cancelling, false));
    if (m_state == STATE_CACHE_COPY)
        m_uploads.CancelCopy();
    if (!m_queue) {
        ReleaseAfterSessionStep();
        return;
    }
    const bool recovery = m_queue->IsRecovery();
    const int32_t attempt = m_queue->GetRecoveryAttempt();
    const bool erasing = m_state == STATE_ERASE || m_state == STATE_FORMAT;
    const int failedPartition = NoteWhatTheFailedStepLeft();
    const wxString leftBehind = LeftBehind();
    DiscardWorkingQueue();
    m_current.reset();
    m_downloadRecord.reset();
    if (!m_client->IsConnected()) {
        // The programs whose lists could not follow their sound are named after the loss
        // itself, as no reading of the instrument can show them any more.
        RemoveDeleted(m_partitions, m_done.deleted);
        m_state = STATE_DEVICE_GONE;
        m_errorDetail = kInstrumentGone + leftBehind;
        TellStopLosses(false);
        GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, m_errorDetail);
        // The session's queue waits for the end of this one.
        GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_READY, wxS("Ready"));
        return;
    }
    if (recovery && attempt > 1) {
        TellStopLosses(false);
        std::optional<wxString> detail;
        if (m_errorDetail != kNoErrorDetail)
            detail = m_errorDetail;
        // Nothing runs any more and the client takes requests again: the next queue starts
        // and first closes the brackets the instrument still holds (ExecuteQueue).
        m_partitions.LeaveBracketsOpen();
        m_state = STATE_IDLE;
        m_client->ResetState();
        GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_RECONNECT,
                                     CRecoveryPlan::ReconnectAdvice(detail));
        return;
    }
    const int32_t next = attempt + 1;
    Queue::CEntryQueue& queue = NewWorkingQueue();
    const std::vector<wxString> unreadable = CRecoveryPlan(m_partitions).Fill(queue, failedPartition, next, erasing);
    queue.SetRecovery(true);
    queue.SetRecoveryAttempt(next);
    m_client->ResetState();
    // A box of these reports may hear the instrument go, which drops the queue: it runs only
    // when it is still there (ExecuteQueue).
    for (const wxString& words : unreadable) {
        m_errorDetail = words;
        GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_RECONNECT, m_errorDetail);
    }
    ExecuteQueue();
}

// A session step (reset, content version, partition list) that failed leaves nothing to
// repair, and a failure reported while idle has no step at all; the manager and the client
// take requests again. The manager is never ready while its client refuses requests.
void CStepRunner::ReleaseAfterSessionStep()
{
    if (m_state == STATE_RESET || m_state == STATE_CONTENT_VERSION || m_state == STATE_PARTITION_LIST ||
        m_state == STATE_IDLE) {
        m_state = STATE_IDLE;
        m_client->ResetState();
    }
}

// What the failed step may have left on the instrument. An end whose reply never came most
// likely closed its bracket (and the client no longer counts on it either way). A transfer
// may have left a file open, and a download a file only partly written, which the next
// reading of its partition removes. Returns the failed step's partition, -1 for none.
int CStepRunner::NoteWhatTheFailedStepLeft()
{
    const int failedPartition =
        m_current && m_partitions.Get(m_current->GetPartition()) ? m_current->GetPartition() : -1;
    if (failedPartition >= 0) {
        if (m_state == STATE_END) {
            CPartition& live = *m_partitions.Get(failedPartition);
            live.GetBracket().SetBeginCount(0);
            live.GetBracket().BracketEnded();
        }
        if (m_state == STATE_DOWNLOAD)
            RememberCutDownload();
    }
    return failedPartition;
}

void CStepRunner::ProtocolError(const wxString& text, const wxString& detail)
{
    if (!IsRecoveryQueue()) {
        const wxString leftBehind = LeftBehind();
        m_errorDetail = detail + leftBehind;
        GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, text + leftBehind);
    }
    Recover();
}

void CStepRunner::RememberCutDownload()
{
    if (m_current && m_current->GetType() == Queue::TYPE_DOWNLOAD && m_downloadRecord)
        CutDownload() = SCutDownload{m_partitions.GetName(m_current->GetPartition()), m_current->GetLocation(),
                                     m_downloadRecord->GetName()};
}

// The broken remains of a download the cable cut in an earlier session are deleted in the
// bracket that has just read them.
void CStepRunner::RemoveCutDownload(int partition)
{
    std::optional<SCutDownload>& cut = CutDownload();
    CPartition* live = m_partitions.Get(partition);
    if (!cut || !m_queue || !live || live->GetName() != cut->partition)
        return;
    const SFileLocation where{partition, cut->location.bank, cut->location.location};
    CFile* file = nullptr;
    const bool remains = live->FindFileByLocation(where, file) == CPartition::PARTITION_DONE &&
                         file->GetFileStatus() != CFile::FILE_OK && file->GetName() == cut->name;
    cut.reset();
    if (!remains)
        return;
    auto remove = std::make_unique<Queue::CDelete>(where, 0);
    auto read = std::make_unique<Queue::CPartStateAndFileList>(SFileLocation{partition, -1, -1});
    if (m_queue->InsertBeforeEnd(std::move(remove)))
        m_queue->InsertBeforeEnd(std::move(read));
}

wxString CStepRunner::LeftBehind() const
{
    // The record names each program left behind from what the instrument holds after the stop.
    if (m_record || m_stopped)
        return {};
    return ProgramsLeftBehind(m_current.get(), m_queue.get());
}

void CStepRunner::RecordDone()
{
    if (!m_record || !m_current || IsRecoveryQueue())
        return;
    std::optional<EndCheck::CRunRecord::SStep> step;
    switch (CStepRecord::Of(*m_current, m_partitions, step)) {
    case CStepRecord::KIND_NOTHING: break;
    case CStepRecord::KIND_FOLLOWED: m_record->Done(*step); break;
    case CStepRecord::KIND_UNFOLLOWED: m_record.reset(); break;
    }
}

void CStepRunner::KeepStoppedRecord(bool cancelled)
{
    std::optional<EndCheck::CRunRecord> record = std::exchange(m_record, std::nullopt);
    if (!record || !m_queue || m_queue->IsRecovery())
        return;
    SStopped stopped{std::move(*record), {}, {}, cancelled};
    if (m_current) {
        std::optional<EndCheck::CRunRecord::SStep> step;
        const CStepRecord::EKind kind = CStepRecord::Of(*m_current, m_partitions, step);
        if (kind == CStepRecord::KIND_UNFOLLOWED)
            return;
        if (kind == CStepRecord::KIND_FOLLOWED) {
            stopped.record.Unsure(*step);
            stopped.unsure = CStopReport::Doing(*m_current);
        }
    }
    for (size_t i = 0; const Queue::CEntry* waiting = m_queue->At(i); ++i)
        if (const wxString doing = CStopReport::Doing(*waiting);
            !doing.empty() && std::find(stopped.notDone.begin(), stopped.notDone.end(), doing) == stopped.notDone.end())
            stopped.notDone.push_back(doing);
    m_stopped = std::move(stopped);
}

void CStepRunner::TellStopLosses(bool listed)
{
    const std::optional<SStopped> stopped = std::exchange(m_stopped, std::nullopt);
    if (!stopped)
        return;
    const wxString report =
        listed ? CStopReport::Listed(stopped->record.Losses(m_partitions.Listed()))
               : CStopReport::Recorded(stopped->record.LossesByRecord(), DoneWords(stopped->record), stopped->unsure,
                                       stopped->notDone);
    if (report.empty())
        return;
    if (!stopped->cancelled || m_state == STATE_DEVICE_GONE) {
        m_errorDetail += wxS("\n\n") + report;
        return;
    }
    // A Cancel that lost nothing needs no words; one that cost the instrument anything ends
    // as a failure, whose box names what it lost.
    m_errorDetail = report;
    GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED,
                                 wxS("Cancelled before the end: the instrument lost some of what it held."));
}

Queue::SStarted CStepRunner::StartUploadTempFile(Queue::CUploadTempFile& upload)
{
    if (m_uploads.StartCacheCopy(upload, *this))
        return {};
    const wxString path = upload.GetLocalFile()->GetFullPath();
    upload.SetFile(std::make_unique<CFile>(upload.GetLocation()));
    // The temporary's name is this upload's own: whatever is found there is replaced.
    auto stream = std::make_unique<FileStream::CBINFileOutputStream>(
        path, upload.GetFile(), 1, FileSystem::REPLACE_ENTRY,
        upload.IsWorkFile() ? FileStream::CIOFileStream::NOT_DURABLE : FileStream::CIOFileStream::DURABLE);
    if (!stream->IsOk()) {
        ProtocolError(wxS("Upload failed: Unable to open file ") + path,
                      wxS("Unable to open file ") + path + wxS(": ") + FileStream::GetResultText(stream->GetResult()));
        return {};
    }
    upload.SetStream(std::move(stream));
    return StartUpload(upload);
}

Queue::SStarted CStepRunner::StartUploadToSink(Queue::CUploadToSink& upload)
{
    upload.SetStream(nullptr);  // what a previous start wrote of the file goes first
    upload.SetFile(std::make_unique<CFile>(upload.GetLocation()));
    std::unique_ptr<Stream::IOutput> stream = upload.GetSink().OpenUpload(upload.GetLocation(), upload.GetFile());
    if (!stream || !stream->IsOk()) {
        ProtocolError(wxS("Upload failed: Unable to open the file's place in the archive"),
                      wxS("Unable to write the file into the archive being made."));
        return {};
    }
    upload.SetStream(std::move(stream));
    return StartUpload(upload);
}

Queue::SStarted CStepRunner::StartUpload(Queue::CUploadBase& entry)
{
    m_state = STATE_UPLOAD;
    return {m_client->Upload(entry.GetLocation(), *entry.GetFile(), *entry.GetStream()),
            "Unable to execute Upload: %s"};
}

} // namespace Orsk::FileManager
