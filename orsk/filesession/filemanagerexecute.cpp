#include "orsk/filesession/filemanager.h"

#include <algorithm>

#include "orsk/filecache/filecache.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/hack_ifilemanager.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filequeue/entries.h"
#include "orsk/filequeue/entryqueue.h"
#include "orsk/filequeue/progress.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filenames/namechecks.h"
#include "orsk/filestream/result.h"
#include "orsk/stream/iinput.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/filesession/refusalreason.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"

// The session steps, the loop that runs the working queue one step at a time, and the
// recovery after a failure.

namespace Orsk::FileManager {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::CFileMap;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Stands in while no listener is registered.
class CSilentCallback : public ICallback {
public:
    void OnStateChanged(int, EState, const wxString&) override {}
    void OnOperationStarted(int, EFileOperation, const wxString&) override {}
    int OnProgress(int, EFileOperation, const SQueueProgress&) override { return 0; }
    void OnOperationDone(const SProgressInfo&) override {}
    void OnPartitionUpdated(int, int, const SPartitionInfo&, const CFileMap&, const wxString&, bool) override {}
    void OnFileChanged(int, const CFile&) override {}
};

} // namespace

ICallback& CFileManager::Listener()
{
    static CSilentCallback silent;
    return m_listener ? *m_listener : silent;
}

