#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/thread/workerpool.h"
#include "tests/orsk/thread/testjob.h"

using Orsk::Thread::CWorkerPool;
using Sorvel::Test::CGate;

namespace {

// Tasks that each hold at a gate of their own and record the thread they ran on.
struct SBatch {
    explicit SBatch(int count)
    {
        for (int i = 0; i < count; ++i)
            gates.push_back(std::make_shared<CGate>());
    }
    void RunOn(CWorkerPool& pool)
    {
        for (const auto& gate : gates) {
            ASSERT_TRUE(pool.Run([this, gate] {
                {
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                }
                ++running;
                gate->Wait();
                --running;
                ++ended;
            }));
        }
    }
    void OpenAll()
    {
        for (const auto& gate : gates)
            gate->Open();
    }
    // Spins until the count reaches the value; the tasks need nothing of this thread.
    static void AwaitCount(const std::atomic<int>& count, int value)
    {
        while (count.load() != value)
            std::this_thread::yield();
    }

    std::vector<std::shared_ptr<CGate>> gates;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<int> ended{0};
};

} // namespace

// Tasks given at once all run at once, each on a thread of its own, and a later batch
// finds those threads waiting instead of starting new ones.
TEST(WorkerPool, TasksGivenAtOnceRunAtOnceAndLaterOnesReuseTheThreads)
{
    CWorkerPool pool;
    SBatch first(4);
    first.RunOn(pool);
    SBatch::AwaitCount(first.running, 4);
    EXPECT_EQ(pool.GetThreadCount(), 4);
    first.OpenAll();
    SBatch::AwaitCount(first.ended, 4);

    SBatch second(3);
    second.RunOn(pool);
    SBatch::AwaitCount(second.running, 3);
    second.OpenAll();
    SBatch::AwaitCount(second.ended, 3);
    EXPECT_EQ(pool.GetThreadCount(), 4);
    for (const auto& id : second.threads)
        EXPECT_TRUE(first.threads.count(id)) << "a task of the second batch ran on a new thread";
}

TEST(WorkerPool, ReservedThreadsTakeTheFirstTasks)
{
    CWorkerPool pool;
    ASSERT_TRUE(pool.Reserve(3));
    EXPECT_EQ(pool.GetThreadCount(), 3);
    ASSERT_TRUE(pool.Reserve(2));
    EXPECT_EQ(pool.GetThreadCount(), 3);

    SBatch batch(3);
    batch.RunOn(pool);
    SBatch::AwaitCount(batch.running, 3);
    batch.OpenAll();
    SBatch::AwaitCount(batch.ended, 3);
    EXPECT_EQ(pool.GetThreadCount(), 3);
}

TEST(WorkerPool, EndingThePoolFinishesTheTasksGivenToIt)
{
    SBatch batch(2);
    {
        CWorkerPool pool;
        batch.RunOn(pool);
        SBatch::AwaitCount(batch.running, 2);
        batch.OpenAll();
    }
    EXPECT_EQ(batch.ended.load(), 2);
}
