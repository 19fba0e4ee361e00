/*
 * Makes a uniquely named file beside its target, lets the caller fill it, and moves it into place
 * with one rename. The constructor either sets path, descriptor, device and inode together or
 * leaves the path empty, which marks the object as having no file. Device and inode let Commit and
 * Remove tell the file made here from another put at the same name since. A path enters the
 * journal before the open and leaves it after a rename or removal; Release alone keeps the record.
 */
#include "orsk/filesystem/atomic/temporaryfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filesystem/atomic/randomname.h"
#include "orsk/filesystem/atomic/replacetarget.h"
#include "orsk/filesystem/atomic/syncpolicy.h"
#include "orsk/filesystem/atomic/tempjournal.h"
#include "orsk/filesystem/atomic/tempowner.h"

namespace Orsk::FileSystem {

namespace {

constexpr int kAttempts = 100;
constexpr std::size_t kRandomCharacters = 16;   // 80 bits
constexpr std::size_t kLongestName = NAME_MAX;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kUsualUmask = 022;

// The process's umask, read without changing it (umask() would, for every thread at once).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line such as "Umask: 0022" is read as octal from its seventh character on, blanks skipped:
    // 022, so a new file gets 0666 & ~022 = 0644.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    return kUsualUmask;
}

} // namespace

CTemporaryFile::CTemporaryFile(const std::string& target, const std::string& suffix)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string owner = CTempOwner::Self().Prefix(true);
    // With the owner ".sorvel-1234-567890-" (20 characters) and no suffix, fixed is 20 + 1 + 16 =
    // 37, so a NAME_MAX of 255 leaves 218 for the target's name. Only that name is cut: the owner
    // must stay whole for CTempOwner::FromName to read it back.
    const std::size_t fixed = owner.size() + 1 + kRandomCharacters + suffix.size();
    if (name.empty() || fixed >= kLongestName)
        return;
    if (name.size() > kLongestName - fixed)
        name.resize(kLongestName - fixed);

    CTempJournal& journal = CTempJournal::Get();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string random = RandomName(kRandomCharacters);
        if (random.empty())
            return;
        const std::string path = folder + owner + name + "." + random + suffix;
        journal.Record(path);
        // O_EXCL with O_CREAT already refuses a link at the name; O_NOFOLLOW says so twice.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Kept before Forget runs, since its own calls may change errno.
        const int error = errno;
        if (fd < 0)
            journal.Forget(path);
        // Only a name already taken is worth another random part; other errors end the attempts.
        if (fd < 0 && error == EEXIST)
            continue;
        if (fd < 0)
            return;
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            journal.Forget(path);
            return;
        }
        m_path = path;
        m_fd = fd;
        m_device = info.st_dev;
        m_inode = info.st_ino;
        return;
    }
}

CTemporaryFile::~CTemporaryFile()
{
    Remove();
}

std::size_t CTemporaryFile::Write(const void* buffer, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t written = 0;
    // One write may take only part of the buffer, so the next goes on behind it; an interrupted
    // call is repeated, an error ends the loop with a short count.
    while (m_fd >= 0 && written < size) {
        const ssize_t n = ::write(m_fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    return written;
}

bool CTemporaryFile::Close()
{
    if (m_fd < 0)
        return IsOk();
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return closed;
}

int CTemporaryFile::Reach(bool& owned) const
{
    owned = false;
    struct stat info {};
    // The descriptor stays good even when its name has gone to another file, and Commit renames by
    // name, so the name is checked too.
    if (m_fd >= 0)
        return ::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode ? m_fd : -1;
    // O_NONBLOCK keeps this open from waiting if a FIFO now sits at the name.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || info.st_dev != m_device || info.st_ino != m_inode) {
        ::close(fd);
        return -1;
    }
    owned = true;
    return fd;
}

bool CTemporaryFile::Commit(const std::string& destination, bool sync, const SReplaceTarget* replaced)
{
    if (!IsOk())
        return false;
    bool owned = false;
    const int fd = Reach(owned);
    bool ready = fd >= 0 && (!sync || SyncFile(fd) == 0);
    if (ready) {
        if (replaced && replaced->exists)
            ready = TakeOverModeAndOwner(*replaced, fd);
        else
            ::fchmod(fd, kNewFileMode & ~CurrentUmask());
    }
    if (owned)
        ::close(fd);
    // Close stands first so that it runs even when ready is already false; a close error also
    // stops the rename.
    ready = Close() && ready;
    if (!ready || ::rename(m_path.c_str(), destination.c_str()) != 0) {
        Remove();
        return false;
    }
    CTempJournal::Get().Forget(m_path);
    // With the path empty, the destructor removes nothing.
    m_path.clear();
    return true;
}

void CTemporaryFile::Remove()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_path.empty())
        return;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
    // Whatever else may be at the name now is not this process's to remove after a crash.
    CTempJournal::Get().Forget(m_path);
    m_path.clear();
}

std::string CTemporaryFile::Release()
{
    Close();
    std::string path;
    path.swap(m_path);
    return path;
}

} // namespace Orsk::FileSystem
