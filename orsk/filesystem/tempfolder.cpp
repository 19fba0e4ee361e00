#include "orsk/filesystem/tempfolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <wx/filename.h>

#include "orsk/filesystem/exithook.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/randomname.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/atomic/tempowner.h"

namespace Orsk::FileSystem {

namespace {

constexpr int kAttempts = 100;
constexpr std::size_t kRandomCharacters = 16;

} // namespace

CTempFolder::CTempFolder(EMode mode)
    : m_mode(mode)
{
    MakeUniquePath();
}

CTempFolder::~CTempFolder()
{
    if (m_mode == Mode_RemoveWithOwner && IsOk() && RemoveTree(m_path))
        CTempJournal::Get().Forget(NativePath(m_path));
}

bool CTempFolder::MakeUniquePath()
{
    m_path.clear();
    // Named after its owner, so that the program tells its own work folders from others there.
    const std::string prefix =
        NativePath(wxFileName(GetTempDir(), CTempOwner::Self().Prefix(false)).GetFullPath());
    if (prefix.empty())
        return false;
    CTempJournal& journal = CTempJournal::Get();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string random = RandomName(kRandomCharacters);
        if (random.empty())
            return false;
        const std::string path = prefix + random;
        journal.Record(path);
        // mkdir makes a new folder or fails: nobody else's folder or link is taken for ours.
        const bool made = ::mkdir(path.c_str(), 0700) == 0;
        const int error = errno;
        if (!made)
            journal.Forget(path);
        if (!made && error == EEXIST)
            continue;
        if (!made)
            return false;
        m_path = wxString(path.c_str(), *wxConvFileName);
        if (m_mode == Mode_KeepUntilExit)
            CExitHook::Get().Add(m_path);
        return true;
    }
    return false;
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
    if (IsOk())
        CTempJournal::Get().Forget(NativePath(m_path));
    return MakeUniquePath() ? 0 : 1;
}

} // namespace Orsk::FileSystem
