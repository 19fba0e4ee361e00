/*
 * Takes the client's replies and carries the run forward. A reply to a request counts only while
 * the runner is in the state that request set; otherwise it is dropped. The handler then updates
 * the entry or the live partition and ends the step through CompleteStep or EndStep, after which
 * the queue can go on. The reset, partition list and content version replies have no queue entry
 * and are matched by state alone, the reset leading on to the list. Connection events and change
 * notices are taken in whatever state the runner is.
 */
#include "orsk/filemanager/filesession/stepreplies.h"

#include <algorithm>
#include <cmath>

#include <wx/datetime.h>

#include "orsk/filemanager/isessionreplyhook.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/queue/progress.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/refusalreason.h"
#include "orsk/filemanager/filesession/steprunner.h"
#include "orsk/filemanager/filesession/uploadfiles.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"
#include "orsk/stream/ioutput.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::IFileTransfer;
using Protocol::FileTransfer::IFileTransferClient;
using Protocol::FileTransfer::SFileLocation;
using Queue::EState;
using enum Queue::EState;

namespace {

// Bank and location -1 mean no single file: an entry in partition 2 gives {2, -1, -1}.
SFileLocation WholePartition(const Queue::CEntry& entry) { return {entry.GetPartition(), -1, -1}; }

// A step that succeeded lets the plan go on; one that failed ends the run with its text.
void EndStep(CStepRunner& runner, bool succeeded, const wxString& text)
{
    // The result is applied before the queue moves on, so the next step starts from a picture that
    // already includes this one.
    if (succeeded) {
        runner.ApplyStepResult();
        runner.ExecuteQueue();
    } else {
        runner.FailStep(text);
    }
}

// A time the container can carry: set, after 1970 and within 31 bits of seconds.
bool HasUsableTime(const wxDateTime& time)
{
    // Has to come first, because wxDateTime does not allow GetValue on an invalid time.
    if (!time.IsValid())
        return false;
    // GetValue counts milliseconds since 1970. The division drops the fraction, so a time 999 ms
    // after the start of 1970 becomes 0 and is not usable.
    const wxLongLong seconds = time.GetValue() / 1000;
    return seconds > 0 && seconds <= 2147483646;
}

} // namespace

CStepReplies::CStepReplies(CLivePartitions& partitions, CStepRunner& runner, CUploadFiles& uploads)
    : m_partitions(partitions), m_runner(runner), m_uploads(uploads)
{
}

void CStepReplies::OnDownloadStarted()
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_DOWNLOAD);
    if (!entry || entry->GetType() != Queue::TYPE_DOWNLOAD)
        return;
    m_runner.GetListener().OnOperationStarted(entry->GetPartition(), OPERATION_DOWNLOAD, entry->GetStartedText());
    m_runner.SetTransferFlag(entry->GetPartition(), entry->GetLocation(), CFile::TRANSFER_DOWNLOADING, 0);
    // A negative value means that nothing has been shown for this file yet, so its first progress
    // reply gets through without waiting a second.
    m_lastFileProgress = -1;
}

IFileTransfer::EProgressAnswer CStepReplies::OnDownloadProgress(double percent, double rate)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_DOWNLOAD);
    if (!entry)
        return PROGRESS_CONTINUE;
    SQueueProgress progress;
    m_runner.GetProgress().ComputeStep(*entry, percent, rate, progress);
    // A file's own progress is shown at most once a second.
    const int64_t now = m_clock();
    // After an update at 5000 a reply at 5900 leaves the file as shown, and one at 6000 updates
    // it.
    if (m_lastFileProgress < 0 || now - m_lastFileProgress >= 1000) {
        m_lastFileProgress = now;
        m_runner.SetTransferFlag(entry->GetPartition(), entry->GetLocation(), -1, static_cast<int32_t>(percent));
    }
    // The listener hears of each progress reply, not just one a second, and its answer goes back
    // to the client as this handler's own.
    return m_runner.GetListener().OnProgress(entry->GetPartition(), OPERATION_DOWNLOAD, progress);
}

