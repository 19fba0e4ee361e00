#include "orsk/filesystem/filecollection.h"

#include <algorithm>
#include <wx/dir.h>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileSystem {

namespace {

bool IsSystemFile(const wxString& fullName)
{
    return fullName.StartsWith("._") || fullName.CmpNoCase("desktop.ini") == 0
           || fullName.CmpNoCase("Thumbs.db") == 0 || fullName.CmpNoCase(".DS_Store") == 0;
}

} // namespace

void CFileCollection::Add(const wxString& path, EAddMode mode)
{
    wxArrayString paths;
    if (mode == AddMode_Folder || DirExists(path)) {
        // Links are not followed into folders, so a link loop cannot make the walk endless.
        const int depth = mode == AddMode_Folder ? 0 : wxDIR_DIRS;
        if (DirExists(path))
            wxDir::GetAllFiles(path, &paths, wxEmptyString, wxDIR_FILES | depth | wxDIR_NO_FOLLOW);
        paths.Sort();
    } else {
        paths.Add(path);
    }
    AddFiles(paths);
}

void CFileCollection::AddFiles(const wxArrayString& paths)
{
    for (const wxString& path : paths)
        AddFile(path);
    RemoveSystemFiles();
}

void CFileCollection::AddFile(const wxString& path)
{
    m_files.push_back(std::make_unique<CFile>(path));
}

void CFileCollection::RemoveSystemFiles()
{
    std::erase_if(m_files, [](const std::unique_ptr<CFile>& file) { return IsSystemFile(file->GetFullName()); });
}

} // namespace Orsk::FileSystem
