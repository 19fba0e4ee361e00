/*
 * Gathers folders under a lock and removes them at exit.
 */
#include "orsk/filesystem/exithook.h"

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/tempjournal.h"

namespace Orsk::FileSystem {

CExitHook& CExitHook::Get()
{
    static CExitHook hook;
    return hook;
}

void CExitHook::Add(const wxString& folder)
{
    std::lock_guard lock(m_mutex);
    m_folders.Add(folder);
}

void CExitHook::OnAppExit()
{
    wxArrayString folders;
    {
        // Copied so that the slow removals run without the lock.
        std::lock_guard lock(m_mutex);
        folders = m_folders;
    }
    // A folder that could not be removed keeps its journal record.
    for (const wxString& folder : folders)
        if (!DirExists(folder) || RemoveTree(folder))
            CTempJournal::Get().Forget(NativePath(folder));
}

} // namespace Orsk::FileSystem