// The instrument stored the file elsewhere: its placeholder follows it, and a placeholder
// of another planned download that sat there moves to the first empty location.
void CStepReplies::OnFileCreated(const SFileLocation& requested, const SFileLocation& actual)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_DOWNLOAD);
    CPartition* live = entry ? m_partitions.Get(entry->GetPartition()) : nullptr;
    if (!live || actual.partition != entry->GetPartition())
        return;
    // Done before the early exits below, so that the completion is reported for the place where
    // the file really is, even when the picture cannot be put right here.
    entry->SetLocation(actual);
    // The way out when the placeholders cannot be rearranged: the picture is marked as changed and
    // in need of a new file list, and no file in it is moved.
    const auto resync = [&] {
        live->GetSync().SetChanged(true);
        live->GetSync().MarkNeedsFileList();
    };
    CFile* occupant = nullptr;
    // When the instrument kept the requested place, the file found there is this download's own
    // placeholder and must not be pushed aside.
    if (live->FindFileByLocation(actual, occupant) == CPartition::PARTITION_DONE && !(actual == requested)) {
        // Only the placeholder of a waiting download may be moved. Another file at this place
        // means that the picture no longer agrees with the instrument.
        if (occupant->GetTransferFlag() != CFile::TRANSFER_QUEUED) {
            resync();
            return;
        }
        const SPartitionInfo& info = live->GetInfo();
        // The search covers bank 0 from location 1 and stops before the smaller of the two limits:
        // 400 locations and a bank of 100 give 1 to 99. Without a bank the limit is 0, the loop
        // does not run and a new file list is asked for.
        const int64_t last = std::min<int64_t>(live->GetLocationCount(), info.RealBankCount() ? info.banks[0].size : 0);
        SFileLocation free{actual.partition, -1, -1};
        for (int32_t location = 1; location < last; ++location) {
            CFile* found = nullptr;
            const SFileLocation candidate{actual.partition, 0, location};
            // This download's placeholder has not moved yet, so the requested place still counts
            // as taken. With 1 to 8 occupied, a request for 5 that was stored at 7 sends the
            // waiting placeholder to 9 and leaves 5 empty.
            if (live->FindFileByLocation(candidate, found) != CPartition::PARTITION_DONE) {
                free = candidate;
                break;
            }
        }
        // Both the free place and the waiting entry must be found before something is moved; a
        // placeholder moved without its entry would no longer show where that download goes.
        Queue::CEntry* displaced = m_runner.FindQueuedDownload(actual);
        if (free.location < 0 || !displaced) {
            resync();
            return;
        }
        // The occupant leaves first, so that the place is empty when this download's placeholder
        // arrives below. Picture and waiting entry change together.
        live->MoveFile(actual, free);
        displaced->SetLocation(free);
    }
    live->MoveFile(requested, actual);
    // The moves account for what the instrument did, so the picture counts as unchanged when the
    // listener gets it.
    live->GetSync().SetChanged(false);
    m_runner.GetListener().OnPartitionUpdated(actual.partition, RESULT_KIND_SUCCESS, live->GetInfo(), live->GetFiles(),
                                              CLivePartitions::kUpdateText, true);
}

void CStepReplies::OnDownloadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_DOWNLOAD);
    if (!entry || entry->GetType() != Queue::TYPE_DOWNLOAD)
        return;
    auto& download = static_cast<Queue::CDownload&>(*entry);
    m_runner.DropDownloadRecord();
    const CLocalFilePtr file = download.GetLocalFile();
    // Closed on success and failure alike, and before the file is taken into the cache.
    file->CloseStream();
    if (ResultKindOfStatus(status) == RESULT_KIND_SUCCESS) {
        download.SetReportedLocation(location);
        m_uploads.TakeIntoCache(file, m_partitions.Get(entry->GetPartition()));
    }
    // The listener gets the entry's location, which OnFileCreated keeps up to date; the location
    // in this reply is only stored in the entry, and only on success.
    m_runner.CompleteStep(OPERATION_DOWNLOAD, status, entry->GetLocation(), text, file->GetFullPath(), false);
}

void CStepReplies::OnUploadStarted()
{
    Queue::CEntry* entry = m_runner.GetCurrent();
    if (m_runner.GetState() != STATE_UPLOAD || !entry)
        return;
    m_runner.GetListener().OnOperationStarted(entry->GetPartition(), OPERATION_UPLOAD, entry->GetStartedText());
}

