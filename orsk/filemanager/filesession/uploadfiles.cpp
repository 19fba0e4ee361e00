/*
 * Names uploaded files on the computer and lets a disk cache stand in for a read from the
 * instrument. StartCacheCopy puts the steps into their waiting state, notes the job in m_copy and
 * starts an asynchronous copy. OnCacheCopyFinished checks that the job is still the current one,
 * rewrites the file's location and reports the end through the reply interface. FinishUploadFile
 * gives the temporary file its final name and may add it to the cache.
 */
#include "orsk/filemanager/filesession/uploadfiles.h"

#include <set>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/progress.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/iuploadsteps.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/filemanager/util/transfercheck/localfilenames.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::IFileTransfer;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

constexpr double kUnknownRate = Queue::CProgress::kUnknownRate;

} // namespace

CUploadFiles::CUploadFiles(CFileCache* cache, const SFileCacheSettings& settings, const CLivePartitions& partitions,
                           IFileTransfer& replies)
    : m_cache(cache), m_settings(settings), m_partitions(partitions), m_replies(replies)
{
}

void CUploadFiles::GetCacheSettings(SFileCacheSettings& settings) const
{
    settings.folder = m_cache ? m_cache->GetFolder() : m_settings.folder;
    settings.enabled = m_settings.enabled;
    // Without a cache sizeMB keeps whatever the caller put there; the other fields are written in
    // either case.
    if (m_cache)
        settings.sizeMB = static_cast<int32_t>(m_cache->GetSizeMB());
    settings.maximumMB = m_cache ? static_cast<int32_t>(m_cache->GetMaxSizeMB()) : m_settings.maximumMB;
}

CUploadFiles::~CUploadFiles() = default;

// The instrument names the file; whatever it sends, the name stays inside the upload's folder.
wxString CUploadFiles::GetUploadFileName(int partition, const CFile& file) const
{
    const wxString base = Util::LocalFileName(file.GetName());
    const wxString extension = Util::ModelPartition(m_partitions.Get(partition)).GetKinds().GetExtensionForFile(file);
    return extension.empty() ? base : base + wxS(".") + extension;
}

bool CUploadFiles::CacheServes(const CPartition* live) const
{
    // Files are looked up by name and CRC, so a partition with duplicate names or without valid
    // checksums could match the wrong file. live may be null for an unknown partition and is
    // tested before it is used.
    return m_settings.enabled && m_cache && live && live->HasUniqueNames() &&
           live->GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID);
}

void CUploadFiles::TakeIntoCache(const CLocalFilePtr& file, const CPartition* live)
{
    if (CacheServes(live))
        m_cache->Add(file);
}

void CUploadFiles::CancelCopy()
{
    if (m_cache)
        m_cache->CancelCopy();
}

// Clearing m_copy also clears its steps pointer, so a finish call that arrives later returns at
// its first test.
void CUploadFiles::EndCacheCopy() { m_copy = SCacheCopy(); }

// A file the cache holds under the same name and CRC is copied from disk rather than read
// over the cable.
bool CUploadFiles::StartCacheCopy(Queue::CUploadTempFile& upload, IUploadSteps& steps)
{
    const SFileLocation where = upload.GetLocation();
    const CPartition* live = m_partitions.Get(where.partition);
    CFile* file = nullptr;
    if (!CacheServes(live) || live->FindFileByLocation(where, file) != CPartition::PARTITION_DONE)
        return false;
    const SCacheKey key{GetUploadFileName(where.partition, *file), file->GetCRC()};
    bool cached = false;
    if (m_cache->IsCached(key, &cached) != CACHE_OK || !cached)
        return false;
    steps.GetListener().OnOperationStarted(where.partition, OPERATION_UPLOAD_CACHED,
                                           wxS("Found ") + file->GetName() + wxS(" in cache..."));
    // OnCacheCopyFinished accepts only an entry waiting in this state, so the state must be set
    // before CopyAsync starts.
    steps.Await(Queue::STATE_CACHE_COPY);
    m_replies.OnUploadProgress(0, kUnknownRate);
    // The upload may no longer exist here, so only its address is compared. Returning true keeps
    // the caller from treating this as a cache miss.
    if (steps.GetCurrent() != &upload)
        return true;  // the listener ended the session meanwhile
    // The job is filled in completely before CopyAsync, because the finish callback reads all its
    // data from m_copy.
    m_copy.file = upload.GetLocalFile();
    m_copy.bank = where.bank;
    m_copy.location = where.location;
    m_copy.entry = &upload;
    // The record is copied because file points to one found through the live partition, which may
    // change while the copy runs.
    m_copy.record = std::make_unique<CFile>(*file);
    m_copy.steps = &steps;
    if (m_cache->CopyAsync(key, upload.GetLocalFile(), this) == CACHE_OK)
        return true;
    // The copy did not start: the raw entry and steps pointers are dropped so that nothing refers
    // to them after this call.
    m_copy = SCacheCopy();
    return false;
}

