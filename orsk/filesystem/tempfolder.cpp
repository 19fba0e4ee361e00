#include "orsk/filesystem/tempfolder.h"

#include <cstdlib>
#include <vector>
#include <wx/filename.h>

#include "orsk/filesystem/exithook.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/atomic/tempowner.h"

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
    // Named after its owner, so that the start after a crash can tell it was left behind.
    const wxString folder = GetTempDir();
    const std::string pattern =
        NativePath(wxFileName(folder, CTempOwner::Self().Prefix(false) + "XXXXXX").GetFullPath());
    if (pattern.empty())
        return false;
    CTempJournal::Get().Note(NativePath(folder));
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        return false;
    m_path = wxString(name.data(), *wxConvFileName);
    if (m_mode == Mode_KeepUntilExit)
        CExitHook::Get().Add(m_path);
    return true;
}

bool CTempFolder::Holds(const wxString& path)
{
    if (!IsSameOrInside(path, GetTempDir()))
        return false;
    wxFileName inner = wxFileName::DirName(path);
    inner.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName temporary = wxFileName::DirName(GetTempDir());
    temporary.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxArrayString& folders = inner.GetDirs();
    const size_t depth = temporary.GetDirCount();
    // Only a name that carries an owner is the program's own: a test's or a user's
    // "sorvel-something" folder is not.
    return folders.size() > depth && CTempOwner::FromName(folders[depth].ToStdString()).has_value();
}

int CTempFolder::Clear()
{
    if (IsOk() && DirExists(m_path))
        return EmptyDir(m_path) ? 0 : 1;
    return MakeUniquePath() ? 0 : 1;
}

} // namespace Orsk::FileSystem
