/*
 * Forks a child that runs gdb on a process and prints its threads' backtraces, while the caller
 * waits for it to finish.
 */
#include "tests/support/threadstacks.h"

#include <cstdio>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Sorvel::Test {

void PrintThreadStacks(const char* headline)
{
    // Where the kernel lets only a process's ancestors trace it, the debugger is its child.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    PrintProcessStacks(getpid(), headline);
}

void PrintProcessStacks(long process, const char* headline)
{
    std::fprintf(stderr, "\n%s\n", headline);
    std::fflush(stderr);
    const std::string pid = std::to_string(process);
    const char* const argv[] = {"gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", nullptr};
    const pid_t child = fork();
    if (child == 0) {
        // gdb prints to standard output; this sends the stacks to the error output, under the
        // headline.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv("/usr/bin/gdb", const_cast<char* const*>(argv));
        // Reached only when execv fails: _exit skips the exit handlers and buffered output copied
        // from the parent, and 127 brings the message below.
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "The debugger gave no stacks (is /usr/bin/gdb there?).\n");
    std::fflush(stderr);
}

} // namespace Sorvel::Test