IFileTransfer::EProgressAnswer CStepReplies::OnUploadProgress(double percent, double rate)
{
    Queue::CEntry* entry = m_runner.GetCurrent();
    // A copy out of the cache reports its progress here as well, so both states count.
    // OnUploadStarted accepts STATE_UPLOAD alone.
    if ((m_runner.GetState() != STATE_UPLOAD && m_runner.GetState() != STATE_CACHE_COPY) || !entry)
        return PROGRESS_CONTINUE;
    SQueueProgress progress;
    m_runner.GetProgress().ComputeStep(*entry, percent, rate, progress);
    return m_runner.GetListener().OnProgress(entry->GetPartition(), OPERATION_UPLOAD, progress);
}

void CStepReplies::OnDeleteStarted()
{
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_DELETE))
        m_runner.GetListener().OnOperationStarted(entry->GetPartition(), OPERATION_DELETE, entry->GetStartedText());
}

void CStepReplies::OnDeleteCompleted(EStatus status, const wxString& text)
{
    // The reply names no file, so the result is reported for the partition.
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_DELETE))
        m_runner.CompleteStep(OPERATION_DELETE, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CStepReplies::OnConvertStarted()
{
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_CONVERT))
        m_runner.GetListener().OnOperationStarted(entry->GetPartition(), OPERATION_CONVERT, entry->GetStartedText());
}

void CStepReplies::OnConvertCompleted(EStatus status, const SFileLocation& location, const wxString& text)
{
    // The location reported is the one in the reply, not the entry's; the entry only has to be
    // there.
    if (m_runner.Awaiting(STATE_CONVERT))
        m_runner.CompleteStep(OPERATION_CONVERT, status, location, text, wxEmptyString, false);
}

void CStepReplies::OnEraseStarted()
{
    Queue::CEntry* entry = m_runner.GetCurrent();
    // Erase and format share these replies, and only the runner's state tells which of them is
    // running.
    if ((m_runner.GetState() != STATE_ERASE && m_runner.GetState() != STATE_FORMAT) || !entry)
        return;
    const int partition = entry->GetPartition();
    m_runner.GetListener().OnOperationStarted(
        partition, m_runner.GetState() == STATE_FORMAT ? OPERATION_FORMAT : OPERATION_CLEAN, entry->GetStartedText());
    // When the next waiting step is a download, its placeholder shows the cleaning, so the user
    // sees that its file is being prepared for.
    const Queue::CEntryQueue* queue = m_runner.GetQueue();
    const Queue::CEntry* next = queue ? queue->Front() : nullptr;
    if (next && next->GetType() == Queue::TYPE_DOWNLOAD)
        m_runner.SetTransferFlag(next->GetPartition(), next->GetLocation(), CFile::TRANSFER_CLEANING, 0);
}

IFileTransfer::EProgressAnswer CStepReplies::OnEraseProgress(double percent, double rate)
{
    Queue::CEntry* entry = m_runner.GetCurrent();
    if ((m_runner.GetState() != STATE_ERASE && m_runner.GetState() != STATE_FORMAT) || !entry)
        return PROGRESS_CONTINUE;
    SQueueProgress progress;
    m_runner.GetProgress().ComputeStep(*entry, percent, rate, progress);
    return m_runner.GetListener().OnProgress(entry->GetPartition(), OPERATION_CLEAN, progress);
}

