/*
 * Turns the file-transfer client's replies into progress of the queue entry now running. The
 * shared pair m_state and m_current ties a reply to its step. Started and progress replies go to
 * the listener, whose non-zero answer cancels a transfer. Completions write what the instrument
 * reported into the entry and the live partition, then end the step through CompleteStep,
 * ApplyStepResult with ExecuteQueue, or FailStep. Protocol errors lead into Recover, while a
 * disconnect drops the current entry, the working queue and the partitions and leaves
 * STATE_NOT_READY until a new session.
 */
#include "orsk/filesession/filemanager.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/filesession/refusalreason.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"

// The file-transfer client's callbacks: each completes the step whose state it matches and
// is ignored in any other state.

namespace Orsk::FileManager {

using Protocol::FileTransfer::IFileTransfer;
using Protocol::FileTransfer::SFileLocation;

namespace {

const wxString kUpdateText = wxS("Partition cache update: Download");

// Names a partition without naming a file, with -1 for bank and location. Steps such as delete,
// erase and the brackets report their result this way.
SFileLocation WholePartition(const Queue::CEntry& entry) { return {entry.GetPartition(), -1, -1}; }

// A download the cable cut: the instrument keeps what it had received as a broken file,
// and only the next session can remove it. Kept beyond the file manager, which ends with
// its session; GUI thread only.
struct SCutDownload {
    // The name identifies the partition in the next session. RemoveCutDownload compares it with
    // the live name and takes only bank and location from the field below, so the partition's
    // number may have changed.
    wxString partition;
    SFileLocation location;
    wxString name;
};

// There is a single slot, so a later cut download overwrites an earlier one that has not been
// removed yet.
std::optional<SCutDownload>& CutDownload()
{
    static std::optional<SCutDownload> cut;
    return cut;
}

} // namespace

void CFileManager::OnDownloadStarted()
{
    Queue::CEntry* entry = Awaiting(STATE_DOWNLOAD);
    if (!entry || entry->GetType() != Queue::TYPE_DOWNLOAD)
        return;
    Listener().OnOperationStarted(entry->GetPartition(), OPERATION_DOWNLOAD, entry->GetStartedText());
    SetTransferFlag(entry->GetPartition(), entry->GetLocation(), CFile::TRANSFER_DOWNLOADING, 0);
    // With -1 the first progress report passes the once-a-second limit at once, whatever the clock
    // says.
    m_lastFileProgress = -1;
}

IFileTransfer::EProgressAnswer CFileManager::OnDownloadProgress(double percent, double rate)
{
    Queue::CEntry* entry = Awaiting(STATE_DOWNLOAD);
    // A report that belongs to no running download must not cancel anything, so the answer is to
    // continue.
    if (!entry)
        return PROGRESS_CONTINUE;
    SQueueProgress progress;
    m_progress->ComputeStep(*entry, percent, rate, progress);
    // A file's own progress is shown at most once a second.
    const int64_t now = m_clock();
    // With reports at 0, 400 and 1000 ms, the first and the third update the file and the second
    // is skipped.
    if (m_lastFileProgress < 0 || now - m_lastFileProgress >= 1000) {
        m_lastFileProgress = now;
        SetTransferFlag(entry->GetPartition(), entry->GetLocation(), -1, static_cast<int32_t>(percent));
    }
    // The listener hears every report, outside the one-second limit, so a cancel takes effect at
    // the next report rather than up to a second later.
    const bool cancel = Listener().OnProgress(entry->GetPartition(), OPERATION_DOWNLOAD, progress) != 0;
    return cancel ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

// The instrument stored the file elsewhere: its placeholder follows it, and a placeholder
// of another planned download that sat there moves to the first empty location.
void CFileManager::OnFileCreated(const SFileLocation& requested, const SFileLocation& actual)
{
    Queue::CEntry* entry = Awaiting(STATE_DOWNLOAD);
    CPartition* live = entry ? GetPartition(entry->GetPartition()) : nullptr;
    // A location in another partition than the entry's is not followed, because the move below
    // works within one live partition.
    if (!live || actual.partition != entry->GetPartition())
        return;
    // Updated before any of the early returns below, so that later progress and the completion
    // refer to the real location even when the picture could not be corrected.
    entry->SetLocation(actual);
    // Used when the picture can't be corrected by moving placeholders: the partition is marked as
    // changed and in need of a fresh file list.
    const auto resync = [&] {
        live->SetChanged(true);
        live->MarkNeedsFileList();
    };
    CFile* occupant = nullptr;
    if (live->FindFileByLocation(actual, occupant) == CPartition::PARTITION_DONE && !(actual == requested)) {
        // Only a queued placeholder may be pushed aside. Any other occupant means the picture and
        // the instrument disagree, and moving it would make that worse.
        if (occupant->GetTransferFlag() != CFile::TRANSFER_QUEUED) {
            resync();
            return;
        }
        const SPartitionInfo& info = live->GetInfo();
        // The search is bounded by both the location count and the size of the first bank. With
        // 100 locations and a bank size of 64, locations 1 to 63 are tried; without real banks the
        // limit is 0, nothing is tried and the resync branch is taken.
        const int64_t last = std::min<int64_t>(live->GetLocationCount(), info.RealBankCount() ? info.banks[0].size : 0);
        SFileLocation free{actual.partition, -1, -1};
        for (int32_t location = 1; location < last; ++location) {
            CFile* found = nullptr;
            const SFileLocation candidate{actual.partition, 0, location};
            if (live->FindFileByLocation(candidate, found) != CPartition::PARTITION_DONE) {
                free = candidate;
                break;
            }
        }
        // The placeholder and its queue entry have to move together. Without the entry, the
        // waiting download would still aim at the location just taken.
        Queue::CEntry* displaced = FindQueuedDownload(actual);
        if (free.location < 0 || !displaced) {
            resync();
            return;
        }
        // The occupant leaves before the current file arrives. If 5 was requested, 7 was used and
        // 3 is free, then 7 moves to 3 first and 5 moves to 7 afterwards; the other order would
        // put two files on 7.
        live->MoveFile(actual, free);
        displaced->SetLocation(free);
    }
    live->MoveFile(requested, actual);
    live->SetChanged(false);
    Listener().OnPartitionUpdated(actual.partition, 0, live->GetInfo(), live->GetFiles(), kUpdateText, true);
}

void CFileManager::OnDownloadCompleted(EStatus status, const SFileLocation& location, double, const wxString& text)
{
    Queue::CEntry* entry = Awaiting(STATE_DOWNLOAD);
    if (!entry || entry->GetType() != Queue::TYPE_DOWNLOAD)
        return;
    auto& download = static_cast<Queue::CDownload&>(*entry);
    // From here on the download no longer counts as cut: RememberCutDownload needs this record, so
    // a disconnect after this point leaves nothing to remove.
    m_downloadRecord.reset();
    const CLocalFilePtr file = download.GetLocalFile();
    // Closed on success and failure alike, before the file is handed to the cache or its path to
    // CompleteStep.
    file->CloseStream();
    if (ResultKindOfStatus(status) == RESULT_KIND_SUCCESS) {
        download.SetReportedLocation(location);
        // The cache is searched by name and CRC, so a file goes in only when the partition keeps
        // names unique and its CRCs are valid.
        const CPartition* live = GetPartition(entry->GetPartition());
        if (m_cacheEnabled && m_cache && live && live->HasUniqueNames() &&
            live->GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID))
            m_cache->Add(file);
    }
    // Passes the entry's own location, which OnFileCreated has already corrected if the instrument
    // chose another one.
    CompleteStep(OPERATION_DOWNLOAD, status, entry->GetLocation(), text, file->GetFullPath(), false);
}

void CFileManager::OnUploadStarted()
{
    Queue::CEntry* entry = m_current.get();
    // A cache copy is left out here because StartCacheCopy announces its own start as
    // OPERATION_UPLOAD_CACHED.
    if (m_state != STATE_UPLOAD || !entry)
        return;
    Listener().OnOperationStarted(entry->GetPartition(), OPERATION_UPLOAD, entry->GetStartedText());
}

IFileTransfer::EProgressAnswer CFileManager::OnUploadProgress(double percent, double rate)
{
    Queue::CEntry* entry = m_current.get();
    // Serves two sources: the client during a cable upload, and the cache copy code, which calls
    // it directly with 0, 50 and 100 percent and acts on the answer.
    if ((m_state != STATE_UPLOAD && m_state != STATE_CACHE_COPY) || !entry)
        return PROGRESS_CONTINUE;
    SQueueProgress progress;
    m_progress->ComputeStep(*entry, percent, rate, progress);
    const bool cancel = Listener().OnProgress(entry->GetPartition(), OPERATION_UPLOAD, progress) != 0;
    return cancel ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

void CFileManager::OnDeleteStarted()
{
    if (Queue::CEntry* entry = Awaiting(STATE_DELETE))
        Listener().OnOperationStarted(entry->GetPartition(), OPERATION_DELETE, entry->GetStartedText());
}

void CFileManager::OnDeleteCompleted(EStatus status, const wxString& text)
{
    if (Queue::CEntry* entry = Awaiting(STATE_DELETE))
        CompleteStep(OPERATION_DELETE, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CFileManager::OnConvertStarted()
{
    if (Queue::CEntry* entry = Awaiting(STATE_CONVERT))
        Listener().OnOperationStarted(entry->GetPartition(), OPERATION_CONVERT, entry->GetStartedText());
}

void CFileManager::OnConvertCompleted(EStatus status, const SFileLocation& location, const wxString& text)
{
    if (Awaiting(STATE_CONVERT))
        CompleteStep(OPERATION_CONVERT, status, location, text, wxEmptyString, false);
}

void CFileManager::OnEraseStarted()
{
    Queue::CEntry* entry = m_current.get();
    // Erase and format share these callbacks, and m_state tells which of the two is running.
    if ((m_state != STATE_ERASE && m_state != STATE_FORMAT) || !entry)
        return;
    const int partition = entry->GetPartition();
    Listener().OnOperationStarted(partition, m_state == STATE_FORMAT ? OPERATION_FORMAT : OPERATION_CLEAN,
                                  entry->GetStartedText());
    // When a download is next in the queue, its placeholder shows cleaning while this erase runs.
    const Queue::CEntry* next = m_queue ? m_queue->Front() : nullptr;
    if (next && next->GetType() == Queue::TYPE_DOWNLOAD)
        SetTransferFlag(next->GetPartition(), next->GetLocation(), CFile::TRANSFER_CLEANING, 0);
}

IFileTransfer::EProgressAnswer CFileManager::OnEraseProgress(double percent, double rate)
{
    Queue::CEntry* entry = m_current.get();
    if ((m_state != STATE_ERASE && m_state != STATE_FORMAT) || !entry)
        return PROGRESS_CONTINUE;
    SQueueProgress progress;
    m_progress->ComputeStep(*entry, percent, rate, progress);
    const bool cancel = Listener().OnProgress(entry->GetPartition(), OPERATION_CLEAN, progress) != 0;
    return cancel ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

// An erase that freed more than it was asked to spares the erases waiting behind it.
void CFileManager::OnEraseCompleted(EStatus status, uint32_t total, uint32_t done, double, const wxString& text)
{
    Queue::CEntry* entry = m_current.get();
    if ((m_state != STATE_ERASE && m_state != STATE_FORMAT) || !entry)
        return;
    const EFileOperation operation = m_state == STATE_FORMAT ? OPERATION_FORMAT : OPERATION_CLEAN;
    const int partition = entry->GetPartition();
    if (ResultKindOfStatus(status) == RESULT_KIND_SUCCESS && done > total && m_queue) {
        // Suppose 10 blocks were asked for and 18 freed, giving a surplus of 8. With erases of 5
        // and 6 waiting on the same partition, the first is removed, leaving 3, and the second
        // shrinks from 6 to 3.
        uint32_t surplus = done - total;
        // The index advances only past entries that stay. After a removal the next entry slides
        // into the same position and must still be looked at.
        for (size_t i = 0; surplus > 0 && i < m_queue->Size();) {
            Queue::CEntry* waiting = m_queue->At(i);
            if (waiting->GetType() != Queue::TYPE_ERASE || waiting->GetPartition() != partition) {
                ++i;
                continue;
            }
            auto* erase = static_cast<Queue::CBlockBase*>(waiting);
            // A negative block count is taken as 0 before the unsigned conversion, which would
            // otherwise turn it into a huge number. Such an entry always fits the surplus and is
            // removed.
            const uint32_t blocks = static_cast<uint32_t>(std::max(erase->GetBlocks(), 0));
            if (blocks <= surplus) {
                surplus -= blocks;
                m_queue->Remove(erase);
                continue;
            }
            // Reached only when blocks exceeds surplus, so the subtraction can't wrap. The
            // progress totals are cut by the same amount, since those blocks will not be erased
            // again.
            erase->SetBlocks(static_cast<int32_t>(blocks - surplus));
            m_progress->ReduceErase(partition, surplus);
            surplus = 0;
            ++i;
        }
        // What no waiting erase could use up is credited to the live partition.
        if (surplus > 0)
            if (CPartition* live = GetPartition(partition))
                live->ReleaseDeleted(surplus);
    }
    CompleteStep(operation, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CFileManager::OnResetSent(EStatus status, const wxString&)
{
    if (m_state != STATE_RESET)
        return;
    if (status != STATUS_DONE) {
        const wxString text = wxS("Unable to initialize protocol. Please re-connect instrument and try again.");
        OnProtocolError(text, text);
    }
    // Set before the query goes out, because OnPartitionListCompleted ignores a list that arrives
    // in any other state. A refused query puts the state back to idle.
    m_state = STATE_PARTITION_LIST;
    const IFileTransferClient::ERequestResult result = m_client->QueryPartitionList();
    if (result != IFileTransferClient::RESULT_SENT) {
        m_state = STATE_IDLE;
        const wxString format = wxS("Unable to execute GetPartitionListAsync: %s");
        const wxString refused = wxString::Format(format, RefusalReason(result));
        OnProtocolError(refused, refused);
        const wxString generic = wxString::Format(format, ResultText(RESULT_GENERIC_ERROR));
        OnProtocolError(generic, generic);
    }
}

void CFileManager::OnContentVersion(uint32_t version)
{
    if (m_state != STATE_CONTENT_VERSION)
        return;
    // The state is idle before the hook runs, so the hook does not find the manager still waiting
    // for this answer.
    m_state = STATE_IDLE;
    if (m_hook)
        m_hook->OnContentVersion(version, 0, 0);
}

void CFileManager::OnBeginSent(EStatus status, int, const wxString& text)
{
    // A begun bracket raises the partition's count by one; OnEndSent lowers it again through the
    // same path.
    OnBracketSent(STATE_BEGIN, OPERATION_BEGIN, +1, status, text);
}

void CFileManager::OnEndSent(EStatus status, int, const wxString& text)
{
    OnBracketSent(STATE_END, OPERATION_END, -1, status, text);
}

// The instrument counts the brackets open on a partition; so does its live picture.
void CFileManager::OnBracketSent(EState state, EFileOperation operation, int32_t change, EStatus status,
                                 const wxString& text)
{
    Queue::CEntry* entry = Awaiting(state);
    if (!entry)
        return;
    CPartition* live = GetPartition(entry->GetPartition());
    // A failure leaves the count alone and changes the state before CompleteStep runs. On success
    // the count is kept at 0 or above, so an end that arrives at count 0 leaves 0 and not -1.
    if (status != STATUS_DONE)
        m_state = STATE_BRACKET_FAILED;
    else if (live)
        live->SetBeginCount(std::max(live->GetBeginCount() + change, 0));
    CompleteStep(operation, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CFileManager::OnMoveCompleted(EStatus status, const SFileLocation& destination, const wxString& text)
{
    // The reported destination is passed on rather than the entry's own location, so the result
    // names the place the instrument actually used.
    if (Awaiting(STATE_MOVE))
        CompleteStep(OPERATION_MOVE, status, destination, text, wxEmptyString, false);
}

void CFileManager::OnRenameCompleted(EStatus status, const SFileLocation& location, const wxString& text)
{
    if (Awaiting(STATE_RENAME))
        CompleteStep(OPERATION_RENAME, status, location, text, wxEmptyString, false);
}

void CFileManager::OnSwapCompleted(EStatus status, const wxString& text)
{
    // The reply to a swap carries no location, so the second one is taken from the entry. The cast
    // relies on STATE_SWAP being set only for a CSwap.
    if (Queue::CEntry* entry = Awaiting(STATE_SWAP))
        CompleteStep(OPERATION_SWAP, status, static_cast<Queue::CSwap&>(*entry).GetSecond(), text, wxEmptyString,
                     false);
}

void CFileManager::OnCopyCompleted(EStatus status, const SFileLocation& destination, const wxString& text)
{
    if (Awaiting(STATE_COPY))
        CompleteStep(OPERATION_COPY, status, destination, text, wxEmptyString, false);
}

// The instrument may claim more partitions than the 32 kept: the rest are not taken.
void CFileManager::OnPartitionListCompleted(EStatus status, const SPartitionInfo* partitions, uint32_t count,
                                            const wxString& reason)
{
    if (m_state != STATE_PARTITION_LIST)
        return;
    // The wait for the list ends here whatever the status, before errors are raised or the hook is
    // called.
    m_state = STATE_IDLE;
    if (status != STATUS_DONE) {
        // The client's reason says what the instrument answered; a bare status number says
        // nothing to the user.
        const wxString text = wxS("PartitionList failed: ") +
                              (reason.empty() || reason == wxS("Success") ? wxString(wxS("Unknown error")) : reason);
        OnProtocolError(text, text);
    } else if (partitions) {
        m_partitionCount = static_cast<int32_t>(std::min<uint32_t>(count, kPartitionCount));
        // Only the partitions reported are overwritten. Progress gets the erase block size of
        // each, and the live partition gets the whole info.
        for (int index = 0; index < m_partitionCount; ++index) {
            const SPartitionInfo& info = partitions[index];
            m_progress->SetBlockSize(index, info.eraseBlockSize);
            m_partitions[static_cast<size_t>(index)]->SetInfo(info);
        }
    }
    // The hook is called after a failed list too, so it can't take the call as proof that the
    // partitions are filled.
    if (m_hook)
        m_hook->OnPartitionListReceived();
}

void CFileManager::OnPartitionState(EStatus status, const CFileMap& files, const SPartitionInfo& partition,
                                    const wxString& text)
{
    Queue::CEntry* entry = Awaiting(STATE_PARTITION_STATE_AND_FILES);
    CPartition* live = entry ? GetPartition(entry->GetPartition()) : nullptr;
    if (!live)
        return;
    const EResultKind kind = ResultKindOfStatus(status);
    live->SetValid(status == STATUS_DONE);
    // A failed read keeps the picture as it was; the recovery reads it again.
    if (status == STATUS_DONE) {
        live->SetInfo(partition);
        live->SetFiles(files);
        live->SetSynced(true);
        live->ClearNeedsFileList();
    }
    // Cleared before the listener is told. After a failure the listener still gets an update, with
    // the old picture and the failing result kind.
    live->SetChanged(false);
    Listener().OnPartitionUpdated(entry->GetPartition(), kind, live->GetInfo(), live->GetFiles(), text, false);
    if (kind == RESULT_KIND_SUCCESS) {
        // Has to come before ExecuteQueue: the delete it may insert must be in the queue before
        // the next entry is taken, or the bracket could close without it.
        RemoveCutDownload(entry->GetPartition());
        ApplyStepResult();
        ExecuteQueue();
    } else {
        FailStep(text);
    }
}

void CFileManager::RememberCutDownload()
{
    // Without a download record there is no transfer under way and nothing to remember. The entry
    // and the partition's name are read here, so the call must come before a disconnect drops
    // them.
    if (m_current && m_current->GetType() == Queue::TYPE_DOWNLOAD && m_downloadRecord)
        CutDownload() = SCutDownload{GetPartitionName(m_current->GetPartition()), m_current->GetLocation(),
                                     m_downloadRecord->GetName()};
}

// The broken remains of a download the cable cut in an earlier session are deleted in the
// bracket that has just read them.
void CFileManager::RemoveCutDownload(int partition)
{
    std::optional<SCutDownload>& cut = CutDownload();
    CPartition* live = GetPartition(partition);
    // On a partition with another name the record is kept, so that a later read of the right
    // partition can still use it.
    if (!cut || !m_queue || !live || live->GetName() != cut->partition)
        return;
    // The partition number comes from the current session; only bank and location come from the
    // record.
    const SFileLocation where{partition, cut->location.bank, cut->location.location};
    CFile* file = nullptr;
    // All three must hold before anything is deleted: a file at the location, marked as not OK,
    // with the name of the cut download. An intact file or one with another name stays.
    const bool remains = live->FindFileByLocation(where, file) == CPartition::PARTITION_DONE &&
                         file->GetFileStatus() != CFile::FILE_OK && file->GetName() == cut->name;
    // Forgotten before the outcome is known, so removal is tried once and a file that is already
    // gone is not looked for at each read.
    cut.reset();
    if (!remains)
        return;
    auto remove = std::make_unique<Queue::CDelete>(where, 0);
    auto read = std::make_unique<Queue::CPartStateAndFileList>(SFileLocation{partition, -1, -1});
    // Both go in just before the closing entry, one after the other, which gives delete, read,
    // end. The read brings the picture up to date after the delete and is pointless if the delete
    // was not accepted.
    if (m_queue->InsertBeforeEnd(std::move(remove)))
        m_queue->InsertBeforeEnd(std::move(read));
}

void CFileManager::OnPartitionState(EStatus status, const SPartitionInfo& partition, const wxString& text)
{
    Queue::CEntry* entry = Awaiting(STATE_PARTITION_STATE);
    CPartition* live = entry ? GetPartition(entry->GetPartition()) : nullptr;
    if (!live)
        return;
    const EResultKind kind = ResultKindOfStatus(status);
    live->SetValid(kind == RESULT_KIND_SUCCESS);
    // This reply carries no files, so only the info is replaced. The file list, and the mark that
    // one is needed, stay as they are.
    if (kind == RESULT_KIND_SUCCESS) {
        live->SetInfo(partition);
        live->SetSynced(true);
    }
    live->SetChanged(false);
    Listener().OnPartitionUpdated(entry->GetPartition(), kind, live->GetInfo(), live->GetFiles(), text, false);
    if (kind == RESULT_KIND_SUCCESS) {
        ApplyStepResult();
        ExecuteQueue();
    } else {
        FailStep(text);
    }
}

void CFileManager::OnFileInfoCompleted(EFileInfo result, const CFile& file, const wxString& text)
{
    Queue::CEntry* entry = Awaiting(STATE_FILE_INFO);
    if (!entry)
        return;
    auto& info = static_cast<Queue::CFileInfo&>(*entry);
    info.SetFile(file);
    info.SetPresent(result != FILE_INFO_NOT_FOUND);
    // Not finding the file is a valid answer: the step succeeds and the entry records it as
    // absent. Other results fail the step.
    if (result == FILE_INFO_FOUND || result == FILE_INFO_NOT_FOUND) {
        ApplyStepResult();
        ExecuteQueue();
    } else {
        FailStep(text);
    }
}

void CFileManager::OnGetDependency(EStatus status, const SFileLocation& location,
                                   const std::vector<SDepSpec>& dependencies, const wxString& text)
{
    Queue::CEntry* entry = Awaiting(STATE_GET_DEPENDENCY);
    if (!entry)
        return;
    auto& get = static_cast<Queue::CGetDependency&>(*entry);
    get.SetStatus(status == STATUS_DONE ? 0 : 2);
    get.SetDependencies(dependencies);
    // The live partition stores the status along with the list, so a failed query is recorded
    // there as failed. This happens before CompleteStep ends the entry.
    if (CPartition* live = GetPartition(entry->GetPartition()))
        live->SetDependencies(entry->GetLocation(), get.GetStatus(), dependencies);
    CompleteStep(OPERATION_GET_DEPENDENCY, status, location, text, wxEmptyString, false);
}

void CFileManager::OnSetDependency(EStatus status, const SFileLocation& location, const wxString& text)
{
    if (Awaiting(STATE_SET_DEPENDENCY))
        CompleteStep(OPERATION_SET_DEPENDENCY, status, location, text, wxEmptyString, false);
}

void CFileManager::OnProtocolError(const wxString& text, const wxString& detail)
{
    // An error during recovery is neither shown nor stored, so the user keeps seeing the one that
    // started it. Recover runs in both cases.
    if (!IsRecoveryQueue()) {
        m_errorDetail = detail;
        Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_FAILED, text);
    }
    Recover();
}

// Rates measured on an earlier connection say nothing about this one.
void CFileManager::OnConnected() { m_progress->ResetRates(); }

void CFileManager::OnDisconnected()
{
    // The copy runs in the background and reports back to this object, so it is cancelled before
    // the entry it serves is dropped.
    if (m_state == STATE_CACHE_COPY && m_cache)
        m_cache->CancelCopy();
    // The cut download is noted while the entry, its record and the partition still exist; the
    // lines below discard them.
    if (m_state == STATE_DOWNLOAD)
        RememberCutDownload();
    m_current.reset();
    DiscardWorkingQueue();
    m_downloadRecord.reset();
    DeletePartitions();
    m_snapshotActive = false;
    // Empty partitions stand in until the next session lists the instrument's.
    CreatePartitions();
    m_state = STATE_NOT_READY;
    // The listener is told last, when the empty partitions and the new state are in place, so
    // whatever it asks in reply sees the finished change.
    Listener().OnStateChanged(ICallback::kInstrument, ICallback::STATE_DISCONNECTED, wxS("Instrument disconnected."));
}

void CFileManager::OnInvalidateEnable(EStatus status, int)
{
    Queue::CEntry* entry = Awaiting(STATE_INVALIDATE_ENABLE);
    if (!entry)
        return;
    // A refusal counts as a protocol error and goes through recovery rather than failing this one
    // step.
    if (status != STATUS_DONE) {
        const wxString text = wxS("Unable to send InvalidateEnable: The instrument would not report its changes");
        OnProtocolError(text, text);
        return;
    }
    ApplyStepResult();
    ExecuteQueue();
}

// The invalidate notices come from the instrument unasked, so they match no state and go straight
// to the hook. A bank of -1 stands for the whole partition.
void CFileManager::OnInvalidatePartition(int partition)
{
    if (m_hook)
        m_hook->OnInvalidatePartition(partition, -1);
}

void CFileManager::OnInvalidateBank(int partition, int bank)
{
    if (m_hook)
        m_hook->OnInvalidatePartition(partition, bank);
}

void CFileManager::OnInvalidateFile(int partition, int bank, int location)
{
    if (m_hook)
        m_hook->OnInvalidateFile(SFileLocation{partition, bank, location});
}

void CFileManager::OnSetFocusCompleted(EStatus status, const wxString& text)
{
    if (Queue::CEntry* entry = Awaiting(STATE_SET_FOCUS))
        CompleteStep(OPERATION_SELECT, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CFileManager::OnSetCategoryCompleted(EStatus status, const wxString& text)
{
    if (Queue::CEntry* entry = Awaiting(STATE_SET_CATEGORY))
        CompleteStep(OPERATION_SET_CATEGORY, status, WholePartition(*entry), text, wxEmptyString, true);
}

void CFileManager::OnGetFocusCompleted(EStatus status, const SFileLocation&, const wxString& text)
{
    if (Queue::CEntry* entry = Awaiting(STATE_GET_FOCUS))
        CompleteStep(OPERATION_GET_SELECTED, status, WholePartition(*entry), text, wxEmptyString, true);
}

} // namespace Orsk::FileManager