ICommand::EResult CFileManager::ResetSession()
{
    if (m_state == STATE_CACHE_COPY && m_cache)
        m_cache->CancelCopy();
    m_current.reset();
    DiscardWorkingQueue();
    m_downloadRecord.reset();
    DeletePartitions();
    m_snapshotActive = false;
    CreatePartitions();
    Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_CONNECTED, wxS("Instrument connected."));
    m_state = STATE_RESET;
    if (m_client->GetProtocolVersion() < 5) {
        OnResetSent(STATUS_DONE, wxS("Faking OnResetSent since not supported"));
        return RESULT_SUCCESS;
    }
    const IFileTransferClient::ERequestResult result = m_client->Reset();
    if (result != IFileTransferClient::RESULT_SENT) {
        // Nothing waits for a reply: the manager stays usable for another reset.
        m_state = STATE_IDLE;
        const wxString text = wxString::Format(wxS("Unable to execute SendResetAsync: %s"),
                                               RefusalReason(result));
        OnProtocolError(text, text);
        return RESULT_GENERIC_ERROR;
    }
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::QueryContentVersion()
{
    if (m_state != STATE_IDLE && m_state != STATE_NOT_READY)
        return RESULT_NOT_READY;
    const EState before = m_state;
    m_state = STATE_CONTENT_VERSION;
    if (m_client->GetProtocolVersion() < 8) {
        OnContentVersion(0);
        return RESULT_NOT_IMPLEMENTED;
    }
    const IFileTransferClient::ERequestResult result = m_client->QueryContentVersion();
    if (result != IFileTransferClient::RESULT_SENT) {
        m_state = before;
        const wxString text = wxString::Format(wxS("Unable to execute GetContentVersionAsync: %s"),
                                               RefusalReason(result));
        OnProtocolError(text, text);
        return RESULT_GENERIC_ERROR;
    }
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::EnableInvalidation()
{
    if (m_state != STATE_IDLE)
        return RESULT_NOT_READY;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    for (int index = 0; index < m_partitionCount; ++index)
        if (m_partitions[static_cast<size_t>(index)]->HasListener())
            entries.push_back(std::make_unique<Queue::CInvalidateEnable>(SFileLocation{index, -1, -1}, true));
    StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

ICommand::EResult CFileManager::DisableInvalidation()
{
    if (m_state != STATE_IDLE)
        return RESULT_NOT_READY;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    for (int index = 0; index < m_partitionCount; ++index)
        if (m_partitions[static_cast<size_t>(index)]->HasListener())
            entries.push_back(std::make_unique<Queue::CInvalidateEnable>(SFileLocation{index, -1, -1}, false));
    StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

// One bracket per run of locations in the same partition, each ending with a state read.
ICommand::EResult CFileManager::GetFileInfo(const Locations& locations)
{
    if (m_state != STATE_IDLE)
        return RESULT_NOT_READY;
    if (locations.empty())
        return RESULT_ARGUMENT_ERROR;
    for (const SFileLocation& location : locations)
        if (!GetPartition(location.partition))
            return RESULT_ARGUMENT_ERROR;
    std::vector<std::unique_ptr<Queue::CEntry>> entries;
    entries.push_back(std::make_unique<Queue::CBegin>(locations.front()));
    for (size_t i = 0; i < locations.size(); ++i) {
        if (i > 0 && locations[i].partition != locations[i - 1].partition) {
            entries.push_back(std::make_unique<Queue::CPartState>(locations[i - 1]));
            entries.push_back(std::make_unique<Queue::CEnd>(locations[i - 1]));
            entries.push_back(std::make_unique<Queue::CBegin>(locations[i]));
        }
        entries.push_back(std::make_unique<Queue::CFileInfo>(locations[i]));
    }
    entries.push_back(std::make_unique<Queue::CPartState>(locations.back()));
    entries.push_back(std::make_unique<Queue::CEnd>(locations.back()));
    StartDirect(std::move(entries));
    return RESULT_SUCCESS;
}

Queue::CEntryQueue& CFileManager::NewWorkingQueue()
{
    m_queue = std::make_unique<Queue::CEntryQueue>(m_progress.get());
    m_abortRequested = false;
    m_written.clear();
    return *m_queue;
}

void CFileManager::DiscardWorkingQueue()
{
    m_queue.reset();
    m_abortRequested = false;
}

bool CFileManager::IsRecoveryQueue() const { return m_queue && m_queue->IsRecovery(); }


Queue::CEntry* CFileManager::Awaiting(EState state) const { return m_state == state ? m_current.get() : nullptr; }

void CFileManager::ExecuteQueue()
{
    if (!m_queue)
        return;
    if (m_abortRequested) {
        m_abortRequested = false;
        m_current.reset();
        Recover();
        return;
    }
    if (m_snapshotActive)
        return;
    bool cancel = false;
    const int last = m_queue->GetLastPartition();
    // Asked before every step, transfers included: a Cancel given while the last block or
    // the close of one file was on its way must stop the next file's create or the next
    // erase before it is sent, not after.
    if (m_queue->IsStarted()) {
        SQueueProgress progress;
        m_progress->ComputeQueue(last, progress);
        cancel = Listener().OnProgress(last, OPERATION_QUEUE, progress) != 0 && !m_queue->IsRecovery();
        if (!m_queue)
            return;  // the listener ended the session meanwhile
    }
    m_current.reset();
    if (cancel) {
        m_errorDetail = wxS("Operation was cancelled by user");
        const wxString summary = CancelledDownloadsText(false);
        Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, wxS("Cancelled"));
        if (!summary.empty()) {
            SProgressInfo info;
            info.operation = OPERATION_DOWNLOAD;
            info.result = RESULT_KIND_CANCELLED;
            info.location = SFileLocation{last, -1, -1};
            info.message = summary;
            Listener().OnOperationDone(info);
            if (!m_queue)
                return;  // the listener ended the session meanwhile
        }
        Recover();
        return;
    }
    if (m_queue->IsEmpty()) {
        m_state = STATE_IDLE;
        if (m_queue->IsStarted()) {
            SQueueProgress done;
            done.stepPercent = 100;
            done.overallPercent = 100;
            Listener().OnProgress(last, OPERATION_QUEUE, done);
        }
        DiscardWorkingQueue();
        Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_READY, wxS("Ready"));
        return;
    }
    if (!m_queue->IsStarted())
        Listener().OnStateChanged(ICallback::kInstrument,
                                  m_queue->IsDownload() ? ICallback::STATE_BUSY_DOWNLOAD : ICallback::STATE_BUSY,
                                  wxS("Busy"));
    m_current = m_queue->TakeFront();
    StartEntry();
}

void CFileManager::Refused(const char* format, IFileTransferClient::ERequestResult result)
{
    wxString text = wxString::Format(format, RefusalReason(result));
    if (m_current && !m_current->GetSubject().empty())
        text += wxS(" (") + m_current->GetSubject() + wxS(")");
    OnProtocolError(text, text);
}

// Sends the current entry's request and waits in the state that names its reply.
void CFileManager::StartEntry()
{
    const int partition = m_current->GetPartition();
    CPartition* live = GetPartition(partition);
    if (!live || partition >= m_partitionCount) {
        // A step of a partition the instrument did not list never reaches the client.
        const wxString text = wxString::Format(wxS("Internal Error: Partition %d is not registered"), partition);
        OnProtocolError(text, text);
        return;
    }
    const Queue::SStarted started = m_current->Start(*this, *live);
    if (started.result != IFileTransferClient::RESULT_SENT)
        Refused(started.refusal, started.result);
}

Queue::SStarted CFileManager::StartDownload(Queue::CDownload& entry)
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
        OnProtocolError(wxS("Download failed: Unable to open ") + file->GetFullPath() + wxS(" (") + reason + wxS(")"),
                        wxS("Unable to open ") + file->GetFullPath() + wxS(": ") + reason);
        return {};
    }
    m_downloadRecord = std::make_unique<CFile>(*file->GetMetaData());
    CFile& record = *m_downloadRecord;
    record.SetCRC(file->GetMetaData()->GetCRC());
    record.SetHook(nullptr);
    record.SetFileLocation(entry.GetLocation());
    const CPartition* live = GetPartition(entry.GetPartition());
    record.SetName(Util::DownloadName(file->GetName(), !live->HasUniqueNames()));
    m_state = STATE_DOWNLOAD;
    return {m_client->Download(record, *input), "Unable to execute Download: %s"};
}

