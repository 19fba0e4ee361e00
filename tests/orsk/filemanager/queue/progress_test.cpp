/*
 * Checks the percentages and the time left that CProgress works out for a queue. The queue reports
 * its entries to the progress object as they are added, taken or removed; a test then asks for the
 * figures of a running step or of the pause between two steps. Steps are weighed by their blocks
 * where the block size of the partition is known, and counted as whole steps where there is
 * nothing to weigh. Time left also needs a rate, which is measured or derived per partition.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/queue/progress.h"
#include "orsk/filemanager/queueprogress.h"

using namespace Orsk::FileManager::Queue;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::SQueueProgress;

namespace {

// Passed as the rate of a step for which nothing has been measured.
constexpr double kUnknown = CProgress::kUnknownRate;

SFileLocation WholePartition(int partition) { return SFileLocation(partition, -1, -1); }

std::unique_ptr<CEntry> Download(int partition, int32_t blocks)
{
    return std::make_unique<CDownload>(SFileLocation(partition, 0, 0), CLocalFilePtr(), blocks);
}

// A working queue with its progress object; block size 1024 bytes, so that a block is one
// KiB and the expected seconds are blocks over KiB/s.
class ProgressTest : public testing::Test {
protected:
    // Partition 0 alone gets a size here; a test that wants partition 1 weighed has to set its
    // size too.
    ProgressTest() { m_progress.SetBlockSize(0, 1024); }

    // The step must have been taken from the queue before, since its blocks would otherwise still
    // count as pending.
    SQueueProgress Step(const CEntry& step, double percent, double rate)
    {
        SQueueProgress progress;
        m_progress.ComputeStep(step, percent, rate, progress);
        return progress;
    }

    SQueueProgress Between(int partition)
    {
        SQueueProgress progress;
        m_progress.ComputeQueue(partition, progress);
        return progress;
    }

    // Declared before the queue, whose initialiser takes its address: members are built in this
    // order and destroyed in reverse, so the queue does not outlive it.
    CProgress m_progress;
    CEntryQueue m_queue{&m_progress};
};

} // namespace

TEST_F(ProgressTest, PlanWithoutBlockStepsCountsWholeStepsAndNeverEstimatesTime)
{
    m_queue.PushBack(std::make_unique<CRename>(SFileLocation(0, 0, 1), wxS("a")));
    m_queue.PushBack(std::make_unique<CMove>(SFileLocation(0, 0, 1), SFileLocation(0, 0, 2)));
    m_queue.PushBack(std::make_unique<CSetFocus>(SFileLocation(0, 0, 2)));

    EXPECT_EQ(Between(0).overallPercent, 0);
    const auto rename = m_queue.TakeFront();
    EXPECT_EQ(Between(0).overallPercent, 33);
    const auto move = m_queue.TakeFront();
    const SQueueProgress progress = Step(*move, 50, 600);
    // Two of the three steps have been taken, which gives 66. The 50 percent of the running move
    // shows up in the step's own figure but does not enter the overall one.
    EXPECT_EQ(progress.overallPercent, 66);
    EXPECT_FALSE(progress.timeLeftValid);
    EXPECT_EQ(progress.stepPercent, 50);
    EXPECT_EQ(progress.rate, 600);
}

// The first measured download rate gives every other kind a rate at once, in proportion to
// the defaults, so a time left is shown from the first report.
TEST_F(ProgressTest, FirstMeasuredRateDerivesTheOthersFromTheDefaults)
{
    m_queue.PushBack(Download(0, 300));
    m_queue.PushBack(std::make_unique<CUploadStream>(SFileLocation(0, 0, 1), nullptr, 442));
    m_queue.PushBack(std::make_unique<CErase>(WholePartition(0), 475));
    m_queue.PushBack(std::make_unique<CFormat>(WholePartition(0), 530));
    const auto step = m_queue.TakeFront();

    const SQueueProgress progress = Step(*step, 50, 600);

    ASSERT_TRUE(progress.timeLeftValid);
    // 150 blocks of the step at 600, and every pending kind at its default share of 600
    // (each pending count equals its default, so each takes 480 / 600 s).
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 150.0 / 600 + 3 * (480.0 / 600));
    // Half of the 300 blocks are done, out of 300 + 442 + 475 + 530 = 1747, which is about 8.6
    // percent. The time above comes to 0.25 + 3 * 0.8 = 2.65 s.
    EXPECT_DOUBLE_EQ(progress.overallPercent, 150.0 / 1747 * 100);
}

TEST_F(ProgressTest, ARateIsRememberedForItsPartitionOnly)
{
    m_progress.SetBlockSize(1, 1024);
    m_queue.PushBack(Download(0, 10));
    m_queue.PushBack(Download(1, 10));
    m_queue.PushBack(std::make_unique<CUploadStream>(SFileLocation(0, 0, 1), nullptr, 30));
    m_queue.PushBack(Download(0, 60));

    const auto first = m_queue.TakeFront();
    EXPECT_TRUE(Step(*first, 10, 600).timeLeftValid);
    const auto second = m_queue.TakeFront();
    // The 600 measured in partition 0 must not be used for partition 1, so no time can be given.
    EXPECT_FALSE(Step(*second, 10, kUnknown).timeLeftValid);
    // The upload's own rate, and the download rate measured before in the same partition
    // rather than one derived from the upload's.
    const auto third = m_queue.TakeFront();
    // The upload needs 30 / 300 = 0.1 s and the last download 60 / 600 = 0.1 s. Deriving the
    // download rate from the 300 would replace the measured value with a lower one and lengthen
    // the estimate.
    const SQueueProgress progress = Step(*third, 0, 300);
    ASSERT_TRUE(progress.timeLeftValid);
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 30.0 / 300 + 60.0 / 600);
}

TEST_F(ProgressTest, UnknownBlockSizeLeavesThePartitionOutOfPercentageAndTime)
{
    m_queue.PushBack(Download(0, 100));
    m_queue.PushBack(Download(1, 5000));  // partition 1 never reported its block size
    const auto step = m_queue.TakeFront();

    const SQueueProgress progress = Step(*step, 50, 100);

    // 50 of 100 blocks are done. Counting the 5000 blocks of partition 1 would give less than 1
    // percent.
    EXPECT_DOUBLE_EQ(progress.overallPercent, 50);
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 50.0 / 100);
}

TEST_F(ProgressTest, RemovingAnEraseThatDidNotRunDoesNotSetThePercentageBack)
{
    m_queue.PushBack(Download(0, 100));
    m_queue.PushBack(std::make_unique<CErase>(WholePartition(0), 100));
    const auto step = m_queue.TakeFront();
    const double before = Step(*step, 100, 500).overallPercent;
    EXPECT_DOUBLE_EQ(before, 50);

    // The download has been taken, so the entry at the front is the erase. Its 100 blocks leave
    // the total, and the same finished step then rises from 100 of 200 to 100 of 100.
    ASSERT_TRUE(m_queue.Remove(m_queue.Front()));

    EXPECT_DOUBLE_EQ(Step(*step, 100, 500).overallPercent, 100);
}

TEST_F(ProgressTest, ReducedEraseShrinksPendingAndTotal)
{
    m_queue.PushBack(Download(0, 100));
    m_queue.PushBack(std::make_unique<CErase>(WholePartition(0), 100));
    const auto step = m_queue.TakeFront();

    // The 60 blocks come off both counts: 100 - 60 = 40 pending and 200 - 60 = 140 in total.
    m_progress.ReduceErase(0, 60);
    EXPECT_EQ(m_progress.GetPending(TYPE_ERASE, 0), 40u);
    EXPECT_EQ(m_progress.GetTotal(0), 140u);
    EXPECT_DOUBLE_EQ(Step(*step, 100, 500).overallPercent, 100.0 / 140 * 100);
    // Just the 40 blocks still pending can be taken off, so the total stops at the 100 of the
    // download.
    m_progress.ReduceErase(0, 1000);  // never below zero
    EXPECT_EQ(m_progress.GetPending(TYPE_ERASE, 0), 0u);
    EXPECT_EQ(m_progress.GetTotal(0), 100u);
}

// Nothing to weigh must not divide by zero: the steps are counted instead.
TEST_F(ProgressTest, ZeroTotalsGiveWholeStepCountsNeverNaN)
{
    struct SCase {
        const char* what;
        uint32_t blockSize;
        int32_t blocks;
    };
    // Both cases end with a weight of zero, one through the block count and the other through the
    // block size.
    const SCase cases[] = {
        {"empty block steps", 1024, 0},
        {"block size reported as 0", 0, 100},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CProgress progress;
        progress.SetBlockSize(0, c.blockSize);
        CEntryQueue queue(&progress);
        queue.PushBack(Download(0, c.blocks));
        queue.PushBack(Download(0, c.blocks));

        SQueueProgress between;
        progress.ComputeQueue(0, between);
        EXPECT_EQ(between.overallPercent, 0);
        const auto first = queue.TakeFront();
        SQueueProgress step;
        progress.ComputeStep(*first, 30, 500, step);
        // The first of two steps is taken, which counts as 1 / 2; the 30 percent passed in plays
        // no part.
        EXPECT_EQ(step.overallPercent, 50);
        EXPECT_FALSE(std::isnan(step.secondsLeft));
        const auto second = queue.TakeFront();
        progress.ComputeStep(*second, 100, 500, step);
        EXPECT_EQ(step.overallPercent, 100);
    }
    // Without entries even the step count is zero, so this checks the second possible division by
    // zero.
    CProgress fresh;
    SQueueProgress nothing;
    fresh.ComputeQueue(0, nothing);
    EXPECT_EQ(nothing.overallPercent, 0);
}

// Between steps no transfer runs, so no rate is at hand and no time is estimated.
TEST_F(ProgressTest, BetweenStepsWeighsBlocksWithoutTime)
{
    m_queue.PushBack(Download(0, 30));
    m_queue.PushBack(Download(0, 10));
    const auto first = m_queue.TakeFront();
    // Called for its effect, not its result: it leaves a rate of 600 behind, so the missing time
    // below is not due to a missing rate.
    Step(*first, 100, 600);

    const SQueueProgress progress = Between(0);

    // The first download is taken and counts in full, 30 of 30 + 10 blocks.
    EXPECT_DOUBLE_EQ(progress.overallPercent, 75);
    EXPECT_FALSE(progress.timeLeftValid);
    EXPECT_EQ(progress.stepPercent, 0);
}

TEST_F(ProgressTest, RatesThatWouldMakeAnInfiniteTimeCountAsUnknown)
{
    m_queue.PushBack(Download(0, 10));
    m_queue.PushBack(Download(0, 10));
    const auto step = m_queue.TakeFront();

    // Zero would divide by zero, and a negative rate would give a negative time. NaN makes every
    // ordered comparison false, so a test for "zero or less" alone would let it through.
    for (const double rate : {0.0, -5.0, std::nan("")}) {
        const SQueueProgress progress = Step(*step, 10, rate);
        EXPECT_FALSE(progress.timeLeftValid) << rate;
        EXPECT_TRUE(std::isfinite(progress.overallPercent)) << rate;
    }
}

TEST_F(ProgressTest, ANewConnectionForgetsRatesAndBlockSizes)
{
    m_queue.PushBack(Download(0, 10));
    m_queue.PushBack(Download(0, 10));
    const auto first = m_queue.TakeFront();
    Step(*first, 10, 600);

    m_progress.ResetRates();

    EXPECT_EQ(m_progress.GetBlockSize(0), -1);
    // The size is put back so that the forgotten rate is the one remaining reason for having no
    // time left.
    m_progress.SetBlockSize(0, 1024);
    EXPECT_FALSE(Step(*first, 10, kUnknown).timeLeftValid);
}

// A new plan starts its counts from zero, but the block sizes reported stay.
TEST_F(ProgressTest, ANewPlanKeepsBlockSizes)
{
    m_queue.PushBack(Download(0, 10));
    const auto first = m_queue.TakeFront();
    Step(*first, 10, 600);

    // A second queue on the same progress object begins the new plan, although the first queue
    // still exists. The block size from the fixture is not set again.
    CEntryQueue next(&m_progress);
    next.PushBack(Download(0, 20));
    next.PushBack(Download(0, 20));
    const auto step = next.TakeFront();
    const SQueueProgress progress = Step(*step, 0, 600);

    // Just the two new downloads count. None of their 20 + 20 blocks is done at 0 percent, hence
    // 40 / 600 s.
    EXPECT_EQ(m_progress.GetTotalEntries(), 2u);
    ASSERT_TRUE(progress.timeLeftValid);
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 40.0 / 600);
    EXPECT_DOUBLE_EQ(progress.overallPercent, 0);
}
