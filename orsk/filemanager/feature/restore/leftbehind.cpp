/*
 * Walks the folders directly under an unpacked backup, skips those the restore fills, and gathers
 * the files of the others as sorted lines; a second function shortens such a list for a message. A
 * root that cannot be opened gives the same empty list as a backup with nothing left over.
 */
#include "orsk/filemanager/feature/restore/leftbehind.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/backup/archivefolder.h"
#include "orsk/filesystem/filecollection.h"

namespace Orsk::FileManager::Feature {

wxArrayString FilesWithoutPartition(const wxString& root, const std::vector<wxString>& restored)
{
    wxArrayString lines;
    wxDir dir(root);
    if (!dir.IsOpened())
        return lines;
    wxString folder;
    for (bool more = dir.GetFirst(&folder, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&folder)) {
        const wxString path = root + wxFileName::GetPathSeparator() + folder;
        if (std::any_of(restored.begin(), restored.end(),
                        [&](const wxString& kept) { return wxFileName(kept).SameAs(wxFileName(path)); }))
            continue;
        FileSystem::CFileCollection files;
        files.Add(path, FileSystem::CFileCollection::AddMode_Tree);
        for (const FileSystem::CFile& file : files)
            if (!CArchiveFolder::IsForeignSystemFile(file.GetFullPath()))
                lines.Add(folder + ": " + wxFileName(file.GetFullPath()).GetName());
    }
    lines.Sort();
    return lines;
}

wxString ListLines(const wxArrayString& lines)
{
    constexpr size_t kListed = 20;
    wxString text;
    // Every line starts with a line break, so the text can follow a heading directly.
    for (size_t i = 0; i < lines.size() && i < kListed; ++i)
        text += "\n" + lines[i];
    // With 23 lines, 20 are shown and "and 3 more" follows; exactly 20 get no such ending.
    if (lines.size() > kListed)
        text += wxString::Format("\nand %zu more", lines.size() - kListed);
    return text;
}

} // namespace Orsk::FileManager::Feature