void CFileManager::CompleteStep(EFileOperation operation, EStatus status, const SFileLocation& location,
                                const wxString& text, const wxString& detail, bool shortForm)
{
    const EResultKind kind = ResultKindOfStatus(status);
    wxString message = GetOperationName(operation);
    switch (kind) {
    case RESULT_KIND_SUCCESS:
        message += wxS(" completed successfully.");
        if (m_current && m_current->GetType() == Queue::TYPE_DOWNLOAD)
            m_written.push_back(static_cast<const Queue::CDownload&>(*m_current).GetLocalFile()->GetName());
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
    Listener().OnOperationDone(info);
    if (!m_current)
        return;  // the listener ended the session meanwhile
    if (kind == RESULT_KIND_SUCCESS) {
        ApplyStepResult();
        ExecuteQueue();
        return;
    }
    if (kind == RESULT_KIND_CANCELLED) {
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

wxString CFileManager::CancelledDownloadsText(bool currentRemoved)
{
    CCancelSummary summary;
    for (const wxString& name : m_written)
        summary.AddWritten(name);
    if (currentRemoved && m_current && m_current->GetType() == Queue::TYPE_DOWNLOAD)
        summary.AddRemoved(static_cast<const Queue::CDownload&>(*m_current).GetLocalFile()->GetName());
    for (size_t i = 0; m_queue && i < m_queue->Size(); ++i)
        if (const Queue::CEntry* waiting = m_queue->At(i); waiting->GetType() == Queue::TYPE_DOWNLOAD)
            summary.AddNotWritten(static_cast<const Queue::CDownload*>(waiting)->GetLocalFile()->GetName());
    return summary.IsEmpty() ? wxString() : summary.Text();
}

void CFileManager::FailStep(const wxString& text)
{
    if (!IsRecoveryQueue()) {
        m_errorDetail = text;
        Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, text);
    }
    Recover();
}

// What a finished step tells about the live partition beyond its planned effect.
void CFileManager::ApplyStepResult()
{
    if (CPartition* live = GetPartition(m_current->GetPartition()))
        m_current->ApplyResult(*this, *live);
}

void CFileManager::SetTransferFlag(int partition, const SFileLocation& location, int32_t flag, int32_t progress)
{
    CPartition* live = GetPartition(partition);
    CFile* file = nullptr;
    if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return;
    if (flag >= 0)
        file->SetTransferFlag(flag);
    file->SetProgress(progress);
    if (file->GetSize() > kReportedFileSize)
        Listener().OnFileChanged(partition, *file);
}

// After a failed or cancelled step: the partitions the queue had touched are read again
// inside their brackets; when that fails the open brackets are only closed; when that fails
// too the user is asked to reconnect.
void CFileManager::Recover()
{
    if (m_state == STATE_CACHE_COPY && m_cache)
        m_cache->CancelCopy();
    if (!m_queue) {
        ReleaseAfterSessionStep();
        return;
    }
    const bool recovery = m_queue->IsRecovery();
    const int32_t attempt = m_queue->GetRecoveryAttempt();
    const int failedPartition = NoteWhatTheFailedStepLeft();
    DiscardWorkingQueue();
    m_current.reset();
    m_downloadRecord.reset();
    if (recovery && attempt > 1) {
        AdviseReconnect();
        return;
    }
    if (!m_client->IsConnected())
        return;
    const std::vector<int> order = RecoveryOrder(failedPartition);
    const int32_t next = attempt + 1;
    Queue::CEntryQueue& queue = NewWorkingQueue();
    for (const int index : order)
        PlanPartitionRecovery(queue, index, failedPartition, next);
    queue.SetRecovery(true);
    queue.SetRecoveryAttempt(next);
    m_client->ResetState();
    ExecuteQueue();
}

// A session step (reset, content version, partition list) that failed leaves nothing to
// repair, and a failure reported while idle has no step at all; the manager and the client
// take requests again. The manager is never ready while its client refuses requests.
void CFileManager::ReleaseAfterSessionStep()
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
int CFileManager::NoteWhatTheFailedStepLeft()
{
    const int failedPartition = m_current && GetPartition(m_current->GetPartition()) ? m_current->GetPartition() : -1;
    if (failedPartition >= 0) {
        if (m_state == STATE_END)
            m_partitions[static_cast<size_t>(failedPartition)]->SetBeginCount(0);
        if (m_state == STATE_DOWNLOAD)
            RememberCutDownload();
    }
    return failedPartition;
}

void CFileManager::AdviseReconnect()
{
    wxString advice = wxS("Unable to handle error");
    if (m_errorDetail != DefaultErrorDetail())
        advice += wxS(" (") + m_errorDetail + wxS(")");
    advice += wxS(".\n\nPlease re-connect the USB-cable and try again.");
    Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_RECONNECT, advice);
}

// Open brackets first, the last opened first, then the partitions not read since they
// changed, and the failed step's partition in any case.
std::vector<int> CFileManager::RecoveryOrder(int failedPartition) const
{
    std::vector<int> order;
    const int count = std::min(m_partitionCount, kPartitionCount);
    for (int index = 0; index < count; ++index)
        if (m_partitions[static_cast<size_t>(index)]->GetBeginCount() > 0)
            order.insert(order.begin(), index);
    for (int index = 0; index < count; ++index) {
        const CPartition& live = *m_partitions[static_cast<size_t>(index)];
        if (live.GetBeginCount() <= 0 && (!live.IsSynced() || index == failedPartition))
            order.push_back(index);
    }
    return order;
}

// The first attempt reads the partition again inside its bracket; a later one only closes
// the bracket left open.
void CFileManager::PlanPartitionRecovery(Queue::CEntryQueue& queue, int index, int failedPartition, int32_t attempt)
{
    CPartition& live = *m_partitions[static_cast<size_t>(index)];
    const SFileLocation where{index, -1, -1};
    const bool open = live.GetBeginCount() > 0;
    bool begun = false;
    if (attempt == 1) {
        if (live.IsValid()) {
            // The failed step's bracket is closed and opened again: that closes a file the
            // step left open, and a late reply of the step then meets a request it cannot be
            // taken for.
            if (open && index == failedPartition) {
                queue.PushBack(std::make_unique<Queue::CEnd>(where));
                queue.PushBack(std::make_unique<Queue::CBegin>(where));
                begun = true;
            } else if (!open) {
                queue.PushBack(std::make_unique<Queue::CBegin>(where));
                begun = true;
            }
            queue.PushBack(std::make_unique<Queue::CPartStateAndFileList>(where));
        } else if (open) {
            m_errorDetail = wxString::Format(wxS("Unable to synchronize %s partition. Please re-connect USB cable."),
                                             live.GetName());
            Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_RECONNECT, m_errorDetail);
        } else {
            return;
        }
    }
    if (open || begun)
        queue.PushBack(std::make_unique<Queue::CEnd>(where));
}

} // namespace Orsk::FileManager
