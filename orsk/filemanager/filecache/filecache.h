#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "orsk/filemanager/filecache/cachesizes.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/icopyasync.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/scachekey.h"

namespace Orsk::FileManager {

class CCacheFolderMove;
class CCopyAsync;
class CFileCacheIndex;
class ICacheCopy;

// A size-limited local copy of the piano and sample files ("upno", "usmp", "usmp3",
// "usmp4") that pass through the program, so that an upload of a file the cache holds (same
// name and CRC) is copied from disk instead of read over USB. The files lie in the folder's
// "Data" sub-folder under their own names (files of one name from different places each in
// a folder of its place there); "cache_db.xml" in the folder records when each
// was last stored or used. When the files grow beyond the maximum, those used longest ago
// are deleted first.
//
// Every operation takes the cache's lock, so the sound library's worker may add files while
// the GUI thread uses the cache. The copy out of the cache and its report belong to the GUI
// thread. Results are ECacheResult values; nothing throws and nothing is shown.
class CFileCache : public ICopyAsync, public wxTimer {
public:
    static constexpr uint32_t kMinSizeMB = 1024;
    static constexpr uint32_t kMaxSizeMB = 102400;

    // An empty folder, or one that cannot be created, means the default folder (the one that
    // could not be created is kept, see GetUnusableFolder). The maximum is clamped to
    // kMinSizeMB..kMaxSizeMB.
    CFileCache(const wxString& folder, uint32_t maxSizeMB);
    // Stops a running copy (its listener is not told) and saves the index when it changed.
    ~CFileCache() override;

    CFileCache(const CFileCache&) = delete;
    CFileCache& operator=(const CFileCache&) = delete;

    // The per-user local data folder followed by "Cache".
    static wxString GetDefaultFolder();

    // Stores a copy of a local file, or refreshes the time of an identical copy (same name
    // and CRC); then trims. With a folder (CacheFolderName) the copy goes into that folder of
    // the data folder, apart from files of the same name from other places; its cache name
    // is then "folder/name". CACHE_NOT_CACHED for a file of another kind, a missing or
    // unreadable file or a name unsafe in the data folder; CACHE_VERIFY_FAILED or
    // CACHE_CHECKSUM_ERROR for a file that fails its verification; CACHE_FOLDER_UNUSABLE;
    // CACHE_COPY_FAILED. A changed file replaces the cached copy in one step.
    ECacheResult Add(const CLocalFilePtr& file, const wxString& folder = wxString());
    // Whether the cache holds the key's file with the key's CRC (in *cached); CACHE_OK or
    // CACHE_FOLDER_UNUSABLE.
    ECacheResult IsCached(const SCacheKey& key, bool* cached);
    // GUI thread. Starts copying the key's cached file onto the target's path on a worker;
    // CACHE_OK means the listener will be told, on the GUI thread, when it has ended (unless
    // CancelCopy comes first). CACHE_NOT_CACHED: no such file with that CRC;
    // CACHE_VERIFY_FAILED or CACHE_CHECKSUM_ERROR: the cached file was bad and has been
    // deleted; CACHE_COPY_FAILED: a copy already runs, or the worker could not be started.
    // On any result but CACHE_OK the listener is never called.
    ECacheResult CopyAsync(const SCacheKey& key, const CLocalFilePtr& target, ICacheCopy* listener);
    // GUI thread. Stops a running copy and waits for its worker; its listener is not told and
    // the target stays as it was unless the copy had already completed.
    void CancelCopy();
    bool IsCopying() const;

