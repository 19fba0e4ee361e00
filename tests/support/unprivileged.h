#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace Sorvel::Test {

// Runs check as an ordinary user: in this process when it is not privileged, else in a child
// process that has dropped to the "nobody" user, since permissions do not bind root. The
// files check touches must be reachable by that user. The check's answer, false when the
// child could not run it.
inline bool RunUnprivileged(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
           && WEXITSTATUS(status) == 0;
}

} // namespace Sorvel::Test
