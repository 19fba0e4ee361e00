#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/thread/multithreadbase.h"
#include "orsk/thread/pool/workerpool.h"
#include "tests/orsk/thread/testjob.h"
#include "tests/support/eventpump.h"

using Orsk::Thread::CMultiThreadBase;
using Orsk::Thread::CThreadBase;
using Orsk::Thread::CWorkerPool;
using Sorvel::Test::CGate;
using Sorvel::Test::CTestJob;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::SJobProbe;

namespace {

// A runner whose jobs return the results of a table, each held at its own gate when
// the test asks for it; it records every call it receives.
class CRunner : public CMultiThreadBase {
public:
    explicit CRunner(std::vector<int> results, bool gated = false, int maxThreads = 4, CWorkerPool* pool = nullptr)
        : CMultiThreadBase(pool), m_results(std::move(results))
    {
        for (std::size_t i = 0; i < m_results.size(); ++i)
            m_gates.push_back(gated ? std::make_shared<CGate>() : nullptr);
        Init(static_cast<int>(m_results.size()), maxThreads);
    }

    // Lets every held job end, so that the pool can join its workers.
    ~CRunner() override { ReleaseAll(); }

    void Release(int index) { m_gates[static_cast<std::size_t>(index)]->Open(); }
    void ReleaseAll()
    {
        for (auto& gate : m_gates)
            if (gate)
                gate->Open();
    }
    int Reports() const { return m_allDone + static_cast<int>(m_finished.size()); }

    std::shared_ptr<SJobProbe> m_probe = std::make_shared<SJobProbe>();
    std::vector<std::string> m_log;
    int m_allDone = 0;
    std::vector<int> m_finished;
    int m_cancelOnFailure = 0;
    std::function<void()> m_atJobDone;

protected:
    CThreadBase* CreateJob(int index) override
    {
        const auto i = static_cast<std::size_t>(index);
        return new CTestJob(m_probe, index, m_results[i], m_gates[i]);
    }
    void OnJobDone(CThreadBase* thread) override
    {
        m_log.push_back("done " + std::to_string(static_cast<CTestJob*>(thread)->GetIndex()));
        if (m_atJobDone)
            m_atJobDone();
    }
    void OnAllDone() override
    {
        m_log.push_back("all done");
        ++m_allDone;
    }
    void OnJobFailed(CThreadBase* thread) override
    {
        m_log.push_back("failed " + std::to_string(static_cast<CTestJob*>(thread)->GetIndex()));
        if (m_cancelOnFailure)
            Cancel(m_cancelOnFailure);
    }
    void OnFinished(int status) override
    {
        m_log.push_back("finished " + std::to_string(status));
        m_finished.push_back(status);
    }

private:
    std::vector<int> m_results;
    std::vector<std::shared_ptr<CGate>> m_gates;
};

} // namespace

TEST(MultiThreadBase, TenJobsOnFourThreadsAllSucceed)
{
    CRunner runner(std::vector<int>(10, 0), true);
    EXPECT_TRUE(runner.StartJobs());
    EXPECT_EQ(runner.GetStartedCount(), 4);
    ASSERT_TRUE(PumpUntil([&] { return runner.m_probe->m_running == 4; }));
    EXPECT_EQ(runner.GetStartedCount(), 4);

    runner.ReleaseAll();
    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_allDone, 1);
    EXPECT_TRUE(runner.m_finished.empty());
    ASSERT_EQ(runner.m_log.size(), 11u);
    EXPECT_EQ(runner.m_log.back(), "all done");
    EXPECT_EQ(runner.GetStartedCount(), 10);
    EXPECT_LE(runner.m_probe->m_peak, 4);
}

// The workers take job after job themselves: every job runs while the GUI thread handles
// no event at all, and the reports follow when it does.
TEST(MultiThreadBase, WorkersTakeTheNextJobWithoutTheGuiThread)
{
    CRunner runner(std::vector<int>(12, 0), false, 3);
    EXPECT_TRUE(runner.StartJobs());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (runner.m_probe->m_ended < 12 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(runner.m_probe->m_ended, 12);
    EXPECT_EQ(runner.GetStartedCount(), 12);
    EXPECT_EQ(runner.Reports(), 0);
    EXPECT_LE(runner.m_probe->m_peak, 3);

    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_allDone, 1);
    EXPECT_EQ(runner.m_log.size(), 13u);
    EXPECT_EQ(runner.GetFinishedCount(), 12);
}

// A run after another finds the workers' threads waiting: it starts none of its own.
TEST(MultiThreadBase, RunsOneAfterAnotherShareTheirThreads)
{
    CWorkerPool pool;
    for (int run = 0; run < 3; ++run) {
        CRunner runner(std::vector<int>(6, 0), false, 3, &pool);
        ASSERT_TRUE(runner.StartJobs());
        ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
        EXPECT_EQ(runner.m_allDone, 1);
    }
    // Without the sharing there would be nine. A thread may still be leaving the run before
    // when the next one starts (its report comes first), so a run may add up to three.
    EXPECT_LE(pool.GetThreadCount(), 6);
}

