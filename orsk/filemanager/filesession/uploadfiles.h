#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "orsk/filemanager/filecachesettings.h"
#include "orsk/filemanager/icachecopy.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Protocol::FileTransfer {
class IFileTransfer;
}

namespace Orsk::FileManager {

namespace Queue {
class CUploadBase;
class CUploadTempFile;
}

class CFileCache;
class CLivePartitions;
class CPartition;
class IUploadSteps;

// The local side of uploads: the name an uploaded file takes on the computer, the file
// cache's part (the files it takes in, the uploads it serves by a copy from disk instead of
// a read over the cable). A cache copy ends through the same replies as a transfer.
class CUploadFiles : public ICacheCopy {
public:
    using CFile = Protocol::FileTransfer::CFile;

    // cache: null for none; settings: whether it is used at all, and the folder and maximum
    // told while there is none.
    CUploadFiles(CFileCache* cache, const SFileCacheSettings& settings, const CLivePartitions& partitions,
                 Protocol::FileTransfer::IFileTransfer& replies);
    ~CUploadFiles() override;

    CFileCache* GetCache() const { return m_cache; }
    bool IsCacheEnabled() const { return m_settings.enabled; }
    void SetCacheEnabled(bool enabled) { m_settings.enabled = enabled; }
    // The cache tells where it is, what it holds and what it keeps at most: it may have moved
    // or changed its maximum since the connection began.
    void GetCacheSettings(SFileCacheSettings& settings) const;
    // The name an uploaded instrument file takes on the computer: its name made one safe
    // path component ("Unnamed" for none), a dot and the extension the model gives its type.
    wxString GetUploadFileName(int partition, const CFile& file) const;
    // Moves the upload's temporary file to its final name; false when it could not.
    bool FinishUploadFile(Queue::CUploadBase& entry, wxString& finalPath);
    // A file that passed through a partition whose names are unique and whose checksums
    // hold goes into the cache.
    void TakeIntoCache(const CLocalFilePtr& file, const CPartition* live);

    // The upload served from the file cache, for the steps that run it; false when the
    // cache does not hold the file or cannot copy it.
    bool StartCacheCopy(Queue::CUploadTempFile& upload, IUploadSteps& steps);
    // The copy has ended through the replies: it is forgotten.
    void EndCacheCopy();
    void CancelCopy();
    // ICacheCopy
    void OnCacheCopyFinished(bool success) override;

private:
    bool CacheServes(const CPartition* live) const;

    // The upload served from the file cache while it runs.
    struct SCacheCopy {
        CLocalFilePtr file;
        int32_t bank = -1;
        int32_t location = -1;
        Queue::CUploadTempFile* entry = nullptr;
        std::unique_ptr<CFile> record;
        // The steps that wait for the copy's end.
        IUploadSteps* steps = nullptr;
    };

    CFileCache* m_cache;
    SFileCacheSettings m_settings;
    const CLivePartitions& m_partitions;
    Protocol::FileTransfer::IFileTransfer& m_replies;
    SCacheCopy m_copy;
};

} // namespace Orsk::FileManager