void CUploadFiles::OnCacheCopyFinished(bool success)
{
    if (!m_copy.steps)
        return;
    Queue::CEntry* entry = m_copy.steps->Awaiting(Queue::STATE_CACHE_COPY);
    // Another upload could be waiting in the same state, so the entry must also be the one this
    // copy was started for. Only past this test may m_copy.entry be used.
    if (!entry || entry != m_copy.entry)
        return;
    // A local value, because the replies below may lead to EndCacheCopy, which empties m_copy.
    const SFileLocation where{entry->GetPartition(), m_copy.bank, m_copy.location};
    const wxString cancelled = wxS("File cache copy cancelled!");
    // Progress stands at 0 at the start, 50 once the copy has ended and 100 after the meta data is
    // rewritten. A cancel is honoured at 50 and at 100, and at 50 it takes precedence over a
    // failed copy. Each path from here sends exactly one completion.
    if (m_replies.OnUploadProgress(50, kUnknownRate) == IFileTransfer::PROGRESS_CANCEL) {
        m_replies.OnUploadCompleted(IFileTransfer::STATUS_CANCELLED, where, kUnknownRate, cancelled);
        return;
    }
    if (!success) {
        m_replies.OnUploadCompleted(IFileTransfer::STATUS_FAILED, where, kUnknownRate, wxS("File cache copy error!"));
        return;
    }
    // The cache may hold the file from another place: it takes the place it is uploaded from.
    if (Util::RewriteMetaData(m_copy.file, where.bank, where.location, 0) != 0) {
        m_replies.OnUploadCompleted(IFileTransfer::STATUS_FAILED, where, kUnknownRate,
                                    wxS("File cache meta data update error!"));
        return;
    }
    m_copy.file->CloseStream();
    if (m_replies.OnUploadProgress(100, kUnknownRate) == IFileTransfer::PROGRESS_CANCEL) {
        m_replies.OnUploadCompleted(IFileTransfer::STATUS_CANCELLED, where, kUnknownRate, cancelled);
        return;
    }
    // The entry needs its file record before the completion is reported, since FinishUploadFile
    // takes the final name from it.
    m_copy.entry->SetFile(std::make_unique<CFile>(*m_copy.record));
    m_replies.OnUploadCompleted(IFileTransfer::STATUS_DONE, where, kUnknownRate, wxS("File found in cache!"));
}

bool CUploadFiles::FinishUploadFile(Queue::CUploadBase& entry, wxString& finalPath)
{
    // The cast is unchecked: the entry must be a CUploadTempFile, and its file record must already
    // be set because it is dereferenced below.
    auto& upload = static_cast<Queue::CUploadTempFile&>(entry);
    const CLocalFilePtr temporary = upload.GetLocalFile();
    const int partition = entry.GetPartition();
    const CPartition* live = m_partitions.Get(partition);
    const wxString folder = wxFileName(temporary->GetFullPath()).GetPath();
    // The final path lies in the temporary file's own folder, so the rename stays within one
    // directory.
    finalPath = wxFileName(folder, GetUploadFileName(partition, *entry.GetFile())).GetFullPath();
    // A file found at the name is replaced only when it was there before this command: two
    // files of one command whose names clean to the same text both stay.
    std::set<wxString>& taken = upload.GetTakenPaths();
    // If two files of one command both clean to "Grand.x", the first puts that path into taken and
    // the second gets a unique one. A "Grand.x" left from earlier is overwritten, unless the
    // partition allows duplicate names; then any existing file is kept.
    if (((live && !live->HasUniqueNames()) || taken.count(finalPath) != 0) && FileSystem::FileExists(finalPath))
        finalPath = Util::UniqueLocalPath(finalPath);
    temporary->Reset();
    if (!wxRenameFile(temporary->GetFullPath(), finalPath, true))
        return false;
    // Entered only after the rename succeeded, so a failed upload does not claim the name.
    taken.insert(finalPath);
    if (CacheServes(live))
        m_cache->Add(CLocalFile::Create(finalPath));
    return true;
}

} // namespace Orsk::FileManager