// An erase that freed more than it was asked to spares the erases waiting behind it.
void CStepReplies::OnEraseCompleted(EStatus status, uint32_t total, uint32_t done, double, const wxString& text)
{
    Queue::CEntry* entry = m_runner.GetCurrent();
    if ((m_runner.GetState() != STATE_ERASE && m_runner.GetState() != STATE_FORMAT) || !entry)
        return;
    const EFileOperation operation = m_runner.GetState() == STATE_FORMAT ? OPERATION_FORMAT : OPERATION_CLEAN;
    const int partition = entry->GetPartition();
    Queue::CEntryQueue* queue = m_runner.GetQueue();
    // The comparison also keeps the unsigned subtraction from wrapping. Asked for 4 blocks and
    // given 10, the surplus is 6: a waiting erase of 2 is removed, leaving 4, and one of 5 behind
    // it is cut to 1, which uses up the rest.
    if (ResultKindOfStatus(status) == RESULT_KIND_SUCCESS && done > total && queue) {
        uint32_t surplus = done - total;
        for (size_t i = 0; surplus > 0 && i < queue->Size();) {
            Queue::CEntry* waiting = queue->At(i);
            // Blocks freed in one partition are of no use to another, so erases elsewhere keep
            // their size, as do steps of other types in between.
            if (waiting->GetType() != Queue::TYPE_ERASE || waiting->GetPartition() != partition) {
                ++i;
                continue;
            }
            auto* erase = static_cast<Queue::CBlockBase*>(waiting);
            // A negative count is taken as 0; cast directly it would become a huge unsigned
            // number. An entry with 0 blocks is removed by whatever surplus is left.
            const uint32_t blocks = static_cast<uint32_t>(std::max(erase->GetBlocks(), 0));
            if (blocks <= surplus) {
                surplus -= blocks;
                // The index stays where it is, because the following entry moves into the freed
                // position.
                queue->Remove(erase);
                continue;
            }
            // Reached only when the erase is larger than the surplus, so at least one block
            // remains to be erased. The progress is lowered by the same amount.
            erase->SetBlocks(static_cast<int32_t>(blocks - surplus));
            m_runner.GetProgress().ReduceErase(partition, surplus);
            surplus = 0;
            ++i;
        }
        // What the waiting erases did not use goes to the live partition. In the example above,
        // without the erase of 5, that would be 4 blocks.
        if (surplus > 0)
            if (CPartition* live = m_partitions.Get(partition))
                live->ReleaseDeleted(surplus);
    }
    m_runner.CompleteStep(operation, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CStepReplies::OnResetSent(EStatus status, const wxString&)
{
    if (m_runner.GetState() != STATE_RESET)
        return;
    if (status != STATUS_DONE) {
        const wxString text = wxS("Unable to initialize protocol. Please re-connect instrument and try again.");
        OnProtocolError(text, text);
    }
    // Set before the request goes out, since OnPartitionListCompleted ignores a list that arrives
    // in another state.
    m_runner.Await(STATE_PARTITION_LIST);
    const IFileTransferClient::ERequestResult result = m_runner.GetClient().QueryPartitionList();
    if (result != IFileTransferClient::RESULT_SENT) {
        m_runner.Await(STATE_IDLE);
        const wxString format = wxS("Unable to execute GetPartitionListAsync: %s");
        const wxString refused = wxString::Format(format, RefusalReason(result));
        OnProtocolError(refused, refused);
        const wxString generic = wxString::Format(format, ICommand::ResultText(ICommand::RESULT_GENERIC_ERROR));
        OnProtocolError(generic, generic);
    }
}

void CStepReplies::OnContentVersion(uint32_t version)
{
    if (m_runner.GetState() != STATE_CONTENT_VERSION)
        return;
    // Idle before the hook is called, so the hook can start a request that demands the idle state,
    // such as EnableInvalidation.
    m_runner.Await(STATE_IDLE);
    if (m_hook)
        m_hook->OnContentVersion(version, 0, 0);
}

void CStepReplies::OnBeginSent(EStatus status, int, const wxString& text)
{
    OnBracketSent(STATE_BEGIN, OPERATION_BEGIN, +1, status, text);
}

void CStepReplies::OnEndSent(EStatus status, int, const wxString& text)
{
    // Only the sign of the change matters for an end: it selects BracketEnded in place of an
    // addition.
    OnBracketSent(STATE_END, OPERATION_END, -1, status, text);
}

// The instrument counts the brackets open on a partition; so does its live picture.
void CStepReplies::OnBracketSent(EState state, EFileOperation operation, int32_t change, EStatus status,
                                 const wxString& text)
{
    Queue::CEntry* entry = m_runner.Awaiting(state);
    if (!entry)
        return;
    CPartition* live = m_partitions.Get(entry->GetPartition());
    // On failure the count stays as it was, and the state is switched before CompleteStep runs. A
    // begin that succeeds on a partition with one open bracket makes the count 2.
    if (status != STATUS_DONE)
        m_runner.Await(STATE_BRACKET_FAILED);
    else if (live && change > 0)
        live->GetBracket().SetBeginCount(live->GetBracket().GetBeginCount() + change);
    else if (live)
        live->GetBracket().BracketEnded();
    m_runner.CompleteStep(operation, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CStepReplies::OnMoveCompleted(EStatus status, const SFileLocation& destination, const wxString& text)
{
    if (m_runner.Awaiting(STATE_MOVE))
        m_runner.CompleteStep(OPERATION_MOVE, status, destination, text, wxEmptyString, false);
}

void CStepReplies::OnRenameCompleted(EStatus status, const SFileLocation& location, const wxString& text)
{
    if (m_runner.Awaiting(STATE_RENAME))
        m_runner.CompleteStep(OPERATION_RENAME, status, location, text, wxEmptyString, false);
}

void CStepReplies::OnSwapCompleted(EStatus status, const wxString& text)
{
    // The reply to a swap carries no location, so the second place is taken from the entry.
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_SWAP))
        m_runner.CompleteStep(OPERATION_SWAP, status, static_cast<Queue::CSwap&>(*entry).GetSecond(), text,
                              wxEmptyString, false);
}

void CStepReplies::OnCopyCompleted(EStatus status, const SFileLocation& destination, const wxString& text)
{
    if (m_runner.Awaiting(STATE_COPY))
        m_runner.CompleteStep(OPERATION_COPY, status, destination, text, wxEmptyString, false);
}

// The instrument may claim more partitions than the 32 kept: the rest are not taken.
void CStepReplies::OnPartitionListCompleted(EStatus status, const SPartitionInfo* partitions, uint32_t count,
                                            const wxString& reason)
{
    if (m_runner.GetState() != STATE_PARTITION_LIST)
        return;
    // Set before the result is looked at, so the runner is idle both for the error report and for
    // the hook, which may start the next request.
    m_runner.Await(STATE_IDLE);
    if (status != STATUS_DONE) {
        // The client's reason says what the instrument answered; a bare status number says
        // nothing to the user.
        const wxString text = wxS("PartitionList failed: ") +
                              (reason.empty() || reason == wxS("Success") ? wxString(wxS("Unknown error")) : reason);
        OnProtocolError(text, text);
    } else if (partitions) {
        // The limit is applied while the count is still unsigned, so a very large claim cannot
        // turn negative: 40 becomes 32. The array must hold at least as many entries as are kept.
        m_partitions.SetCount(static_cast<int32_t>(std::min<uint32_t>(count, CLivePartitions::kCount)));
        for (int index = 0; index < m_partitions.GetCount(); ++index) {
            const SPartitionInfo& info = partitions[index];
            m_runner.GetProgress().SetBlockSize(index, info.eraseBlockSize);
            m_partitions.Get(index)->SetInfo(info);
        }
    }
    // Called after a failed list too, so the hook cannot take the call as proof that the
    // partitions are filled.
    if (m_hook)
        m_hook->OnPartitionListReceived();
}

void CStepReplies::OnPartitionState(EStatus status, const CFileMap& files, const SPartitionInfo& partition,
                                    const wxString& text)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_PARTITION_STATE_AND_FILES);
    CPartition* live = entry ? m_partitions.Get(entry->GetPartition()) : nullptr;
    if (!live)
        return;
    const EResultKind kind = ResultKindOfStatus(status);
    live->GetSync().SetValid(status == STATUS_DONE);
    // A failed read keeps the picture as it was, marked stale: the recovery that follows
    // reads it again before the next run plans on it.
    if (status == STATUS_DONE) {
        live->SetInfo(partition);
        live->SetFiles(files);
        live->GetSync().SetSynced(true);
        // Cleared before the check below, which may set it again for a list with undescribed
        // files.
        live->GetSync().ClearNeedsFileList();
        // A file the instrument could not describe is only a placeholder: a plan that took
        // it for what the place holds would miss the file there by its name.
        if (std::any_of(files.begin(), files.end(), [](const auto& entry) { return !entry.second->IsDescribed(); }))
            live->GetSync().MarkNeedsFileList();
    } else {
        live->GetSync().MarkNeedsFileList();
    }
    live->GetSync().SetChanged(false);
    m_runner.GetListener().OnPartitionUpdated(entry->GetPartition(), kind, live->GetInfo(), live->GetFiles(), text,
                                              false);
    // OnDisconnected has the runner remember a download that the lost connection cut short. It is
    // dealt with here, once a fresh file list is in and before the queue goes on.
    if (kind == RESULT_KIND_SUCCESS)
        m_runner.RemoveCutDownload(entry->GetPartition());
    EndStep(m_runner, kind == RESULT_KIND_SUCCESS, text);
}

