/*
 * Collects file paths from a folder or a single path, and recognises system files by name.
 */
#include <wx/dir.h>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileSystem {

wxArrayString GatherFiles(const wxString& path, bool folderOnly)
{
    wxArrayString paths;
    if (DirExists(path)) {
        // Without wxDIR_DIRS the walk does not descend into subfolders.
        const int depth = folderOnly ? 0 : wxDIR_DIRS;
        wxDir::GetAllFiles(path, &paths, wxEmptyString, wxDIR_FILES | depth | wxDIR_NO_FOLLOW);
        paths.Sort();
    } else if (!folderOnly) {
        paths.Add(path);
    }
    return paths;
}

bool IsSystemFile(const wxString& fullName)
{
    // Only the "._" prefix is matched by case; "THUMBS.DB" counts too.
    return fullName.StartsWith("._") || fullName.CmpNoCase("desktop.ini") == 0
           || fullName.CmpNoCase("Thumbs.db") == 0 || fullName.CmpNoCase(".DS_Store") == 0;
}

} // namespace Orsk::FileSystem
