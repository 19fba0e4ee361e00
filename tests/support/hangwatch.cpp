#include "tests/support/hangwatch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace Sorvel::Test {

namespace {

constexpr std::chrono::seconds kHangLimit{60};

// Asks the debugger for every thread's stack while the process stands still under it.
void PrintStacks(const testing::TestInfo& test, std::chrono::seconds limit)
{
    std::fprintf(stderr, "\n%s.%s still runs after %lld s; the stacks of its threads:\n", test.test_suite_name(),
                 test.name(), static_cast<long long>(limit.count()));
    std::fflush(stderr);
    // Where the kernel lets only a process's ancestors trace it, the debugger is its child.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(getpid());
    const char* const argv[] = {"gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", nullptr};
    const pid_t child = fork();
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv("/usr/bin/gdb", const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "The debugger gave no stacks (is /usr/bin/gdb there?).\n");
    std::fflush(stderr);
}

class CHangWatch : public testing::EmptyTestEventListener {
public:
    explicit CHangWatch(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { Main(); }) {}
    ~CHangWatch() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CHangWatch(const CHangWatch&) = delete;
    CHangWatch& operator=(const CHangWatch&) = delete;

    void OnTestStart(const testing::TestInfo& test) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_test = &test;
            ++m_started;
            m_deadline = std::chrono::steady_clock::now() + m_limit;
        }
        m_wake.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_test = nullptr;
        }
        m_wake.notify_all();
    }

private:
    void Main()
    {
        std::unique_lock lock(m_mutex);
        while (!m_ending) {
            if (m_test == nullptr) {
                m_wake.wait(lock);
                continue;
            }
            const std::uint64_t started = m_started;
            const auto changed = [&] { return m_ending || m_test == nullptr || m_started != started; };
            if (m_wake.wait_until(lock, m_deadline, changed))
                continue;
            PrintStacks(*m_test, m_limit);
            m_wake.wait(lock, changed);
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const testing::TestInfo* m_test = nullptr;  // the running test
    std::uint64_t m_started = 0;                // tests started so far
    std::chrono::steady_clock::time_point m_deadline;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace

void WatchForHangs()
{
    testing::UnitTest::GetInstance()->listeners().Append(new CHangWatch(kHangLimit));
}

} // namespace Sorvel::Test
