#include "orsk/filesystem/atomic/replacetarget.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orsk::FileSystem {

namespace {

constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether a plain open for writing would accept the file (read-only mode, a read-only file
// system, a folder). Nothing is truncated or changed.
bool CanOpenForWriting(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

SReplaceTarget ResolveReplaceTarget(const std::string& native)
{
    SReplaceTarget target;
    target.path = native;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.path.c_str(), &info) != 0)
            return target;   // nothing there yet: the new file is made where the path leads
        if (!S_ISLNK(info.st_mode)) {
            target.exists = true;
            target.writable = CanOpenForWriting(target.path);
            target.mode = info.st_mode & 07777;
            target.owner = info.st_uid;
            target.group = info.st_gid;
            return target;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.path.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0)
            break;
        const std::string next(buffer, static_cast<std::size_t>(length));
        target.path = next.front() == '/' ? next : FolderOf(target.path) + next;
    }
    target.exists = true;
    target.writable = false;
    return target;
}

bool TakeOverModeAndOwner(const SReplaceTarget& target, int fd)
{
    if (!target.exists)
        return true;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    // Only the superuser may give a file to another user (EPERM for everyone else), and an
    // owner the system cannot name here, as one from outside a user namespace, cannot be
    // given either (EINVAL): the file then stays the writer's. Any other refusal is a fault.
    if ((info.st_uid != target.owner || info.st_gid != target.group) &&
        ::fchown(fd, target.owner, target.group) != 0 && errno != EPERM && errno != EINVAL)
        return false;
    // A file system without Unix modes (a FAT stick) refuses the change and keeps its own.
    ::fchmod(fd, target.mode);
    return true;
}

} // namespace Orsk::FileSystem
