/*
 * Forks a child that runs the given work until it calls stop, which sends one byte through a pipe
 * and then sleeps. The parent waits for that byte, and Kill ends the child with SIGKILL, so none
 * of its cleanup runs.
 */
#include "tests/support/killedchild.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace Sorvel::Test {

CKilledChild::CKilledChild(const Work& work)
{
    int signal[2];
    if (::pipe(signal) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(signal[0]);
        const auto stop = [&] {
            const char reached = 1;
            if (::write(signal[1], &reached, 1) != 1)
                ::_exit(3);
            for (;;)
                ::pause();
        };
        try {
            work(stop);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(signal[1]);
    char reached = 0;
    ssize_t n = 0;
    do
        n = ::read(signal[0], &reached, 1);
    while (n < 0 && errno == EINTR);
    ::close(signal[0]);
    // A child that exits without calling stop closes the pipe, read returns 0, and the child is
    // reaped at once.
    m_stopped = n == 1;
    if (!m_stopped)
        Kill();
}

CKilledChild::~CKilledChild() { Kill(); }

void CKilledChild::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

} // namespace Sorvel::Test
