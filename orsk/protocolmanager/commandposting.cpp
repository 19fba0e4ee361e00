/*
 * Runs the request of a file command either at once or in a queue handed to the session.
 * PostConditional picks the way from the current state, PostQueued insists on an idle session, and
 * both end in Post. Along the way the partitions downloaded to are collected without duplicates
 * until they are forgotten.
 */
#include "orsk/protocolmanager/commandposting.h"

#include <algorithm>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/protocolmanager/commandsession.h"
#include "orsk/protocolmanager/protocolclients.h"
#include "orsk/protocolmanager/requestqueue/ftentries.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"
#include "orsk/protocolmanager/requestqueue/uientries.h"
#include "orsk/uimanager/uimanager.h"

namespace Orsk::ProtocolManager {

namespace {

const wxString kPostingNotReady = wxS("Instrument is not ready");

} // namespace

CCommandPosting::CCommandPosting(const SServices& services) : m_services(services) {}

bool CCommandPosting::RunsSynchronously()
{
    FileManager::CFileManager* files = m_services.session.GetFileManager();
    return m_services.session.GetState() != ICommandSession::STATE_IDLE || (files && files->IsSnapshotActive());
}

void CCommandPosting::NoteDownloadPartition(const CQueueEntry& entry)
{
    // Entries that are no download, or that name no partition, are passed over. The sign is tested
    // before the cast, which would turn -1 into a huge partition number.
    const auto* request = dynamic_cast<const CFTReqBase*>(&entry);
    if (!request || !request->IsDownload() || request->GetPartition() < 0)
        return;
    const auto partition = static_cast<unsigned>(request->GetPartition());
    if (std::find(m_downloadPartitions.begin(), m_downloadPartitions.end(), partition) == m_downloadPartitions.end())
        m_downloadPartitions.push_back(partition);
}

CCommandPosting::EResult CCommandPosting::Post(std::unique_ptr<CQueueEntry> entry, bool synchronous)
{
    FileManager::CFileManager* files = m_services.session.GetFileManager();
    // The entry is destroyed unexecuted here, and errorDetail is left as it was.
    if (!(files && files->IsReady()))
        return FileManager::ICommand::RESULT_NOT_CONNECTED;
    if (synchronous) {
        // Noted before Execute, so the partition counts even when the request is refused or fails.
        NoteDownloadPartition(*entry);
        if (entry->Execute() != CQueueEntry::EXECUTE_ACCEPTED)
            m_services.errorDetail = entry->GetDetail();
        // The answer comes from the entry's own result; an entry of another type has none and
        // yields the generic error.
        const auto* request = dynamic_cast<const CFTBaseQueueEntry*>(entry.get());
        return request ? request->GetResult() : FileManager::ICommand::RESULT_GENERIC_ERROR;
    }
    // The reference stays good after the move below, which hands over the pointer and leaves the
    // object where it is.
    const CQueueEntry& posted = *entry;
    auto queue = std::make_unique<CRequestQueue>();
    if (m_services.clients.HasOption(CProtocolClients::OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqBegin>(m_services.clients.Display()));
    queue->PushBack(std::move(entry));
    if (m_services.clients.HasOption(CProtocolClients::OPTION_DISPLAY))
        queue->PushBack(std::make_unique<CUIReqEnd>(m_services.clients.Display()));
    // Noted before the queue runs: it may end inside RunCommandQueue and take the entry with it.
    NoteDownloadPartition(posted);
    m_services.session.RunCommandQueue(std::move(queue));
    // Success means that the work was handed to the session, not that the transfer succeeded.
    return FileManager::ICommand::RESULT_SUCCESS;
}

CCommandPosting::EResult CCommandPosting::PostConditional(std::unique_ptr<CQueueEntry> entry)
{
    return Post(std::move(entry), RunsSynchronously());
}

CCommandPosting::EResult CCommandPosting::PostQueued(std::unique_ptr<CQueueEntry> entry, bool setDetail)
{
    if (m_services.session.GetState() != ICommandSession::STATE_IDLE) {
        if (setDetail)
            m_services.errorDetail = kPostingNotReady;
        return FileManager::ICommand::RESULT_NOT_READY;
    }
    return Post(std::move(entry), false);
}

} // namespace Orsk::ProtocolManager
