#pragma once

#include <functional>
#include <sys/types.h>

namespace Sorvel::Test {

// Runs a piece of work in a forked child process, for tests of what a crash leaves behind:
// the work makes its files through the program's real code and calls stop where the test
// wants the program to die; the child then waits there, alive, until the test kills it with
// SIGKILL (nothing of the child's cleanup runs, as with a crash or a kill by the user) or the
// object goes. Work that ends without calling stop ends the child at once.
class CKilledChild {
public:
    using Work = std::function<void(const std::function<void()>& stop)>;

    // Returns once the child has called stop or ended.
    explicit CKilledChild(const Work& work);
    ~CKilledChild();
    CKilledChild(const CKilledChild&) = delete;
    CKilledChild& operator=(const CKilledChild&) = delete;

    // The child called stop and waits there.
    bool IsStopped() const { return m_stopped; }
    pid_t GetPid() const { return m_pid; }
    // Kills the child with SIGKILL and waits for its end, so that it no longer runs.
    void Kill();

private:
    pid_t m_pid = -1;
    bool m_stopped = false;
};

} // namespace Sorvel::Test
