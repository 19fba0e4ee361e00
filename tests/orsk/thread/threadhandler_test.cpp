/*
 * Runs real worker threads through a thread handler and checks what its listener hears. The tests
 * pump events until the listener or the probe shared with the jobs shows the awaited state, then
 * compare counts. Jobs own the probe jointly with the test, so it can still be read once they are
 * deleted. Gates and stop-aware jobs keep workers busy for as long as a check needs them to be.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/thread/ithreadhandler.h"
#include "orsk/thread/threadhandler.h"
#include "tests/orsk/thread/testjob.h"
#include "tests/support/eventpump.h"

using Orsk::Thread::CThreadBase;
using Orsk::Thread::CThreadHandler;
using Sorvel::Test::CGate;
using Sorvel::Test::CTestJob;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::SJobProbe;

namespace {

struct SReport {
    int m_result;
    int m_index;
    bool m_onMainThread;
};

class CListener : public Orsk::Thread::IThreadHandler {
public:
    void OnThreadFinished(int result, CThreadBase* thread) override
    {
        // The cast holds because each thread started here is a CTestJob. The index is copied now,
        // as the worker is deleted after the report.
        m_reports.push_back({result, static_cast<CTestJob*>(thread)->GetIndex(), wxThread::IsMain()});
        if (m_deleteHandler) {
            delete m_deleteHandler;
            m_deleteHandler = nullptr;
        }
    }
    void OnAllStopped() override { ++m_allStopped; }

    std::vector<SReport> m_reports;
    int m_allStopped = 0;
    CThreadHandler* m_deleteHandler = nullptr;
};

} // namespace

TEST(ThreadHandler, MaximumDefaultsToProcessorsAndIsCappedAt128)
{
    CListener listener;
    // GetCPUCount gives -1 when the number is unknown, which the clamp raises to 1.
    EXPECT_EQ(CThreadHandler(0, &listener).GetMaxThreads(), std::clamp(wxThread::GetCPUCount(), 1, 128));
    EXPECT_EQ(CThreadHandler(3, &listener).GetMaxThreads(), 3);
    EXPECT_EQ(CThreadHandler(500, &listener).GetMaxThreads(), 128);
}

TEST(ThreadHandler, RunsAtMostItsMaximumAndReportsEachResultOnTheGuiThread)
{
    CListener listener;
    auto probe = std::make_shared<SJobProbe>();
    // Both jobs wait at this one gate, so the pool stays full while the refusal is checked.
    auto gate = std::make_shared<CGate>();
    {
        CThreadHandler handler(2, &listener);
        EXPECT_EQ(handler.Start(new CTestJob(probe, 0, 0, gate)), CThreadHandler::START_OK);
        EXPECT_EQ(handler.Start(new CTestJob(probe, 1, 5, gate)), CThreadHandler::START_OK);
        EXPECT_FALSE(handler.CanStart());
        // A full pool refuses a thread and still disposes of it.
        EXPECT_EQ(handler.Start(new CTestJob(probe, 2, 0)), CThreadHandler::START_REFUSED);
        EXPECT_EQ(probe->m_destroyed, 1);
        EXPECT_TRUE(PumpUntil([&] { return probe->m_running == 2; }));

        gate->Open();
        ASSERT_TRUE(PumpUntil([&] { return listener.m_reports.size() == 2; }));
        EXPECT_EQ(handler.GetRunningCount(), 0);
        EXPECT_TRUE(handler.CanStart());
    }
    // The two jobs may finish in either order, so the reports are sorted before they are read by
    // index.
    std::sort(listener.m_reports.begin(), listener.m_reports.end(),
              [](const SReport& a, const SReport& b) { return a.m_index < b.m_index; });
    EXPECT_EQ(listener.m_reports[0].m_result, 0);
    EXPECT_EQ(listener.m_reports[1].m_result, 5);
    for (const SReport& report : listener.m_reports)
        EXPECT_TRUE(report.m_onMainThread);
    EXPECT_EQ(listener.m_allStopped, 0);
    // The handler deletes each worker once its listener has seen the result.
    EXPECT_EQ(probe->m_destroyed, 3);
}

TEST(ThreadHandler, StopAllAsksWorkersToStopAndReportsWhenTheLastHasFinished)
{
    CListener listener;
    auto probe = std::make_shared<SJobProbe>();
    CThreadHandler handler(4, &listener);
    // These jobs return only once asked to stop, so both are still running when StopAll is called.
    handler.Start(new CTestJob(probe, 0, 0, nullptr, true));
    handler.Start(new CTestJob(probe, 1, 0, nullptr, true));
    ASSERT_TRUE(PumpUntil([&] { return probe->m_running == 2; }));

    handler.StopAll();
    EXPECT_FALSE(handler.CanStart());
    ASSERT_TRUE(PumpUntil([&] { return listener.m_allStopped == 1; }));
    ASSERT_EQ(listener.m_reports.size(), 2u);
    // The job was given result 0, so 99 shows that the stop request reached it.
    EXPECT_EQ(listener.m_reports[1].m_result, CTestJob::kStoppedResult);

    // Stopped for good: nothing starts any more.
    EXPECT_FALSE(handler.CanStart());
    EXPECT_EQ(handler.Start(new CTestJob(probe, 2, 0)), CThreadHandler::START_REFUSED);
    EXPECT_EQ(listener.m_allStopped, 1);
}

TEST(ThreadHandler, DestroyingTheHandlerStopsItsWorkersAndWaitsForThem)
{
    CListener listener;
    auto probe = std::make_shared<SJobProbe>();
    auto* handler = new CThreadHandler(2, &listener);
    handler->Start(new CTestJob(probe, 0, 0, nullptr, true));
    handler->Start(new CTestJob(probe, 1, 0, nullptr, true));
    ASSERT_TRUE(PumpUntil([&] { return probe->m_running == 2; }));

    // The jobs never end by themselves: without a stop request from the destructor, waiting for
    // them would hang here.
    delete handler;
    // No job outlives its pool, and nobody hears of them.
    EXPECT_EQ(probe->m_destroyed, 2);
    Sorvel::Test::PumpPending();
    EXPECT_TRUE(listener.m_reports.empty());
}

TEST(ThreadHandler, ListenerMayDeleteTheHandlerDuringAReport)
{
    CListener listener;
    auto probe = std::make_shared<SJobProbe>();
    auto* handler = new CThreadHandler(1, &listener);
    listener.m_deleteHandler = handler;
    handler->Start(new CTestJob(probe, 0, 3));
    // Stopped, so a live handler would go on to report OnAllStopped after the call.
    handler->StopAll();
    // Waits on the probe, since the listener deletes the handler while events are pumped.
    ASSERT_TRUE(PumpUntil([&] { return probe->m_destroyed == 1; }));
    EXPECT_EQ(listener.m_reports.size(), 1u);
    EXPECT_EQ(listener.m_allStopped, 0);
}
