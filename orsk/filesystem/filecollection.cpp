/*
 * Turns paths into CFile objects in the order given, then drops system files by name.
 */
#include "orsk/filesystem/filecollection.h"

#include <algorithm>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileSystem {

void CFileCollection::Add(const wxString& path, EAddMode mode)
{
    AddFiles(GatherFiles(path, mode == AddMode_Folder));
}

void CFileCollection::AddFiles(const wxArrayString& paths)
{
    for (const wxString& path : paths)
        AddFile(path);
    // Sweeps the whole collection, so system files put in earlier through AddFile alone go too.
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
