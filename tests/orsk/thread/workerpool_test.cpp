#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/thread/pool/workerpool.h"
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
    // Gives every task to the pool and waits until all of them run at once.
    void Start(CWorkerPool& pool)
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
        AwaitCount(running, int(gates.size()));
    }
    // Lets every task end and waits until they have.
    void Finish()
    {
        OpenAll();
        AwaitCount(ended, int(gates.size()));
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
    first.Start(pool);
    EXPECT_EQ(pool.GetThreadCount(), 4);
    first.Finish();

    SBatch second(3);
    second.Start(pool);
    second.Finish();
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
    batch.Start(pool);
    batch.Finish();
    EXPECT_EQ(pool.GetThreadCount(), 3);
}

// Tasks given at once after a start that did not wait for the threads to warm up take
// those threads, ready or not, instead of starting more.
TEST(WorkerPool, PrestartedThreadsTakeTheFirstTasksWithoutBeingWaitedFor)
{
    CWorkerPool pool;
    ASSERT_TRUE(pool.Prestart(3));
    EXPECT_EQ(pool.GetThreadCount(), 3);
    SBatch batch(3);
    batch.Start(pool);
    EXPECT_EQ(pool.GetThreadCount(), 3);
    batch.Finish();
    ASSERT_TRUE(pool.Prestart(2));
    EXPECT_EQ(pool.GetThreadCount(), 3);
}

TEST(WorkerPool, EndingThePoolFinishesTheTasksGivenToIt)
{
    SBatch batch(2);
    {
        CWorkerPool pool;
        batch.Start(pool);
        batch.OpenAll();
    }
    EXPECT_EQ(batch.ended.load(), 2);
}
