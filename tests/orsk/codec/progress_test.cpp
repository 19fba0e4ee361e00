/*
 * Exercises the figures that worker threads share through CProgress, and the forwarding done by
 * CProgressEx. A frame's ratio, order and width go into a CFrameStats batch, which AddFrameStats
 * merges into the ratio range and the two histograms, while input and output bytes are counted by
 * separate calls. Reset clears the figures but leaves a cancel request standing. The last test
 * puts a mock behind CProgressEx to see which calls reach it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/progress.h"
#include "orsk/codec/util/internal/progressex.h"
#include "orsk/codec/util/iprogress.h"

using Orsk::Codec::CFrameStats;
using Orsk::Codec::CProgress;
using Orsk::Codec::Util::CProgressEx;

namespace {

class CMockSink : public Orsk::Codec::Util::IProgress {
public:
    MOCK_METHOD(void, OnProgress, (int percent), (override));
    MOCK_METHOD(void, OnLog, (const wxString& text), (override));
};

} // namespace

namespace {

// One frame's figures, added as a batch of their own.
void AddFrame(CProgress& progress, double ratio, int order, int width)
{
    CFrameStats stats;
    stats.Add(ratio, order, width);
    progress.AddFrameStats(stats);
}

} // namespace

TEST(CodecProgress, StartsEmpty)
{
    CProgress progress;
    double min = 0;
    // Starts away from 0 so that the 0.0 expected below can only come from the call.
    double max = 1;
    progress.GetMinMaxRatio(min, max);
    EXPECT_EQ(min, CProgress::kNoMinRatio);
    EXPECT_EQ(max, 0.0);
    EXPECT_EQ(progress.GetRatioPercent(), 0.0);
    EXPECT_FALSE(progress.IsCancelled());
}

TEST(CodecProgress, EveryFrameCanMoveBothEndsOfTheRatioRange)
{
    // Falling ratios: each is a new minimum, and the first is also the maximum.
    CProgress progress;
    // Code that skipped the maximum whenever it found a new minimum would leave the maximum at its
    // empty 0.0, as no later ratio here rises above an earlier one.
    for (double ratio : {0.5, 0.4, 0.3})
        AddFrame(progress, ratio, 0, 1);
    double min = 0;
    double max = 0;
    progress.GetMinMaxRatio(min, max);
    EXPECT_EQ(min, 0.3);
    EXPECT_EQ(max, 0.5);
}

TEST(CodecProgress, HistogramsCountOnlyKnownWidthsAndOrders)
{
    CProgress progress;
    const struct {
        int order;
        int width;
    } frames[] = {{0, 1}, {7, 15}, {7, 15}, {3, 0}, {8, 16}, {-1, -1}};
    // Width and order are judged separately: order 3 is counted although its width 0 is not.
    // Widths 1 to 15 land at index width - 1, orders 0 to 7 at their own index, and the last two
    // frames count nowhere.
    for (const auto& f : frames)
        AddFrame(progress, 1.0, f.order, f.width);

    std::array<int, 15> widths{};
    widths[0] = 1;
    widths[14] = 2;
    EXPECT_EQ(progress.GetWidthHistogram(), widths);
    EXPECT_EQ(progress.GetOrderHistogram(), (std::array<int, 8>{1, 0, 0, 1, 0, 0, 0, 2}));
}

TEST(CodecProgress, RatioPercentAndResetKeepingTheCancelRequest)
{
    CProgress progress;
    progress.AddInput(1000);
    progress.AddInput(1000);
    progress.AddOutput(300);
    // Replaces the 300 instead of adding to it: 500 of 2,000 bytes is 25 %, where a sum of 800
    // would give 40 %.
    progress.SetOutput(500);
    EXPECT_DOUBLE_EQ(progress.GetRatioPercent(), 25.0);

    AddFrame(progress, 0.5, 2, 3);
    progress.Cancel();
    progress.Reset();
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(progress.GetInputBytes(), 0);
    EXPECT_EQ(progress.GetOutputBytes(), 0);
    EXPECT_EQ(progress.GetOrderHistogram(), (std::array<int, 8>{}));
    double min = 0;
    double max = 1;
    progress.GetMinMaxRatio(min, max);
    EXPECT_EQ(min, CProgress::kNoMinRatio);
    EXPECT_EQ(max, 0.0);
}

TEST(CodecProgress, CountsFromManyWorkersAddUp)
{
    CProgress progress;
    constexpr int kThreads = 8;
    constexpr int kFrames = 10000;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs;
        // progress can be shared by reference since the workers are joined before it goes away.
        workers.emplace_back([&progress, t] {
            for (int i = 0; i < kFrames; ++i) {
                // Each ratio from 0 to 79,999 occurs once, so a lost update at either end shows in
                // the range. Order and width stay within the histograms, so every frame must be
                // counted.
                AddFrame(progress, double(t * kFrames + i), i % 8, 1 + i % 15);
                progress.AddInput(2);
            }
        });
    }
    for (auto& worker : workers)
        worker.join();

    int frames = 0;
    for (int count : progress.GetOrderHistogram())
        frames += count;
    EXPECT_EQ(frames, kThreads * kFrames);
    EXPECT_EQ(progress.GetInputBytes(), 2 * kThreads * kFrames);
    double min = 0;
    double max = 0;
    progress.GetMinMaxRatio(min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, double(kThreads * kFrames - 1));
}

TEST(CodecProgressEx, PassesLogLinesToItsSink)
{
    CMockSink sink;
    CProgressEx progress(&sink);
    // The text must arrive unchanged, newline included. Expectations have to be set before the
    // calls they judge.
    EXPECT_CALL(sink, OnLog(wxString("Build Map Section\n")));
    EXPECT_CALL(sink, OnProgress(testing::_)).Times(0);
    progress.Log("Build Map Section\n");
    progress.SetPercent(50.0);

    // A null sink is allowed: the line is dropped without a call through the pointer.
    CProgressEx unowned(nullptr);
    unowned.Log("nobody listens");
}
