/*
 * Carries the state of a file session: the partitions, the protocol client, the settings and the
 * one listener. The constructor creates the partitions first and the client last, with the manager
 * itself as the client's listener. Queries read this state or ask the client. m_state decides what
 * is accepted: AddCallback is refused outside the idle and not-ready states, and IsBusy combines
 * it with the snapshot flag and the queue.
 */
#include "orsk/filesession/filemanager.h"

#include <chrono>

#include <wx/filename.h>

#include "orsk/filecache/filecache.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filequeue/entry.h"
#include "orsk/filequeue/entryqueue.h"
#include "orsk/filequeue/progress.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/protocol/filetransfer/filetransfer.h"

namespace Orsk::FileManager {

namespace {

const wxString kNoErrorDetail = wxS("No detailed error message available.");

} // namespace

CFileManager::CFileManager(Tavik::Port::CPortBase* port, const SSettings& settings, CFileCache* cache)
    : CFileManager(
          [port](Protocol::FileTransfer::IFileTransfer& listener) -> std::unique_ptr<IFileTransferClient> {
              return std::make_unique<Protocol::FileTransfer::CFileTransfer>(port, &listener);
          },
          settings, cache)
{
}

// The client may report its connection from inside its construction, so everything its
// callbacks touch exists before it is made.
CFileManager::CFileManager(const ClientFactory& makeClient, const SSettings& settings, CFileCache* cache)
    : m_progress(std::make_unique<Queue::CProgress>()),
      m_errorDetail(kNoErrorDetail),
      m_planner(*this),
      m_cacheEnabled(settings.cacheEnabled),
      m_cache(cache),
      m_settings(settings)
{
    m_converter = &FileStream::IConvert::GetDefault();
    // A steady clock does not jump when the computer's time is set, so the difference between two
    // readings stays a true duration.
    m_clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    CreatePartitions();
    // m_client is null until makeClient returns, so a callback arriving during the client's
    // construction must not go through it.
    m_client = makeClient(*this);
}

void CFileManager::SetClock(Clock clock)
{
    // The cast gives null for a client of another type from the factory, and then only the
    // manager's own clock changes. The client is served first because the move below may leave the
    // argument empty.
    if (auto* client = dynamic_cast<Protocol::FileTransfer::CFileTransfer*>(m_client.get()))
        client->SetClock(clock);
    m_clock = std::move(clock);
}

void CFileManager::ExpireReplyWait()
{
    if (auto* client = dynamic_cast<Protocol::FileTransfer::CFileTransfer*>(m_client.get()))
        client->Endpoint().Notify();
}

bool CFileManager::HasBrokenReply() const
{
    const auto* client = dynamic_cast<const Protocol::FileTransfer::CFileTransfer*>(m_client.get());
    return client != nullptr && client->HasBrokenFrame();
}

CFileManager::~CFileManager()
{
    // A copy out of the cache must not report to a manager that has gone.
    if (m_state == STATE_CACHE_COPY && m_cache)
        m_cache->CancelCopy();
    // The current entry and then the queue go while the client still exists; left to the members'
    // own destruction, the order would depend on their declaration.
    m_current.reset();
    m_queue.reset();
    m_client.reset();
}

void CFileManager::CreatePartitions()
{
    for (auto& partition : m_partitions) {
        partition = std::make_unique<CPartition>();
        if (m_settings.modelOption)
            partition->SetReplaceByName();
    }
}

void CFileManager::DeletePartitions()
{
    // The slots stay but hold null, so GetPartition returns null until CreatePartitions runs
    // again, and pointers taken earlier are no longer valid.
    for (auto& partition : m_partitions)
        partition.reset();
    for (auto& copy : m_snapshot)
        copy.reset();
    m_partitionCount = 0;
}

void CFileManager::ResetErrorDetail() { m_errorDetail = kNoErrorDetail; }

const wxString& CFileManager::DefaultErrorDetail() { return kNoErrorDetail; }

wxString CFileManager::GetResultText(EResult result) { return ResultText(result); }

wxString CFileManager::GetErrorDetail() { return m_errorDetail; }

bool CFileManager::IsReady() { return m_state != STATE_NOT_READY; }

int CFileManager::GetPartitionCount() { return m_partitionCount; }

wxString CFileManager::GetWorkingFolder() { return m_workingFolder; }

void CFileManager::SetWorkingFolder(const wxString& folder) { m_workingFolder = folder; }

const CPartition* CFileManager::GetPartition(int index) const
{
    // The bound is the number of slots, not m_partitionCount, so a partition beyond the reported
    // count can still be reached.
    return index >= 0 && index < kPartitionCount ? m_partitions[static_cast<size_t>(index)].get() : nullptr;
}

CPartition* CFileManager::GetPartition(int index)
{
    return index >= 0 && index < kPartitionCount ? m_partitions[static_cast<size_t>(index)].get() : nullptr;
}

wxString CFileManager::GetPartitionName(int index) const
{
    const CPartition* partition = GetPartition(index);
    return partition ? partition->GetName() : wxString();
}

CPartition* CFileManager::SetBankBound(int partition, bool bound)
{
    CPartition* live = GetPartition(partition);
    if (live)
        live->SetBankBound(bound);
    return live;
}

bool CFileManager::IsSnapshotActive() { return m_snapshotActive; }

// An active snapshot counts as busy even in the idle state, but without a queue the answer is
// false in any state.
bool CFileManager::IsBusy() const { return (m_state != STATE_IDLE || m_snapshotActive) && m_queue; }

void CFileManager::SetProtocolVersion(int32_t version) { m_client->SetProtocolVersion(version); }

bool CFileManager::IsOperationSupported(int operation)
{
    switch (operation) {
    case OPERATION_DOWNLOAD:
    case OPERATION_UPLOAD:
    case OPERATION_UPLOAD_CACHED:
    case OPERATION_DELETE:
    case OPERATION_CONVERT: return true;
    case OPERATION_CLEAN:
    // Version 5 is the first that passes; 4 does not.
    case OPERATION_FORMAT: return m_client->GetProtocolVersion() > 4;
    default: return false;
    }
}

// Uploads go into this folder and bank downloads later remove it with its contents, so
// every part is one safe path component whatever the instrument calls its partitions and banks.
wxString CFileManager::GetSubFolderName(int mode, int partition, int bank)
{
    using Protocol::FileTransfer::SBankInfo;
    const CPartition* live = GetPartition(partition);
    // A partition or bank out of range gives a fixed text rather than an empty one; with 4 banks,
    // 0 to 3 are accepted.
    if (!live || bank < 0 || static_cast<size_t>(bank) >= live->GetInfo().RealBankCount())
        return wxS("GetSubFolderNameError");
    const SBankInfo& record = live->GetInfo().banks[static_cast<size_t>(bank)];
    wxString bankPart = mode == 1 ? record.GetName() : record.GetLabel();
    // A label such as "A/B" becomes "A_B" before ToPathComponent gets it; in mode 1 the bank's
    // name is passed on as it is.
    if (mode != 1)
        bankPart.Replace(wxS("/"), wxS("_"));
    return SBankInfo::ToPathComponent(live->GetName()) + wxFileName::GetPathSeparator() +
           SBankInfo::ToPathComponent(bankPart);
}

ICommand::EResult CFileManager::AddCallback(int partition, ICallback* callback)
{
    if (m_state != STATE_IDLE && m_state != STATE_NOT_READY)
        return RESULT_NOT_READY;
    // One listener serves all partitions: the same one may register again for another partition,
    // while a different one, or null, is refused once one is set.
    if (m_listener && m_listener != callback)
        return RESULT_ARGUMENT_ERROR;
    // An index without a partition is passed over, and the listener is still registered.
    if (CPartition* live = GetPartition(partition))
        live->SetHasListener(true);
    m_listener = callback;
    return RESULT_SUCCESS;
}

// The session downloads collections itself; this receiver has no such command.
ICommand::EResult CFileManager::DownloadFiles(const SDownloadTarget&, const CLocalFileCollection&, EReplace)
{
    return RESULT_NOT_IMPLEMENTED;
}

} // namespace Orsk::FileManager
