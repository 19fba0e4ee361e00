/*
 * Holds a non-blocking exclusive flock on a file for as long as its descriptor stays open.
 */
#include "orsk/application/instancelock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <wx/log.h>

namespace Orsk {

CInstanceLock::~CInstanceLock() { Release(); }

CInstanceLock::EResult CInstanceLock::Take(const wxString& path)
{
    Release();
    m_failure.clear();
    // O_CLOEXEC keeps the descriptor out of programs this one starts; an inherited copy would hold
    // the lock after this process ended.
    const int fd = open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_failure = wxString(std::strerror(errno), wxConvWhateverWorks);
        return LOCK_FAILED;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return LOCK_HELD_ELSEWHERE;
        m_failure = wxString(std::strerror(error), wxConvWhateverWorks);
        return LOCK_FAILED;
    }
    m_fd = fd;
    const std::string number = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, number.data(), number.size(), 0) != static_cast<ssize_t>(number.size()))
        wxLogDebug("The lock file %s is locked but does not name its process: %s", path, std::strerror(errno));
    return LOCK_TAKEN;
}

void CInstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // Closing drops the lock; the file itself stays for the next Take to reuse.
    close(m_fd);
    m_fd = -1;
}

} // namespace Orsk
