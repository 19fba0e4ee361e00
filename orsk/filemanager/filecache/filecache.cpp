#include "orsk/filemanager/filecache/filecache.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filemanager/filecache/cachefoldermove.h"
#include "orsk/filemanager/filecache/copyasync.h"
#include "orsk/filemanager/filecache/filecacheindex.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/icachecopy.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/result.h"
#include "orsk/filesystem/filecollection.h"
#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileManager {

namespace {

constexpr double kBytesPerMB = 1048576.0;
const wxChar* const kIndexName = wxS("cache_db.xml");
const wxChar* const kDataName = wxS("Data");

wxString Join(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparator() + name;
}

// A folder named without trailing separators, so that names compare as paths do.
wxString TrimSeparators(wxString folder)
{
    while (folder.length() > 1 && folder.EndsWith(wxFileName::GetPathSeparator()))
        folder.RemoveLast();
    return folder;
}

// An empty name means the default folder. Whether the folder in *resolved exists or could be
// created.
bool ResolveFolder(const wxString& asked, wxString* resolved)
{
    *resolved = TrimSeparators(asked.empty() ? CFileCache::GetDefaultFolder() : asked);
    return FileSystem::MakeDir(*resolved);
}

// The folders of the data folder that keep files apart by their places (CacheFolderName).
wxArrayString CacheFolders(const wxString& dataFolder)
{
    wxArrayString folders;
    wxDir dir(dataFolder);
    wxString name;
    if (!dir.IsOpened())
        return folders;
    for (bool found = dir.GetFirst(&name, wxString(), wxDIR_DIRS); found; found = dir.GetNext(&name))
        if (IsCacheFolderName(name))
            folders.Add(name);
    return folders;
}

// The files a data folder holds for the cache, with their cache names: not hidden (work in
// progress is), no system files; directly in the data folder or in its cache folders.
template <typename F>
void ForEachDataFile(const wxString& dataFolder, F&& visit)
{
    const auto visitIn = [&](const wxString& folder) {
        FileSystem::CFileCollection files;
        files.Add(folder.empty() ? dataFolder : Join(dataFolder, folder), FileSystem::CFileCollection::AddMode_Folder);
        for (FileSystem::CFile& file : files)
            visit(file, CacheNameIn(folder, file.GetFullName()));
    };
    visitIn(wxString());
    for (const wxString& folder : CacheFolders(dataFolder))
        visitIn(folder);
}

// The folders that do not exist yet down to this one, deepest first.
wxArrayString MissingFolders(const wxString& folder)
{
    wxArrayString missingFolders;
    for (wxFileName missing = wxFileName::DirName(folder);
         missing.GetDirCount() > 0 && !FileSystem::DirExists(missing.GetFullPath()); missing.RemoveLastDir())
        missingFolders.Add(TrimSeparators(missing.GetFullPath()));
    return missingFolders;
}

// Reads the whole file as its format checks it.
ECacheResult VerifyFile(const CLocalFilePtr& file)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    file->GetStream(&status, false);
    file->CloseStream();
    if (status == FileStream::FS_SUCCESS)
        return CACHE_OK;
    return status == FileStream::FS_CHECKSUM_ERROR ? CACHE_CHECKSUM_ERROR : CACHE_VERIFY_FAILED;
}

bool SameCRC(int32_t a, int32_t b)
{
    return a != FileStream::CMetaData::kUnknown && a == b;
}

} // namespace

CFileCache::CFileCache(const wxString& folder, uint32_t maxSizeMB)
    : m_maxSizeMB(std::clamp(maxSizeMB, kMinSizeMB, kMaxSizeMB))
{
    // The program must start with a cache even when its folder is on a drive that is gone;
    // the setting itself is left alone, so the folder is used again once it is back.
    if (!ResolveFolder(folder, &m_folder) && m_folder != GetDefaultFolder()) {
        m_unusableFolder = m_folder;
        ResolveFolder(wxString(), &m_folder);
    }
    m_dataFolder = Join(m_folder, kDataName);
    FileSystem::MakeDir(m_dataFolder);
    Reload();
}