void CStepReplies::OnPartitionState(EStatus status, const SPartitionInfo& partition, const wxString& text)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_PARTITION_STATE);
    CPartition* live = entry ? m_partitions.Get(entry->GetPartition()) : nullptr;
    if (!live)
        return;
    const EResultKind kind = ResultKindOfStatus(status);
    live->GetSync().SetValid(kind == RESULT_KIND_SUCCESS);
    if (kind == RESULT_KIND_SUCCESS) {
        // This reply brings no files, so the file list stays as it was. A mark that a new list is
        // needed therefore stays too, even after success.
        live->SetInfo(partition);
        live->GetSync().SetSynced(true);
    } else {
        live->GetSync().MarkNeedsFileList();
    }
    live->GetSync().SetChanged(false);
    m_runner.GetListener().OnPartitionUpdated(entry->GetPartition(), kind, live->GetInfo(), live->GetFiles(), text,
                                              false);
    EndStep(m_runner, kind == RESULT_KIND_SUCCESS, text);
}

void CStepReplies::OnFileInfoCompleted(EFileInfo result, const CFile& file, const wxString& text)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_FILE_INFO);
    if (!entry)
        return;
    auto& info = static_cast<Queue::CFileInfo&>(*entry);
    info.SetFile(file);
    info.SetPresent(result != FILE_INFO_NOT_FOUND);
    // A file that is not there is a proper answer: the entry is marked as not present and the run
    // goes on. Other results than these two fail the step.
    EndStep(m_runner, result == FILE_INFO_FOUND || result == FILE_INFO_NOT_FOUND, text);
}

