#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"

namespace Orsk::ProtocolManager {

class CProtocolClients;
class CQueueEntry;
class ICommandSession;

// How the request of a file command runs: at once inside the work under way, or queued
// between the instrument display's brackets as the session's busy work. It notes the
// partitions the requests download to, so that the end of the work can look again at what
// they may have brought. GUI thread only.
class CCommandPosting {
public:
    using EResult = FileManager::ICommand::EResult;

    // What the posting reaches; none is owned, all outlive the posting. A refused request
    // leaves its explanation in errorDetail.
    struct SServices {
        ICommandSession& session;
        CProtocolClients& clients;
        wxString& errorDetail;
    };

    explicit CCommandPosting(const SServices& services);

    CCommandPosting(const CCommandPosting&) = delete;
    CCommandPosting& operator=(const CCommandPosting&) = delete;

    EResult Post(std::unique_ptr<CQueueEntry> entry, bool synchronous);
    // Synchronous while the session works or a snapshot collects commands.
    bool RunsSynchronously();
    EResult PostConditional(std::unique_ptr<CQueueEntry> entry);
    // Refuses while busy (RESULT_NOT_READY, with the detail when asked), else queues.
    EResult PostQueued(std::unique_ptr<CQueueEntry> entry, bool setDetail);

    // The partitions the commands downloaded to since they were last forgotten: programs
    // elsewhere may now find the sounds they missed.
    const std::vector<unsigned>& GetDownloadPartitions() const { return m_downloadPartitions; }
    void ForgetDownloadPartitions() { m_downloadPartitions.clear(); }

private:
    void NoteDownloadPartition(const CQueueEntry& entry);

    SServices m_services;
    std::vector<unsigned> m_downloadPartitions;
};

} // namespace Orsk::ProtocolManager