CFileCache::~CFileCache()
{
    CancelCopy();
    CLock lock(m_mutex);
    if (m_index->IsDirty())
        m_index->Save();
}

wxString CFileCache::GetDefaultFolder()
{
    return Join(FileSystem::GetUserLocalDataDir(), wxS("Cache"));
}

wxString CFileCache::DataPath(const wxString& name) const
{
    wxString relative = name;
    relative.Replace(wxS("/"), wxString(wxFileName::GetPathSeparator()));
    return Join(m_dataFolder, relative);
}

wxString CFileCache::CacheNameOf(const CLocalFilePtr& file) const
{
    wxString folder;
    FileSystem::SplitPath(file->GetFullPath(), &folder, nullptr, nullptr);
    if (folder == m_dataFolder)
        return file->GetFullName();
    wxString parent;
    wxString last;
    FileSystem::SplitPath(folder, &parent, &last, nullptr);
    if (parent == m_dataFolder && IsCacheFolderName(last))
        return CacheNameIn(last, file->GetFullName());
    return wxString();
}

void CFileCache::Reload()
{
    m_index = std::make_unique<CFileCacheIndex>(Join(m_folder, kIndexName));
    m_index->Load();
    m_lastLookup = CLocalFilePtr();
    MeasureData(true);
}

void CFileCache::MeasureData(bool enterNewFiles)
{
    m_sizes.Clear();
    ForEachDataFile(m_dataFolder, [&](const FileSystem::CFile& file, const wxString& name) {
        m_sizes.Set(name, std::max<int64_t>(file.GetSize(), 0));
        if (enterNewFiles && IsCacheExtension(file.GetExt()) && IsSafeCacheName(name) &&
            !m_index->Contains(name))
            m_index->Touch(name);
    });
}

void CFileCache::Forget(const wxString& name)
{
    m_sizes.Forget(name);
    if (m_lastLookup->GetFullPath() == DataPath(name))
        m_lastLookup = CLocalFilePtr();
}

CLocalFilePtr CFileCache::Lookup(const wxString& name)
{
    if (m_lastLookup->GetFullPath() != DataPath(name))
        m_lastLookup = CLocalFile::Create(DataPath(name));
    return m_lastLookup;
}

bool CFileCache::IsCachedLocked(const SCacheKey& key, CLocalFilePtr* found)
{
    if (!IsSafeCacheName(key.name))
        return false;
    CLocalFilePtr file = Lookup(key.name);
    if (!file->Exists())
        return false;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != FileStream::FS_SUCCESS || !SameCRC(key.crc, meta->GetCRC()))
        return false;
    if (found)
        *found = file;
    return true;
}

ECacheResult CFileCache::Add(const CLocalFilePtr& file, const wxString& folder)
{
    CLock lock(m_mutex);
    const wxString name = CacheNameIn(folder, file->GetFullName());
    if (!IsCacheExtension(file->GetExt()) || (!folder.empty() && !IsCacheFolderName(folder)) ||
        !IsSafeCacheName(name) || !file->Exists())
        return CACHE_NOT_CACHED;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != FileStream::FS_SUCCESS)
        return CACHE_NOT_CACHED;
    const SCacheKey key{name, meta->GetCRC()};
    if (!FileSystem::MakeDir(m_dataFolder))
        return CACHE_FOLDER_UNUSABLE;
    if (!folder.empty() && !FileSystem::MakeDir(Join(m_dataFolder, folder)))
        return CACHE_COPY_FAILED;

    if (!IsCachedLocked(key, nullptr)) {
        const ECacheResult verified = VerifyFile(file);
        if (verified != CACHE_OK)
            return verified;
        // The handle on the old copy would keep its metadata.
        m_lastLookup = CLocalFilePtr();
        const wxString target = DataPath(name);
        // Not synced: a copy cut short by a crash fails its verification before any use.
        if (!FileSystem::CopyFile(file->GetFullPath(), target, {}, false))
            return CACHE_COPY_FAILED;
        Forget(name);
        m_sizes.Set(name, std::max<int64_t>(FileSystem::CFile(target).GetSize(), 0));
        m_index->Touch(name);
        TrimLocked();
    } else {
        m_index->Touch(name);
    }
    m_lastLookup = CLocalFilePtr();
    return CACHE_OK;
}