    // The files in the data folder, in whole megabytes (2^20 bytes), measured afresh.
    uint32_t GetSizeMB();
    uint32_t GetMaxSizeMB() const;
    wxString GetFolder() const;
    wxString GetDataFolder() const;
    // The folder the cache was built for when it could not be created and the default
    // folder stands in for it, so that the user can be told; empty otherwise, and again
    // once SetFolder has moved the cache.
    wxString GetUnusableFolder() const;
    // CACHE_REFUSED outside kMinSizeMB..kMaxSizeMB (nothing changes); else stores and trims.
    ECacheResult SetMaxSizeMB(uint32_t maxSizeMB);
    // Moves the cache with its files to another folder (empty: the default folder), all or
    // nothing: CACHE_OK (also for the current folder) once every file and the index are in the
    // new folder; CACHE_FOLDER_UNUSABLE for a folder that cannot be created, CACHE_COPY_FAILED
    // when a copy fails, CACHE_REFUSED while a transfer runs, and then the cache stays in its
    // old folder with every file and the new folder is left as it was. Files of other kinds,
    // and files the old folder does not let go of once the cache has moved, stay in the old
    // data folder.
    ECacheResult SetFolder(const wxString& folder);
    // While a transfer runs no cached file is deleted: trimming and clearing wait, and the
    // cache does not move. A clear asked for meanwhile is done once it is allowed again.
    void SetTrimAllowed(bool allowed);
    bool IsTrimAllowed() const;
    // Enters every file of the data folder with the current time, trims and saves the index.
    ECacheResult Rescan();
    // Deletes every indexed file the transfers do not need. While trimming is not allowed
    // nothing is deleted yet: CACHE_REFUSED, and the clear is done once it is allowed.
    ECacheResult Clear();
    // Deletes the files used longest ago, except those the transfers need, until the cache
    // fits its maximum again.
    void Trim();
    // The cache names of the files that transfers queued for the instrument still need; no
    // trim or clear deletes them. Called with the cache's lock held, on the thread that
    // trims: it must not call the cache. An empty function needs nothing.
    using NeededFiles = std::function<std::set<wxString>()>;
    void SetNeededFiles(NeededFiles needed);
    // Drops the entry of a file in the data folder and deletes the file: CACHE_OK,
    // CACHE_NOT_CACHED (no such file), CACHE_REFUSED (not a cache file, or not in the data
    // folder: nothing is deleted), CACHE_DELETE_FAILED.
    ECacheResult RemoveCached(const CLocalFilePtr& file);

    // The index's time of a cached file (seconds since 1970), -1 when not indexed.
    int64_t GetEntryTime(const wxString& name) const;
    size_t GetEntryCount() const;

    // GUI thread: the copy worker has ended; the listener is told from the timer.
    void OnCopyDone(int result, CCopyAsync* copy) override;
    void Notify() override;

protected:
    // The copy object for the next CopyAsync.
    virtual std::unique_ptr<CCopyAsync> CreateCopy();

private:
    using CLock = std::lock_guard<std::mutex>;

    void Reload();
    void MeasureData(bool enterNewFiles);
    void TrimLocked();
    void ClearLocked();
    std::set<wxString> KeptLocked() const;
    void EvictOldest(const std::set<wxString>& kept, double* excess);
    ECacheResult RemoveCachedLocked(const wxString& name, const CLocalFilePtr& file);
    // The cache name of a file in the data folder or in one of its cache folders; empty for
    // any other file.
    wxString CacheNameOf(const CLocalFilePtr& file) const;
    CLocalFilePtr Lookup(const wxString& name);
    bool IsCachedLocked(const SCacheKey& key, CLocalFilePtr* file);
    wxString DataPath(const wxString& name) const;
    void Forget(const wxString& name);
    std::unique_ptr<CCopyAsync> TakeCopy();
    // The steps of a move to another folder.
    bool CopyInto(CCacheFolderMove& move, const wxArrayString& names, const wxString& folder) const;
    void RemoveOldFolder(const wxArrayString& names) const;

    mutable std::mutex m_mutex;
    wxString m_folder;
    wxString m_dataFolder;
    wxString m_unusableFolder;
    uint32_t m_maxSizeMB;
    std::unique_ptr<CFileCacheIndex> m_index;
    // The sizes of the files in the data folder, kept up to date by every store and delete,
    // so that an add into a full cache does not measure the whole folder again.
    CCacheSizes m_sizes;
    CLocalFilePtr m_lastLookup;
    ICacheCopy* m_copyListener = nullptr;
    std::unique_ptr<CCopyAsync> m_copy;
    wxString m_copyName;
    bool m_trimAllowed = true;
    bool m_clearPending = false;
    NeededFiles m_needed;
};

} // namespace Orsk::FileManager
