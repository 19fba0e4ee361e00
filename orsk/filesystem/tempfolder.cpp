#include "orsk/filesystem/tempfolder.h"

#include <cstdlib>
#include <vector>
#include <wx/filename.h>

#include "orsk/filesystem/exithook.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"

namespace Orsk::FileSystem {

CTempFolder::CTempFolder(EMode mode)
    : m_mode(mode)
{
    MakeUniquePath();
}

CTempFolder::~CTempFolder()
{
    if (m_mode == Mode_RemoveWithOwner && IsOk())
        RemoveTree(m_path);
}

bool CTempFolder::MakeUniquePath()
{
    m_path.clear();
    const std::string pattern = NativePath(wxFileName(GetTempDir(), "sorvel-XXXXXX").GetFullPath());
    if (pattern.empty())
        return false;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        return false;
    m_path = wxString(name.data(), *wxConvFileName);
    if (m_mode == Mode_KeepUntilExit)
        CExitHook::Get().Add(m_path);
    return true;
}

int CTempFolder::Clear()
{
    if (IsOk() && DirExists(m_path))
        return EmptyDir(m_path) ? 0 : 1;
    return MakeUniquePath() ? 0 : 1;
}

} // namespace Orsk::FileSystem
