#include <cerrno>
#include <climits>
#include <cstdlib>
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

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open descriptor, closed when it goes.
class CDescriptor {
public:
    explicit CDescriptor(int fd = -1) : m_fd(fd) {}
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    CDescriptor(CDescriptor&& other) noexcept : m_fd(other.Release()) {}
    CDescriptor& operator=(CDescriptor&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~CDescriptor() { Reset(-1); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

    int m_fd;
};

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

    const int fd = ::openat(parentFd, name, kFolderFlags);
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

// The location with every link and every "." and ".." resolved; empty when it does not exist
// or cannot be resolved.
std::string RealPath(const std::string& native)
{
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string HomeFolder()
{
    const std::string home = WithoutTrailingSeparators(NativePath(wxGetHomeDir()));
    const std::string real = RealPath(home);
    return real.empty() ? home : real;
}

// Short spellings ("C:\", "/ab") and the home folder however it is written ("/home/me/",
// "/home/me/.", "/home/me/x/..") are refused before the file system is asked.
bool IsProtectedText(const wxString& path)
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

// The root, the home folder and every folder that holds the home folder, judged by where a
// path really leads: through a link "x/." or "x/.." can name any of them.
bool IsProtectedLocation(const std::string& real)
{
    if (real.size() <= 1)
        return true;
    const std::string home = HomeFolder();
    return home == real || (home.size() > real.size() && home.compare(0, real.size(), real) == 0
                            && home[real.size()] == '/');
}

// Opens the folder at a resolved absolute path one component at a time without following
// any link, so that a link put in place after the path was resolved makes the open fail
// instead of leading elsewhere. parent receives the folder that holds it, leaf its name.
CDescriptor OpenWithoutLinks(const std::string& real, CDescriptor& parent, std::string& leaf)
{
    CDescriptor current(::open("/", kFolderFlags));
    std::size_t start = 1;
    while (current.IsOpen() && start < real.size()) {
        std::size_t end = real.find('/', start);
        if (end == std::string::npos)
            end = real.size();
        leaf = real.substr(start, end - start);
        start = end + 1;
        if (leaf.empty())
            continue;
        CDescriptor next(::openat(current.Get(), leaf.c_str(), kFolderFlags));
        parent = std::move(current);
        current = std::move(next);
    }
    return current;
}

enum class ETarget {
    MISSING,        // nothing there
    LINK,           // a symbolic link at the path itself
    NOT_A_FOLDER,   // something other than a folder
    FOLDER,         // a folder, resolved
    REFUSED,        // protected, unresolvable or unreadable
};

// What the path names; real receives the folder's resolved location.
ETarget Classify(const wxString& path, std::string& real)
{
    if (IsProtectedText(path))
        return ETarget::REFUSED;
    const std::string native = WithoutTrailingSeparators(NativePath(path));
    if (native.empty())
        return ETarget::REFUSED;
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0)
        return errno == ENOENT ? ETarget::MISSING : ETarget::REFUSED;
    if (S_ISLNK(info.st_mode))
        return ETarget::LINK;
    if (!S_ISDIR(info.st_mode))
        return ETarget::NOT_A_FOLDER;
    real = RealPath(native);
    if (real.empty() || IsProtectedLocation(real))
        return ETarget::REFUSED;
    return ETarget::FOLDER;
}

} // namespace

bool RemoveTree(const wxString& path)
{
    std::string real;
    switch (Classify(path, real)) {
    case ETarget::MISSING:
    case ETarget::NOT_A_FOLDER:
        return true;
    case ETarget::LINK:
        return ::unlink(WithoutTrailingSeparators(NativePath(path)).c_str()) == 0;
    case ETarget::REFUSED:
        return false;
    case ETarget::FOLDER:
        break;
    }
    CDescriptor parent;
    std::string leaf;
    CDescriptor folder = OpenWithoutLinks(real, parent, leaf);
    if (!folder.IsOpen() || !parent.IsOpen() || !RemoveContentsAt(folder.Release()))
        return false;
    return ::unlinkat(parent.Get(), leaf.c_str(), AT_REMOVEDIR) == 0;
}

bool EmptyDir(const wxString& path)
{
    std::string real;
    if (Classify(path, real) != ETarget::FOLDER)
        return false;
    CDescriptor parent;
    std::string leaf;
    CDescriptor folder = OpenWithoutLinks(real, parent, leaf);
    return folder.IsOpen() && RemoveContentsAt(folder.Release());
}

} // namespace Orsk::FileSystem