TEST(MultiThreadBase, FailureBeforeTheLastSuccessIsReportedOnceAndNeverAsAllDone)
{
    CRunner runner({0, 3}, true, 2);
    runner.StartJobs();
    runner.Release(1);
    ASSERT_TRUE(PumpUntil([&] { return runner.m_log.size() == 1; }));
    // The failure stops the pool; the other job is still running and then succeeds.
    runner.Release(0);
    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_log, (std::vector<std::string>{"failed 1", "done 0", "finished 3"}));

    // Nothing reports a second time.
    runner.Cancel(7);
    runner.Notify();
    PumpPending();
    EXPECT_EQ(runner.Reports(), 1);
}

TEST(MultiThreadBase, FailedJobStartsNoFurtherJobs)
{
    CRunner runner({4, 0, 0}, false, 1);
    runner.StartJobs();
    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_log, (std::vector<std::string>{"failed 0", "finished 4"}));
    EXPECT_EQ(runner.GetStartedCount(), 1);
}

TEST(MultiThreadBase, RunnerMayCancelWithItsOwnStatusOnFailure)
{
    CRunner runner({2}, false, 1);
    runner.m_cancelOnFailure = 1;
    runner.StartJobs();
    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_finished, std::vector<int>{1});
}

TEST(MultiThreadBase, CancelEndsOnceEveryRunningWorkerHasReported)
{
    CRunner runner({0, 0, 0, 0, 0}, true, 3);
    runner.StartJobs();
    ASSERT_TRUE(PumpUntil([&] { return runner.m_probe->m_running == 3; }));
    runner.Cancel(7);
    runner.Cancel(8);
    EXPECT_TRUE(runner.IsRunning());
    PumpPending();
    EXPECT_EQ(runner.Reports(), 0);

    runner.ReleaseAll();
    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_finished, std::vector<int>{7});
    EXPECT_EQ(runner.m_allDone, 0);
    EXPECT_EQ(runner.GetStartedCount(), 3);
    EXPECT_EQ(runner.GetFinishedCount(), 3);
}

TEST(MultiThreadBase, CancelWhoseWorkersNeverReportEndsAtTheStopWaitAndIgnoresLateResults)
{
    CRunner runner({0, 0}, true, 2);
    runner.StartJobs();
    ASSERT_TRUE(PumpUntil([&] { return runner.m_probe->m_running == 2; }));
    runner.Cancel(7);
    EXPECT_EQ(runner.GetInterval(), CMultiThreadBase::kStopWaitMs);
    runner.Notify();
    EXPECT_EQ(runner.m_finished, std::vector<int>{7});

    runner.ReleaseAll();
    ASSERT_TRUE(PumpUntil([&] { return runner.GetFinishedCount() == 2; }));
    EXPECT_EQ(runner.m_log, std::vector<std::string>{"finished 7"});
}

TEST(MultiThreadBase, CancelBeforeStartOrAfterTheEndReportsOnce)
{
    CRunner idle({0, 0});
    idle.Cancel(5);
    EXPECT_EQ(idle.GetInterval(), CMultiThreadBase::kSettleMs);
    ASSERT_TRUE(PumpUntil([&] { return idle.Reports() > 0; }));
    EXPECT_EQ(idle.m_finished, std::vector<int>{5});
    idle.StartJobs();
    EXPECT_EQ(idle.GetStartedCount(), 0);

    CRunner done({0});
    done.StartJobs();
    ASSERT_TRUE(PumpUntil([&] { return done.Reports() > 0; }));
    done.Cancel(5);
    EXPECT_FALSE(done.IsRunning());
    EXPECT_EQ(done.m_log, (std::vector<std::string>{"done 0", "all done"}));
}

TEST(MultiThreadBase, ShutdownWaitsForRunningJobsWithoutReporting)
{
    CRunner runner({0, 0});
    runner.StartJobs();
    runner.ReleaseAll();
    runner.Shutdown();
    EXPECT_EQ(runner.m_probe->m_destroyed, 2);
    EXPECT_FALSE(runner.IsRunning());
    PumpPending();
    EXPECT_EQ(runner.Reports(), 0);
}

TEST(MultiThreadBase, RunOfNoJobsReportsAllDoneFromTheEventLoop)
{
    CRunner runner({});
    EXPECT_TRUE(runner.StartJobs());
    EXPECT_EQ(runner.Reports(), 0);
    ASSERT_TRUE(PumpUntil([&] { return runner.Reports() > 0; }));
    EXPECT_EQ(runner.m_log, std::vector<std::string>{"all done"});
}

// A job's report may end the runner itself (its owner goes in a nested event loop while the
// report is shown): the last report then does not go on to report the whole run.
TEST(MultiThreadBase, ARunnerEndedWhileAJobReportsHearsNothingMore)
{
    auto* runner = new CRunner({0, 0, 0}, true, 3);
    const std::shared_ptr<SJobProbe> probe = runner->m_probe;
    runner->m_atJobDone = [&runner] {
        if (runner->m_log.size() < 3)
            return;
        // This function is the runner's own: nothing of it is touched after the delete.
        delete std::exchange(runner, nullptr);
    };
    ASSERT_TRUE(runner->StartJobs());
    ASSERT_TRUE(PumpUntil([&] { return probe->m_running == 3; }));
    runner->ReleaseAll();
    ASSERT_TRUE(PumpUntil([&] { return runner == nullptr; }));
    PumpPending();
    EXPECT_EQ(probe->m_destroyed, 3);
}