void CStepReplies::OnGetDependency(EStatus status, const SFileLocation& location,
                                   const std::vector<SDepSpec>& dependencies, const wxString& text)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_GET_DEPENDENCY);
    if (!entry)
        return;
    auto& get = static_cast<Queue::CGetDependency&>(*entry);
    get.SetStatus(status == STATUS_DONE ? 0 : 2);
    get.SetDependencies(dependencies);
    // The list is stored after a failed read as well, so a reader has to look at the status next
    // to it: 0 when the read was done, otherwise 2.
    if (CPartition* live = m_partitions.Get(entry->GetPartition()))
        live->SetDependencies(entry->GetLocation(), get.GetStatus(), dependencies);
    m_runner.CompleteStep(OPERATION_GET_DEPENDENCY, status, location, text, wxEmptyString, false);
}

void CStepReplies::OnSetDependency(EStatus status, const SFileLocation& location, const wxString& text)
{
    if (m_runner.Awaiting(STATE_SET_DEPENDENCY))
        m_runner.CompleteStep(OPERATION_SET_DEPENDENCY, status, location, text, wxEmptyString, false);
}

void CStepReplies::OnProtocolError(const wxString& text, const wxString& detail)
{
    m_runner.ProtocolError(text, detail);
}

void CStepReplies::OnDeviceGone() { m_runner.Recover(); }

// Rates measured over an earlier connection do not count for the new one.
void CStepReplies::OnConnected() { m_runner.GetProgress().ResetRates(); }

void CStepReplies::OnDisconnected()
{
    // Comes before Abandon, while the runner still has the cut download as its current step.
    if (m_runner.GetState() == STATE_DOWNLOAD)
        m_runner.RememberCutDownload();
    m_runner.Abandon();
    // Empty partitions stand in until the next session lists the instrument's.
    m_partitions.Reset();
    // Set after the clean-up and before the listener is told. A listener that reacts at once gets
    // RESULT_NOT_READY for the change notices and the file re-read, while a reset is let through.
    m_runner.Await(STATE_NOT_READY);
    m_runner.GetListener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_DISCONNECTED,
                                          wxS("Instrument disconnected."));
}

void CStepReplies::OnInvalidateEnable(EStatus status, int)
{
    Queue::CEntry* entry = m_runner.Awaiting(STATE_INVALIDATE_ENABLE);
    if (!entry)
        return;
    if (status != STATUS_DONE) {
        const wxString text = wxS("Unable to send InvalidateEnable: The instrument would not report its changes");
        OnProtocolError(text, text);
        return;
    }
    // The same two calls as in EndStep, but a failure above is raised as a protocol error and not
    // as a failed step.
    m_runner.ApplyStepResult();
    m_runner.ExecuteQueue();
}

