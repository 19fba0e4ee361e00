/*
 * Appends to the caller's two lists, which are held by reference and must outlive the walk.
 */
#include "orsk/filesystem/dirtraverserdetailed.h"

namespace Orsk::FileSystem {

wxDirTraverserDetailed::wxDirTraverserDetailed(wxArrayString& files, wxArrayString& folders)
    : m_files(files), m_folders(folders)
{
}

wxDirTraverseResult wxDirTraverserDetailed::OnFile(const wxString& path)
{
    m_files.Add(path);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult wxDirTraverserDetailed::OnDir(const wxString& path)
{
    // Continuing here makes the walk go down into the folder.
    m_folders.Add(path);
    return wxDIR_CONTINUE;
}

} // namespace Orsk::FileSystem