ECacheResult CFileCache::IsCached(const SCacheKey& key, bool* cached)
{
    CLock lock(m_mutex);
    *cached = false;
    if (!FileSystem::MakeDir(m_dataFolder))
        return CACHE_FOLDER_UNUSABLE;
    *cached = IsCachedLocked(key, nullptr);
    return CACHE_OK;
}

std::unique_ptr<CCopyAsync> CFileCache::CreateCopy()
{
    return std::make_unique<CCopyAsync>(this);
}

ECacheResult CFileCache::CopyAsync(const SCacheKey& key, const CLocalFilePtr& target, ICacheCopy* listener)
{
    CLock lock(m_mutex);
    if (m_copy)
        return CACHE_COPY_FAILED;
    CLocalFilePtr cached;
    if (!IsCachedLocked(key, &cached))
        return CACHE_NOT_CACHED;
    const ECacheResult verified = VerifyFile(cached);
    if (verified != CACHE_OK) {
        RemoveCachedLocked(key.name, cached);
        return verified;
    }
    // The lookup may have used metadata read before the file was replaced by other means;
    // verifying has just read the file as it is now.
    if (!SameCRC(key.crc, cached->GetMetaData()->GetCRC()))
        return CACHE_NOT_CACHED;
    std::unique_ptr<CCopyAsync> copy = CreateCopy();
    // A worker that does not start would never report: the caller learns it here and
    // uploads the file from the instrument instead.
    if (copy->Start(cached->GetFullPath(), target->GetFullPath()) != Thread::CThreadHandler::START_OK)
        return CACHE_COPY_FAILED;
    m_copy = std::move(copy);
    m_copyName = key.name;
    m_copyListener = listener;
    return CACHE_OK;
}

std::unique_ptr<CCopyAsync> CFileCache::TakeCopy()
{
    CLock lock(m_mutex);
    Stop();
    m_copyListener = nullptr;
    m_copyName.clear();
    return std::move(m_copy);
}

void CFileCache::CancelCopy()
{
    std::unique_ptr<CCopyAsync> copy = TakeCopy();
    if (copy)
        copy->GetPool().StopAll();
    // Deleting the copy joins its worker, which sees the stop between two blocks.
    copy.reset();
}

bool CFileCache::IsCopying() const
{
    CLock lock(m_mutex);
    return m_copy != nullptr;
}

void CFileCache::OnCopyDone(int result, CCopyAsync* copy)
{
    CLock lock(m_mutex);
    if (copy != m_copy.get())
        return;
    if (result == 0)
        m_index->Touch(m_copyName);
    // The copy object is still inside its own report; it is deleted from the timer.
    StartOnce(1);
}

void CFileCache::Notify()
{
    ICacheCopy* listener = nullptr;
    bool success = false;
    {
        CLock lock(m_mutex);
        if (!m_copy)
            return;
        success = m_copy->Succeeded();
        listener = m_copyListener;
    }
    // The listener may start the next copy at once.
    TakeCopy().reset();
    if (listener)
        listener->OnCacheCopyFinished(success);
}

uint32_t CFileCache::GetSizeMB()
{
    CLock lock(m_mutex);
    MeasureData(false);
    return m_sizes.GetTotalMB();
}

