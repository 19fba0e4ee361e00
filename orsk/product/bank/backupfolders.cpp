/*
 * Builds paths inside an unpacked backup and renames folders there.
 */
#include "orsk/product/bank/backupfolders.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::Product {

wxString InBackupFolder(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparator() + name;
}

bool RenameBackupFolder(const wxString& path, const wxString& oldName, const wxString& newName)
{
    const wxString from = InBackupFolder(path, oldName);
    // A missing source counts as success, so callers can request a rename without first checking
    // the backup's layout.
    if (!FileSystem::DirExists(from)) {
        return true;
    }
    return FileSystem::MoveFile(from, InBackupFolder(path, newName));
}

} // namespace Orsk::Product
