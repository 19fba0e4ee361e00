/*
 * Wires the parts of the file manager together and answers the session's simple questions about
 * state, partitions and protocol version, largely by passing them on to the part that knows. The
 * replies, uploads and runner refer to each other, so the constructor first gives them their hook,
 * end check and clock and makes the client last. The answers are taken from the runner's state and
 * the client's current version at each call, so nothing here has to be kept up to date.
 */
#include "orsk/filemanager/filesession/filemanager.h"

#include <chrono>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/filesession/refusalreason.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"

namespace Orsk::FileManager {

// The factory holds the port as a plain pointer and uses it only when called, so the port must
// still exist at that moment.
CFileManager::ClientFactory ClientOnPort(Tavik::Port::CPortBase* port)
{
    return [port](Protocol::FileTransfer::IFileTransfer& listener)
               -> std::unique_ptr<Protocol::FileTransfer::IFileTransferClient> {
        return std::make_unique<Protocol::FileTransfer::CFileTransfer>(port, &listener);
    };
}

// The client may report its connection from inside its construction, so everything its
// callbacks touch exists before it is made.
CFileManager::CFileManager(const ClientFactory& makeClient, const SSettings& settings, CFileCache* cache)
    : m_partitions(settings.modelOption),
      m_replies(m_partitions, m_runner, m_uploads),
      m_uploads(cache, SFileCacheSettings{settings.cacheFolder, settings.cacheEnabled, 0, settings.cacheMaximumMB},
                m_partitions, m_replies),
      m_runner(m_partitions, m_uploads, m_replies),
      m_sessionSteps(m_partitions, m_runner, m_replies),
      m_plans(m_partitions, m_runner),
      m_planner(*this),
      m_checks(*this),
      m_uploadPlanner(m_partitions, m_plans)
{
    m_replies.SetHook(settings.hook);
    m_runner.SetEndCheck(settings.endCheck);
    // A steady clock keeps measured intervals right when the system time is changed.
    m_replies.SetClock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    });
    m_runner.SetClient(makeClient(m_replies));
}

CFileManager::~CFileManager() = default;

// The replies take any clock, but only the real client has one to set, hence the cast; another
// client is left alone. The client gets a copy first, because the move below empties the
// parameter.
void CFileManager::SetClock(Clock clock)
{
    if (auto* client = dynamic_cast<Protocol::FileTransfer::CFileTransfer*>(&m_runner.GetClient()))
        client->SetClock(clock);
    m_replies.SetClock(std::move(clock));
}

wxString CFileManager::GetResultText(EResult result) { return ResultText(result); }

wxString CFileManager::GetErrorDetail() { return m_runner.ErrorDetail(); }

// Also true while a step is running, unlike IsIdle: a ready manager may still refuse the commands
// that need the idle state.
bool CFileManager::IsReady()
{
    return m_runner.GetState() != STATE_NOT_READY && m_runner.GetState() != STATE_DEVICE_GONE;
}

bool CFileManager::EntriesByPlace()
{
    return m_runner.GetClient().GetProtocolVersion() >= Tavik::Protocol::FileTransfer::kVersionDepLocation;
}

int CFileManager::GetPartitionCount() { return m_partitions.GetCount(); }

wxString CFileManager::GetWorkingFolder() { return m_uploadPlanner.GetWorkingFolder(); }

void CFileManager::SetWorkingFolder(const wxString& folder) { m_uploadPlanner.SetWorkingFolder(folder); }

const CPartition* CFileManager::GetPartition(int index) const { return m_partitions.Get(index); }

CPartition* CFileManager::GetPartition(int index) { return m_partitions.Get(index); }

bool CFileManager::IsSnapshotActive() { return m_partitions.IsSnapshotActive(); }

void CFileManager::SetProtocolVersion(int32_t version) { m_runner.GetClient().SetProtocolVersion(version); }

// Cleaning and formatting need a protocol version of at least 5. An operation the switch does not
// list counts as unsupported.
bool CFileManager::IsOperationSupported(int operation)
{
    switch (operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_UPLOAD:
    case OPERATION_UPLOAD_CACHED:
    case OPERATION_DELETE:
    case OPERATION_CONVERT: return true;
    case OPERATION_CLEAN:
    case OPERATION_FORMAT: return m_runner.GetClient().GetProtocolVersion() > 4;
    default: return false;
    }
}

wxString CFileManager::GetSubFolderName(EBankFolder bankFolder, int partition, int bank)
{
    return m_partitions.GetSubFolderName(bankFolder, partition, bank);
}

ICommand::EResult CFileManager::AddCallback(int partition, ICallback* callback)
{
    // Registering before the connection is allowed, but not while a plan is running.
    if (m_runner.GetState() != STATE_IDLE && m_runner.GetState() != STATE_NOT_READY)
        return RESULT_NOT_READY;
    // One callback serves all partitions: the same one may be added again for another partition, a
    // different one is refused.
    if (m_runner.GetRegisteredListener() && m_runner.GetRegisteredListener() != callback)
        return RESULT_ARGUMENT_ERROR;
    // RefreshPartition uses this mark to choose the partitions of a refresh of every listened one.
    if (CPartition* live = GetPartition(partition))
        live->SetHasListener(true);
    m_runner.SetListener(callback);
    return RESULT_SUCCESS;
}

// The session downloads collections itself; this receiver has no such command.
ICommand::EResult CFileManager::DownloadFiles(const SDownloadTarget&, const CLocalFileCollection&, EReplace)
{
    return RESULT_NOT_IMPLEMENTED;
}

} // namespace Orsk::FileManager
