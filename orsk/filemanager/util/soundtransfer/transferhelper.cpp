/*
 * Keeps the names of pending, done and failed downloads and the queue of transfers waiting for
 * their files, all under one mutex. RequestDownload records a name and asks the library, which
 * reports back through OnDownloadFinished; that moves the name to done or failed and tells the
 * owner. A queued transfer stays until TakeReady finds its file in the cache, its download fails,
 * or Clear drops it.
 */
#include "orsk/filemanager/util/soundtransfer/transferhelper.h"

#include <algorithm>

#include "orsk/filemanager/util/soundtransfer/itransferhelper.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::Util {

CTransferHelper::CTransferHelper(ITransferHelper* owner, SoundLibrary::CSoundLibrary* library)
    : m_owner(owner), m_library(library != nullptr ? library : SoundLibrary::CSoundLibrary::GetInstance())
{
}

CTransferHelper::~CTransferHelper()
{
    // After this no download of ours calls us, and a call running on the worker has ended.
    m_library->ForgetListener(this);
}

void CTransferHelper::RequestDownload(const wxString& name, int option)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) {
            m_done.clear();
            m_failed.clear();
        }
        // Recorded before the library is asked, since the worker may report the end before this
        // method returns. The lock is released first because that report takes the same mutex,
        // which is not recursive.
        m_pending.push_back(name);
    }
    m_library->DownloadWithCallback(name, this, option);
}

void CTransferHelper::QueueTransfer(const STransferEntry& entry)
{
    std::lock_guard lock(m_mutex);
    m_transfers.push_back(entry);
}

std::int64_t CTransferHelper::GetTransferCount() const
{
    std::lock_guard lock(m_mutex);
    return std::int64_t(m_transfers.size());
}

// The queue is copied under the lock, the cache is asked without it, and the names found are then
// removed under the lock again.
std::vector<STransferEntry> CTransferHelper::TakeReady()
{
    std::vector<STransferEntry> queued;
    {
        std::lock_guard lock(m_mutex);
        queued.assign(m_transfers.begin(), m_transfers.end());
    }
    std::vector<STransferEntry> ready;
    for (const STransferEntry& entry : queued)
        if (m_library->GetCachedFiles().IsCached(entry.name))
            ready.push_back(entry);
    // Removal goes by name, so if ready holds a name twice, the second pass finds nothing left and
    // does no harm.
    for (const STransferEntry& entry : ready)
        RemoveTransfers(entry.name);
    return ready;
}

// With 300 and 500 bytes queued for one partition and 200 for another, the first gets 800.
std::int64_t CTransferHelper::PendingBytesFor(const wxString& partitionName) const
{
    std::lock_guard lock(m_mutex);
    std::int64_t bytes = 0;
    for (const STransferEntry& entry : m_transfers)
        if (entry.partitionName == partitionName)
            bytes += entry.size;
    return bytes;
}

void CTransferHelper::Clear()
{
    std::lock_guard lock(m_mutex);
    m_transfers.clear();
}

bool CTransferHelper::IsDone(const wxString& name) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_done.begin(), m_done.end(), name) != m_done.end();
}

bool CTransferHelper::IsFailed(const wxString& name) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_failed.begin(), m_failed.end(), name) != m_failed.end();
}

bool CTransferHelper::IsPending(const wxString& name) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_pending.begin(), m_pending.end(), name) != m_pending.end();
}

void CTransferHelper::OnDownloadFinished(const wxString& name, bool failed)
{
    if (name.empty())
        return;
    RemovePending(name);
    if (failed) {
        {
            std::lock_guard lock(m_mutex);
            m_failed.push_back(name);
        }
        // Dropped before the owner is told, so that GetTransferCount and PendingBytesFor no longer
        // include these transfers when it reacts.
        RemoveTransfers(name);
        if (m_owner != nullptr)
            m_owner->OnTransferReady(name, true);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_done.push_back(name);
    }
    if (m_owner != nullptr)
        m_owner->OnTransferReady(name, false);
}

void CTransferHelper::RemovePending(const wxString& name)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_pending, name);
}

void CTransferHelper::RemoveTransfers(const wxString& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_transfers, [&](const STransferEntry& entry) { return entry.name == name; });
}

} // namespace Orsk::FileManager::Util