// What the instrument says it changed on its own no longer holds the bytes this program sent.
void CStepReplies::OnInvalidatePartition(int partition)
{
    // Only the memory of the sent bytes is dropped; the file list stays as it is until it is read
    // again.
    if (CPartition* live = m_partitions.Get(partition))
        live->GetSync().GetKnownContent().Clear();
    // Bank -1 stands for the whole partition; OnInvalidateBank makes the same call with the bank's
    // number.
    if (m_hook)
        m_hook->OnInvalidatePartition(partition, -1);
}

void CStepReplies::OnInvalidateBank(int partition, int bank)
{
    if (CPartition* live = m_partitions.Get(partition))
        live->GetSync().GetKnownContent().ForgetBank(bank);
    if (m_hook)
        m_hook->OnInvalidatePartition(partition, bank);
}

void CStepReplies::OnInvalidateFile(int partition, int bank, int location)
{
    // Forgets this one file, so what is known of its neighbours in the bank still holds.
    if (CPartition* live = m_partitions.Get(partition))
        live->GetSync().GetKnownContent().Forget(SFileLocation{partition, bank, location});
    if (m_hook)
        m_hook->OnInvalidateFile(SFileLocation{partition, bank, location});
}

void CStepReplies::OnSetFocusCompleted(EStatus status, const wxString& text)
{
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_SET_FOCUS))
        m_runner.CompleteStep(OPERATION_SELECT, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CStepReplies::OnSetCategoryCompleted(EStatus status, const wxString& text)
{
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_SET_CATEGORY))
        m_runner.CompleteStep(OPERATION_SET_CATEGORY, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CStepReplies::OnGetFocusCompleted(EStatus status, const SFileLocation&, const wxString& text)
{
    if (Queue::CEntry* entry = m_runner.Awaiting(STATE_GET_FOCUS))
        m_runner.CompleteStep(OPERATION_GET_SELECTED, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CStepReplies::OnUploadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text)
{
    if (m_runner.GetState() != STATE_UPLOAD && m_runner.GetState() != STATE_CACHE_COPY)
        return;
    Queue::CEntry* current = m_runner.GetCurrent();
    if (!current || (current->GetType() != Queue::TYPE_UPLOAD_TEMP_FILE &&
                     current->GetType() != Queue::TYPE_UPLOAD_STREAM))
        return;
    auto& entry = static_cast<Queue::CUploadBase&>(*current);
    // Noted before the copy is ended, since the steps below have to know where the bytes came
    // from.
    const bool fromCache = m_runner.GetState() == STATE_CACHE_COPY;
    m_uploads.EndCacheCopy();
    // Kept apart from the reply, because a local failure further down can turn the instrument's
    // success into a failed step.
    EStatus finalStatus = status;
    wxString finalText = text;
    // A file copied from the cache skips this block: its time is not touched and its stream is not
    // closed here.
    if (!fromCache && ResultKindOfStatus(status) == RESULT_KIND_SUCCESS && entry.GetFile() && entry.GetStream()) {
        CFile& record = *entry.GetFile();
        // The time has to be settled before Close, which writes the header that carries it. A
        // missing time or one out of range is replaced by the current one, in whole seconds.
        if (!HasUsableTime(record.GetTime()))
            record.SetTime(wxDateTime(static_cast<time_t>(wxDateTime::Now().GetTicks())));
        // Closing writes the container header; a stream that fails here has not got the file.
        if (!entry.GetStream()->Close()) {
            finalStatus = STATUS_FAILED;
            finalText = ICommand::ResultText(ICommand::RESULT_LOCAL_FILE_ERROR);
        }
    }
    wxString detail;
    // Skipped after a failed Close, because finalStatus is a failure by then. A stream upload
    // skips it as well and reports an empty detail.
    if (ResultKindOfStatus(finalStatus) == RESULT_KIND_SUCCESS && entry.GetType() == Queue::TYPE_UPLOAD_TEMP_FILE &&
        entry.GetFile() && !m_uploads.FinishUploadFile(entry, detail)) {
        finalStatus = STATUS_FAILED;
        finalText = ICommand::ResultText(ICommand::RESULT_LOCAL_FILE_ERROR);
        // Whatever FinishUploadFile had put there must not be reported along with a failure.
        detail.clear();
    }
    m_runner.CompleteStep(OPERATION_UPLOAD, finalStatus, location, finalText, detail, false);
}

} // namespace Orsk::FileManager
