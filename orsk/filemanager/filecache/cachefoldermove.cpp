/*
 * Copies cache files into a new data folder and records each folder made, file set aside and file
 * copied. CopyIn stops at its first failure without cleaning up; the records let Undo take back
 * what was done. DropSetAside instead gives up the replaced files, after which Undo could not
 * restore them.
 */
#include "orsk/filemanager/filecache/cachefoldermove.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileManager {

CCacheFolderMove::CCacheFolderMove(const wxString& dataFolder, const wxArrayString& madeFolders, bool usable)
    : m_dataFolder(dataFolder), m_madeFolders(madeFolders)
{
    // Checked before MakeDataFolder runs, as afterwards a new folder would look like an old one.
    if (usable && !FileSystem::DirExists(m_dataFolder))
        m_madeFolders.Insert(m_dataFolder, 0);
}

bool CCacheFolderMove::MakeDataFolder() const { return FileSystem::MakeDir(m_dataFolder); }

bool CCacheFolderMove::CopyIn(const wxString& source, const wxString& name)
{
    const wxString target = Target(name);
    // A file kept apart in a folder of its place goes into that folder of the new data folder.
    const wxString folder = wxFileName(target).GetPath();
    if (!FileSystem::DirExists(folder)) {
        if (!FileSystem::MakeDir(folder))
            return false;
        // Goes in front, so that Undo removes it before the data folder around it.
        m_madeFolders.Insert(folder, 0);
    }
    if (FileSystem::FileExists(target)) {
        if (!FileSystem::MoveFile(target, AsideName(name)))
            return false;
        // Noted before the copy, so that Undo returns the old file even if the copy fails.
        m_setAside.Add(name);
    }
    if (!FileSystem::CopyFile(source, target))
        return false;
    m_copied.Add(name);
    return true;
}

void CCacheFolderMove::Undo() const
{
    // Copies go first to free the names that the files set aside return to; folders go last, once
    // emptied of these.
    for (const wxString& name : m_copied)
        FileSystem::RemoveFile(Target(name));
    for (const wxString& name : m_setAside)
        FileSystem::MoveFile(AsideName(name), Target(name));
    for (const wxString& made : m_madeFolders)
        FileSystem::RemoveDir(made);
}

void CCacheFolderMove::DropSetAside() const
{
    for (const wxString& name : m_setAside)
        FileSystem::RemoveFile(AsideName(name));
}

wxString CCacheFolderMove::Target(const wxString& name) const
{
    wxString relative = name;
    relative.Replace(wxS("/"), wxString(wxFileName::GetPathSeparator()));
    return m_dataFolder + wxFileName::GetPathSeparator() + relative;
}

wxString CCacheFolderMove::AsideName(const wxString& name) const
{
    const wxFileName target(Target(name));
    // Stays in the target's own folder: "x.usmp" becomes ".x.usmp.before-move" beside it.
    return target.GetPath() + wxFileName::GetPathSeparator() + "." + target.GetFullName() + ".before-move";
}

} // namespace Orsk::FileManager