uint32_t CFileCache::GetMaxSizeMB() const
{
    CLock lock(m_mutex);
    return m_maxSizeMB;
}

wxString CFileCache::GetFolder() const
{
    CLock lock(m_mutex);
    return m_folder;
}

wxString CFileCache::GetDataFolder() const
{
    CLock lock(m_mutex);
    return m_dataFolder;
}

wxString CFileCache::GetUnusableFolder() const
{
    CLock lock(m_mutex);
    return m_unusableFolder;
}

int64_t CFileCache::GetEntryTime(const wxString& name) const
{
    CLock lock(m_mutex);
    return m_index->GetTime(name);
}

size_t CFileCache::GetEntryCount() const
{
    CLock lock(m_mutex);
    return m_index->GetCount();
}

ECacheResult CFileCache::SetMaxSizeMB(uint32_t maxSizeMB)
{
    CLock lock(m_mutex);
    if (maxSizeMB < kMinSizeMB || maxSizeMB > kMaxSizeMB)
        return CACHE_REFUSED;
    m_maxSizeMB = maxSizeMB;
    TrimLocked();
    return CACHE_OK;
}

void CFileCache::SetTrimAllowed(bool allowed)
{
    CLock lock(m_mutex);
    m_trimAllowed = allowed;
    if (m_trimAllowed && m_clearPending)
        ClearLocked();
    TrimLocked();
}

bool CFileCache::IsTrimAllowed() const
{
    CLock lock(m_mutex);
    return m_trimAllowed;
}

void CFileCache::Trim()
{
    CLock lock(m_mutex);
    TrimLocked();
}

std::set<wxString> CFileCache::KeptLocked() const
{
    std::set<wxString> kept = m_needed ? m_needed() : std::set<wxString>();
    // The file a running copy reads stays.
    if (m_copy)
        kept.insert(m_copyName);
    return kept;
}

void CFileCache::EvictOldest(const std::set<wxString>& kept, double* excess)
{
    const wxString name = m_index->GetOldest(kept);
    const wxString path = DataPath(name);
    const int64_t size = FileSystem::CFile(path).GetSize();
    if (size < 0) {
        m_index->RemoveEntry(name);
        Forget(name);
        return;
    }
    if (RemoveCachedLocked(name, CLocalFile::Create(path)) == CACHE_OK && excess)
        *excess -= static_cast<double>(size) / kBytesPerMB;
}

void CFileCache::TrimLocked()
{
    if (!m_trimAllowed)
        return;
    const int64_t sizeMB = m_sizes.GetTotalMB();
    if (sizeMB < m_maxSizeMB)
        return;
    double excess = static_cast<double>(sizeMB - m_maxSizeMB);
    const std::set<wxString> kept = KeptLocked();
    wxString previous;
    while (excess > 0) {
        const wxString oldest = m_index->GetOldest(kept);
        if (oldest.empty() || oldest == previous)
            break;
        previous = oldest;
        EvictOldest(kept, &excess);
    }
}

ECacheResult CFileCache::Clear()
{
    CLock lock(m_mutex);
    if (!m_trimAllowed) {
        m_clearPending = true;
        return CACHE_REFUSED;
    }
    ClearLocked();
    return CACHE_OK;
}

void CFileCache::ClearLocked()
{
    m_clearPending = false;
    const std::set<wxString> kept = KeptLocked();
    wxString previous;
    for (;;) {
        const wxString oldest = m_index->GetOldest(kept);
        if (oldest.empty() || oldest == previous)
            break;
        previous = oldest;
        EvictOldest(kept, nullptr);
    }
}

void CFileCache::SetNeededFiles(NeededFiles needed)
{
    CLock lock(m_mutex);
    m_needed = std::move(needed);
}

ECacheResult CFileCache::Rescan()
{
    CLock lock(m_mutex);
    m_index->Clear();
    ForEachDataFile(m_dataFolder, [&](const FileSystem::CFile&, const wxString& name) {
        if (IsSafeCacheName(name))
            m_index->Touch(name);
    });
    MeasureData(false);
    TrimLocked();
    m_index->Save();
    return CACHE_OK;
}

