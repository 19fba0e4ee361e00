/*
 * Turns queued requests into calls of the file manager. Execute makes the call, and Conclude turns
 * the answer into accepted or refused, keeping the result and the words for a failure. An accepted
 * entry normally stays open until the file manager's work ends; if there is none left after the
 * call, it counts as synchronous. The snapshot commit and the state notice bypass Conclude.
 * MakeInvalidationQueue builds a queue of re-reads from the instrument's change notices.
 */
#include "orsk/protocolmanager/requestqueue/ftentries.h"

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"

namespace Orsk::ProtocolManager {

using FileManager::ICommand;

// The message must hold exactly one %s, which takes the result's text. IsSynchronous tells the
// truth only after this has run, because the flag is set from the file manager's state after the
// call.
CQueueEntry::EExecute CFTReqBase::Conclude(EResult result, const char* message, const char* title)
{
    m_result = result;
    if (result == ICommand::RESULT_SUCCESS) {
        // Being idle proves the work is over only when no snapshot is active: a snapshot holds
        // commands back, so an idle file manager may still have them to do.
        m_doneAtOnce = m_fileManager->IsIdle() && !m_fileManager->IsSnapshotActive();
        return EXECUTE_ACCEPTED;
    }
    const wxString heading = wxString::FromUTF8(title);
    // Without a title the detail stays empty too, and CQueueReport then builds its general
    // "Operation Failed" box from the message.
    SetFailure(wxString::Format(wxString::FromUTF8(message), m_fileManager->GetResultText(result)), heading,
               heading.empty() ? wxString() : m_fileManager->GetErrorDetail());
    return EXECUTE_REFUSED;
}

CQueueEntry::EExecute CFTReqPartList::Execute()
{
    return Conclude(m_fileManager->GetSessionSteps().ResetSession(), "GetPartitionList failed: %s",
                    "File Listing Failed");
}

CQueueEntry::EExecute CFTQryContentVersion::Execute()
{
    EResult result = m_fileManager->GetSessionSteps().QueryContentVersion();
    // This code means the version was already reported inside the call, so it must become a
    // success; left as it is, Conclude would refuse the entry and note a failure.
    if (result == kAnsweredAtOnce)
        result = ICommand::RESULT_SUCCESS;
    return Conclude(result, "GetContentVersion failed: %s", "Get Content Version Failed");
}

CQueueEntry::EExecute CFTReqInvalidateEnable::Execute()
{
    return Conclude(m_on ? m_fileManager->GetSessionSteps().EnableInvalidation()
                         : m_fileManager->GetSessionSteps().DisableInvalidation(),
                    "InvalidateEnable failed: %s");
}

CQueueEntry::EExecute CFTReqPartStates::Execute()
{
    return Conclude(m_fileManager->RefreshAllPartitions(), "GetPartitionStatesAndFileLists failed: %s",
                    "File Listing Failed");
}

CQueueEntry::EExecute CFTReqPartitionState::Execute()
{
    return Conclude(m_fileManager->RefreshPartition(m_partition), "GetPartitionStateAndFileList failed: %s",
                    "File Listing Failed");
}

CQueueEntry::EExecute CFTReqInvalidate::Execute()
{
    // The same call as CFTReqPartitionState makes, but without a title, so a refusal does not
    // bring a "File Listing Failed" box of its own.
    return Conclude(m_fileManager->RefreshPartition(m_partition), "InvalidatePartition failed: %s");
}

CQueueEntry::EExecute CFTReqInvalidateFile::Execute()
{
    return Conclude(m_fileManager->GetSessionSteps().GetFileInfo(m_locations), "InvalidateFile failed: %s");
}

CQueueEntry::EExecute CFTReqDownload::Execute()
{
    return Conclude(m_fileManager->Download(m_target, m_files, m_replace), "Unable to download: %s", "Download Failed");
}

CQueueEntry::EExecute CFTReqDownloadBank::Execute()
{
    return Conclude(m_fileManager->DownloadBank(m_files, m_partition, m_bank), "Unable to download: %s",
                    "Download Failed");
}

CQueueEntry::EExecute CFTReqUpload::Execute()
{
    // The bank folder choice counts only for a plain upload; work files are sent without it.
    const FileManager::ICommand::EResult planned = m_workFiles
                                                       ? m_fileManager->UploadWorkFiles(m_locations, m_folder)
                                                       : m_fileManager->Upload(m_locations, m_bankFolder, m_folder);
    return Conclude(planned, "Unable to upload: %s", "Upload Failed");
}

CQueueEntry::EExecute CFTReqUploadBank::Execute()
{
    return Conclude(m_fileManager->UploadBank(m_partition, m_bank, m_folder, m_bankFolder), "Unable to upload: %s",
                    "Upload Failed");
}

CQueueEntry::EExecute CFTReqUploadToSink::Execute()
{
    return Conclude(m_fileManager->UploadToSink(m_locations, m_sink), "Unable to upload: %s", "Upload Failed");
}

CQueueEntry::EExecute CFTReqUploadStream::Execute()
{
    return Conclude(m_fileManager->UploadStream(m_location, m_stream), "Unable to upload: %s", "Upload Failed");
}

CQueueEntry::EExecute CFTReqDelete::Execute()
{
    return Conclude(m_fileManager->Delete(m_locations), "Unable to delete: %s", "Delete Failed");
}

CQueueEntry::EExecute CFTReqSwap::Execute()
{
    return Conclude(m_fileManager->Swap(m_first, m_second), "Unable to swap: %s", "Swap Failed");
}

CQueueEntry::EExecute CFTReqMove::Execute()
{
    return Conclude(m_fileManager->Move(m_first, m_second), "Unable to move: %s", "Move Failed");
}

CQueueEntry::EExecute CFTReqCopy::Execute()
{
    return Conclude(m_fileManager->Copy(m_first, m_second), "Unable to duplicate: %s", "Duplicate Failed");
}

CQueueEntry::EExecute CFTReqSetFileProps::Execute()
{
    // One call serves names and categories, so a refused category change is also reported as a
    // rename.
    return Conclude(m_fileManager->SetFileProps(m_what, m_locations, m_names, m_categories), "Unable to rename: %s",
                    "Rename Failed");
}

CQueueEntry::EExecute CFTReqConvert::Execute()
{
    return Conclude(m_fileManager->Convert(m_locations), "Unable to convert: %s", "Convert Failed");
}

CQueueEntry::EExecute CFTReqErase::Execute()
{
    return Conclude(m_fileManager->Erase(m_partition), "Clean failed: %s", "Clean Failed");
}

CQueueEntry::EExecute CFTReqFormat::Execute()
{
    return Conclude(m_fileManager->Format(m_partition), "Format failed: %s", "Format Failed");
}

CQueueEntry::EExecute CFTReqGetDependency::Execute()
{
    // No title is given here or for the focus requests, so their refusals carry only the message.
    return Conclude(m_fileManager->GetDependency(m_locations), "GetDependency failed: %s");
}

CQueueEntry::EExecute CFTReqSetDependency::Execute()
{
    return Conclude(m_fileManager->SetDependency(m_location, m_dependencies), "SetDependency failed: %s",
                    "Relink Failed");
}

CQueueEntry::EExecute CFTReqSetFocus::Execute()
{
    return Conclude(m_fileManager->SetFocus(m_location), "Unable to set focus: %s");
}

CQueueEntry::EExecute CFTReqGetFocus::Execute()
{
    return Conclude(m_fileManager->GetFocus(m_partition), "Unable to get focus: %s");
}

// The snapshot's commit answers only yes or no: the result stays "Generic error".
CQueueEntry::EExecute CFTQueuePost::Execute()
{
    // Commits directly instead of through Conclude, since a bool offers no result text to fill
    // into a message; the file manager's detail gives the reason.
    if (m_fileManager->CommitSnapshot()) {
        // An idle file manager right after the commit means nothing was handed over, so the entry
        // must complete now or the queue would wait for an end that is never reported.
        m_doneAtOnce = m_fileManager->IsIdle();
        return EXECUTE_ACCEPTED;
    }
    SetFailure("Unable to start processing.", "Restore Failed", m_fileManager->GetErrorDetail());
    return EXECUTE_REFUSED;
}

CQueueEntry::EExecute CFTNotifyState::Execute()
{
    // The receiver is called inside Execute, and the entry is complete on return; it has no way to
    // fail.
    m_receiver->OnStateChangedEx(m_partition, m_state, m_otherState, m_text);
    return EXECUTE_ACCEPTED;
}

// An empty list gives an empty queue. For file A, partition 1, file B the queue is: files A,
// partition 1, files A and B.
std::unique_ptr<CRequestQueue> MakeInvalidationQueue(FileManager::CFileManager* fileManager,
                                                     const std::vector<SInvalidation>& invalidations)
{
    auto queue = std::make_unique<CRequestQueue>();
    CFTReqBase::Locations files;
    for (const SInvalidation& invalidation : invalidations) {
        if (!invalidation.wholePartition) {
            files.push_back(invalidation.location);
            continue;
        }
        // The guard keeps the entry's rule of at least one location, for instance when the list
        // starts with a whole partition. The entry copies the list, so files added later do not
        // change a group already queued.
        if (!files.empty())
            queue->PushBack(std::make_unique<CFTReqInvalidateFile>(fileManager, files));
        queue->PushBack(std::make_unique<CFTReqInvalidate>(fileManager, invalidation.location.partition));
    }
    // Queues the files that no whole partition follows; without this step, a list of files alone
    // would give an empty queue.
    if (!files.empty())
        queue->PushBack(std::make_unique<CFTReqInvalidateFile>(fileManager, files));
    return queue;
}

} // namespace Orsk::ProtocolManager
