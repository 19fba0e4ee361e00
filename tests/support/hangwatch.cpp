/*
 * A listener on the test framework and a thread of its own share the running test, a start counter
 * and a deadline, all under one mutex. Each start or end of a test changes them and wakes the
 * thread, which otherwise sleeps until the deadline and then prints the stacks.
 */
#include "tests/support/hangwatch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/threadstacks.h"

namespace Sorvel::Test {

namespace {

constexpr std::chrono::seconds kHangLimit{60};

void PrintStacks(const testing::TestInfo& test, std::chrono::seconds limit)
{
    const std::string headline = std::string(test.test_suite_name()) + "." + test.name() + " still runs after " +
                                 std::to_string(limit.count()) + " s; the stacks of its threads:";
    PrintThreadStacks(headline.c_str());
}

class CHangWatch : public testing::EmptyTestEventListener {
public:
    // The thread starts inside the initialiser list and uses the other members at once, so
    // m_thread must stay the last member declared.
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
            // The counter tells a new test from the old one even if the thread slept through an
            // end and the next start, when m_test is set again.
            const auto changed = [&] { return m_ending || m_test == nullptr || m_started != started; };
            if (m_wake.wait_until(lock, m_deadline, changed))
                continue;
            // The mutex stays held while printing, so OnTestEnd waits and the test's data remains
            // valid.
            PrintStacks(*m_test, m_limit);
            // Waiting without a deadline here keeps one test from being reported twice.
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
    // The framework's listener list takes ownership and deletes the watch, whose destructor joins
    // the thread.
    testing::UnitTest::GetInstance()->listeners().Append(new CHangWatch(kHangLimit));
}

} // namespace Sorvel::Test
