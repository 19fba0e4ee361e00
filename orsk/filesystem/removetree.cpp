#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"

namespace Orsk::FileSystem {

namespace {

bool RemoveContentsAt(int folderFd);

// Removes one entry of an open folder. A folder is opened relative to its parent without
// following links (O_NOFOLLOW), so a link swapped in meanwhile cannot lead the walk elsewhere.
bool RemoveEntryAt(int parentFd, const char* name)
{
    struct stat info {};
    if (::fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;

    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!RemoveContentsAt(fd))
        return false;
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

// Takes ownership of folderFd.
bool RemoveContentsAt(int folderFd)
{
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // An entry that vanished meanwhile (ENOENT) counts as removed.
        ok = RemoveEntryAt(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
    return ok;
}

std::string WithoutTrailingSeparators(std::string native)
{
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return native;
}

// The root, the home folder and very short paths are never removed, however they are
// spelled ("/home/me/", "/home/me/.", "/tmp/..").
bool IsProtected(const wxString& path)
{
    if (path.length() <= 3)
        return true;
    wxFileName name = wxFileName::DirName(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString absolute = name.GetPath();
    if (absolute.length() <= 1)
        return true;
    wxFileName home = wxFileName::DirName(wxGetHomeDir());
    home.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return absolute == home.GetPath();
}

} // namespace

bool RemoveTree(const wxString& path)
{
    if (IsProtected(path))
        return false;
    const std::string native = WithoutTrailingSeparators(NativePath(path));
    if (native.empty())
        return false;

    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode))
        return ::unlink(native.c_str()) == 0;
    if (!S_ISDIR(info.st_mode))
        return true;

    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !RemoveContentsAt(fd))
        return false;
    return ::rmdir(native.c_str()) == 0;
}

bool EmptyDir(const wxString& path)
{
    const std::string native = WithoutTrailingSeparators(NativePath(path));
    if (native.empty() || IsProtected(path))
        return false;
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 && RemoveContentsAt(fd);
}

} // namespace Orsk::FileSystem
