#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "orsk/codec/splitrun.h"

using namespace Orsk::Codec;

// Whatever the count of threads, short of the chunks or beyond them, every chunk runs
// exactly once.
TEST(RunChunks, RunsEveryChunkOnce)
{
    for (int32_t threads : {1, 2, 3, 8}) {
        for (int32_t chunks : {0, 1, 2, 7, 16}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << chunks << " chunks");
            std::vector<std::atomic<int>> runs(static_cast<size_t>(chunks));
            RunChunks(threads, chunks, [&](int32_t chunk) { ++runs[size_t(chunk)]; });
            for (int32_t c = 0; c < chunks; ++c)
                EXPECT_EQ(runs[size_t(c)].load(), 1) << "chunk " << c;
        }
    }
}

// A chunk that throws (a cancel) reaches the caller whatever the count of threads, and no
// chunk starts after it: on one thread the chunks behind it never run.
TEST(RunChunks, AChunkThatThrowsStopsTheRest)
{
    for (int32_t threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::atomic<int> ran{0};
        const auto run = [&] {
            RunChunks(threads, 64, [&](int32_t chunk) {
                ++ran;
                if (chunk == 3)
                    throw std::runtime_error("cancelled");
            });
        };
        EXPECT_THROW(run(), std::runtime_error);
        if (threads == 1) {
            EXPECT_EQ(ran.load(), 4);
        }
    }
}
