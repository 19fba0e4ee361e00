/*
 * Writes and reads the meta document at the top of an unpacked backup, and builds the path of a
 * file within it. ReadBackupMetaData decides whether a backup is accepted, while
 * BackedUpPartitions loads the document afresh and gives no reason for an empty list. Nothing is
 * kept between calls: each works from the folder it is given.
 */
#include "orsk/filemanager/feature/backup/backuparchive.h"

#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocol/filetransfer/bankinfo.h"

namespace Orsk::FileManager::Feature {

namespace {

wxString Component(const wxString& name)
{
    return Protocol::FileTransfer::SBankInfo::ToPathComponent(name);
}

} // namespace

bool WriteBackupMetaData(const wxString& folder, const SBackupOrigin& origin)
{
    CBackupMetaData document = CBackupMetaData::CreateNew(CBackupMetaData::PathIn(folder));
    document.Set(CBackupMetaData::BACKUP_FORMAT_VERSION, CBackupMetaData::kBackupFormatVersion);
    document.Set(CBackupMetaData::PRODUCT_ID, origin.productId);
    document.Set(CBackupMetaData::PRODUCT_VERSION, origin.productVersion);
    document.Set(CBackupMetaData::PRODUCT_BUILD, origin.productBuild);
    document.Set(CBackupMetaData::PRODUCT_CONTENT_VERSION, origin.contentVersion);
    document.Set(CBackupMetaData::MANAGER_VERSION, origin.managerVersion);
    document.Set(CBackupMetaData::MANAGER_BUILD, origin.managerBuild);
    document.SetPartitions(origin.partitions);
    return document.Save();
}

std::vector<wxString> BackedUpPartitions(const wxString& folder)
{
    // A missing document, a failed load and a document that lists no partitions look alike to the
    // caller. The format version is not checked here, only in ReadBackupMetaData.
    CBackupMetaData document(CBackupMetaData::PathIn(folder));
    if (!FileSystem::FileExists(document.GetPath()) || !document.Load())
        return {};
    return document.GetPartitions();
}

EBackupMetaResult ReadBackupMetaData(const wxString& folder, int* contentVersion, int* productId, wxString* reason)
{
    *contentVersion = 0;
    if (productId)
        *productId = -1;
    const wxString path = CBackupMetaData::PathIn(folder);
    // A folder of that name does not count as an absent document: it goes on to Load instead of
    // being accepted as an older backup.
    if (!FileSystem::FileExists(path) && !FileSystem::DirExists(path))
        return BACKUP_META_OK;
    CBackupMetaData document(path);
    if (!document.Load()) {
        if (reason)
            *reason = document.GetError();
        return BACKUP_META_UNREADABLE;
    }
    const int format = document.Get(CBackupMetaData::BACKUP_FORMAT_VERSION);
    // The match is exact, so lower and higher versions are both refused. It comes before the
    // outputs are filled: a refused backup leaves content version 0 and product -1.
    if (format != CBackupMetaData::kBackupFormatVersion) {
        if (reason)
            *reason = wxString::Format("The backup format version %d is not supported.", format);
        return BACKUP_META_FORMAT_NOT_SUPPORTED;
    }
    *contentVersion = document.Get(CBackupMetaData::PRODUCT_CONTENT_VERSION);
    if (productId)
        *productId = document.Get(CBackupMetaData::PRODUCT_ID);
    return BACKUP_META_OK;
}

wxString GetBackupFilePath(const wxString& folder, const wxString& partition, const wxString& bank,
                           const wxString& name, const wxString& extension, bool duplicateNames)
{
    const wxChar separator = wxFileName::GetPathSeparator();
    const wxString fileName =
        Component(name.empty() ? wxString("Unnamed") : name) + "." + Component(extension);
    const wxString path =
        folder + separator + Component(partition) + separator + Component(bank) + separator + fileName;
    // Equal names in different banks do not collide, as the full path is compared. Without
    // duplicateNames the path is returned even where a file already lies.
    return duplicateNames ? Util::UniqueLocalPath(path) : path;
}

} // namespace Orsk::FileManager::Feature