ECacheResult CFileCache::RemoveCached(const CLocalFilePtr& file)
{
    CLock lock(m_mutex);
    const wxString name = CacheNameOf(file);
    if (!IsSafeCacheName(name))
        return CACHE_REFUSED;
    return RemoveCachedLocked(name, file);
}

ECacheResult CFileCache::RemoveCachedLocked(const wxString& name, const CLocalFilePtr& file)
{
    m_index->RemoveEntry(name);
    if (!IsCacheExtension(file->GetExt()))
        return CACHE_REFUSED;
    if (!file->Exists()) {
        Forget(name);
        return CACHE_NOT_CACHED;
    }
    if (!file->Remove())
        return CACHE_DELETE_FAILED;
    Forget(name);
    // A folder that kept a file apart goes with its last file.
    if (name.Find('/') != wxNOT_FOUND)
        FileSystem::RemoveDir(DataPath(name.BeforeFirst('/')));
    return CACHE_OK;
}

// The move copies first and changes nothing of the old folder until every copy is in place,
// so that a failure part-way leaves the cache where it was and the new folder as it was found:
// the copies and the folders made for the move are removed again, and a file of the same
// name the new folder held gets its place back.
ECacheResult CFileCache::SetFolder(const wxString& folder)
{
    CLock lock(m_mutex);
    if (TrimSeparators(folder) == m_folder) {
        m_unusableFolder.clear();
        return CACHE_OK;
    }
    // A transfer to the instrument reads the cached files it was given by their paths in the
    // old folder, which the move would delete under it.
    if (!m_trimAllowed)
        return CACHE_REFUSED;
    const wxArrayString madeFolders = MissingFolders(folder.empty() ? GetDefaultFolder() : folder);
    wxString resolved;
    const bool usable = ResolveFolder(folder, &resolved);
    CCacheFolderMove move(Join(resolved, kDataName), madeFolders, usable);
    if (!usable || resolved == m_folder || !move.MakeDataFolder()) {
        move.Undo();
        return CACHE_FOLDER_UNUSABLE;
    }
    m_index->Save();
    wxArrayString moved;
    ForEachDataFile(m_dataFolder, [&](const FileSystem::CFile& file, const wxString& name) {
        if (IsCacheExtension(file.GetExt()))
            moved.Add(name);
    });
    if (!CopyInto(move, moved, resolved)) {
        move.Undo();
        return CACHE_COPY_FAILED;
    }
    move.DropSetAside();
    RemoveOldFolder(moved);
    m_folder = resolved;
    m_dataFolder = move.GetDataFolder();
    m_unusableFolder.clear();
    Reload();
    return CACHE_OK;
}

// The data files, then the index. The index goes last: a copy replaces the target whole or
// not at all, so an index the new folder already had survives every failure before.
bool CFileCache::CopyInto(CCacheFolderMove& move, const wxArrayString& names, const wxString& folder) const
{
    for (const wxString& name : names)
        if (!move.CopyIn(DataPath(name), name))
            return false;
    return FileSystem::CopyFile(m_index->GetPath(), Join(folder, kIndexName));
}

// Every file is in the new folder now: the cache lives there, whatever of the old folder
// cannot be removed.
void CFileCache::RemoveOldFolder(const wxArrayString& names) const
{
    for (const wxString& name : names)
        FileSystem::RemoveFile(DataPath(name));
    for (const wxString& folder : CacheFolders(m_dataFolder))
        FileSystem::RemoveDir(Join(m_dataFolder, folder));
    FileSystem::RemoveFile(m_index->GetPath());
    FileSystem::RemoveDir(m_dataFolder);
    FileSystem::RemoveDir(m_folder);
}

} // namespace Orsk::FileManager
