#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "orsk/codec/ud1/differences.h"
#include "orsk/codec/ud1/widesteps.h"

using namespace Orsk::Codec::UD1;

namespace {

// Values of every size a residual can take, the largest jumps included, so that the
// differences wrap round 32 bits.
std::vector<int32_t> Values(size_t count)
{
    std::vector<int32_t> values(count);
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        values[i] = i % 97 == 5 ? (i % 2 == 0 ? INT32_MAX : INT32_MIN) : int32_t(state) >> (state % 31);
    }
    return values;
}

// The order-k difference of value i from the previous values of its channel, those before
// the stroke taken as 0.
int32_t Difference(const std::vector<int32_t>& values, size_t i, int32_t channels, int32_t order)
{
    if (order == 0)
        return values[i];
    const auto before = i >= size_t(channels) ? uint32_t(Difference(values, i - size_t(channels), channels, order - 1))
                                               : 0u;
    return int32_t(uint32_t(Difference(values, i, channels, order - 1)) - before);
}

int32_t Width(uint32_t ored) { return std::max(CDifferences::kMinWidth, ored == 0 ? 1 : 33 - __builtin_clz(ored)); }

// The ways this processor takes differences: in AVX2's registers where it has them, and
// always in the registers every x86-64 has.
std::vector<bool> WaysOfDifferences()
{
    if (WideStepsRun())
        return {false, true};
    return {false};
}

} // namespace

// A stroke cut into calls of any length (short ones under the history's reach, block sizes
// and a frame's length, odd ones that end inside a group of lanes) gets the differences of
// the whole stroke read from its start, and the widths of each call's own, whether the
// calls take one order's residuals or every order's widths.
TEST(Differences, CallsOfAnyLengthGiveTheStrokesDifferences)
{
    const struct {
        int32_t channels;
        std::vector<int32_t> calls;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33, 48, 1, 4097}},
        {1, {4, 4, 4, 5, 100, 3}},
        {2, {2, 2, 8, 10, 12, 64, 66, 96, 6, 2, 8194}},
        {2, {10, 14, 18}},
    };
    for (bool wide : WaysOfDifferences()) {
        for (const auto& c : cases) {
            size_t total = 0;
            for (int32_t n : c.calls)
                total += size_t(n);
            const std::vector<int32_t> values = Values(total);
            for (int32_t order = 0; order < kEncoderOrders; ++order) {
                CDifferences all(c.channels, wide);
                CDifferences one(c.channels, wide);
                size_t at = 0;
                for (int32_t n : c.calls) {
                    const std::string where = std::to_string(c.channels) + " channels, order " +
                                              std::to_string(order) + (wide ? ", wide" : "") + ", the call of " +
                                              std::to_string(n) + " at " + std::to_string(at);
                    std::vector<int32_t> ofOrder(size_t(n), 0);
                    const CDifferences::TWidths widths = all.Widths(values.data() + at, n);
                    one.ComputeOrder(values.data() + at, n, order, ofOrder.data());
                    uint32_t ored = 0;
                    for (size_t i = 0; i < size_t(n); ++i) {
                        const int32_t expected = Difference(values, at + i, c.channels, order);
                        ASSERT_EQ(ofOrder[i], expected) << where << ", value " << i;
                        ored |= uint32_t(expected ^ (expected >> 31));
                    }
                    EXPECT_EQ(widths[size_t(order)], Width(ored)) << where;
                    at += size_t(n);
                }
            }
        }
    }
}

// Blocks taken in runs (each block's values before it in the run, the run's first behind the
// history of the runs before it) get the widths that calls block by block give, whatever the
// blocks' sizes, one or two channels, and however the runs are cut.
TEST(Differences, BlocksTakenInRunsGetTheWidthsOfCallsBlockByBlock)
{
    const struct {
        int32_t channels;
        std::vector<int32_t> sizes;
        std::vector<int32_t> runs; // blocks a run, in turn
    } cases[] = {
        {1, {32, 32, 33, 47, 32, 3, 1, 2, 32, 40, 32}, {3, 1, 5, 2}},
        {1, {1, 1, 1, 1, 1, 32, 32}, {7}},
        {2, {64, 64, 70, 2, 4, 64, 66}, {1, 4, 2}},
        {2, {2, 2, 2, 2, 64, 6}, {6}},
    };
    for (bool wide : WaysOfDifferences()) {
        for (const auto& c : cases) {
            size_t total = 0;
            for (int32_t n : c.sizes)
                total += size_t(n);
            const std::vector<int32_t> values = Values(total);
            CDifferences byBlock(c.channels, wide);
            std::vector<CDifferences::TWidths> expected;
            size_t at = 0;
            for (int32_t n : c.sizes) {
                expected.push_back(byBlock.Widths(values.data() + at, n));
                at += size_t(n);
            }
            CDifferences inRuns(c.channels, wide);
            std::vector<CDifferences::TWidths> widths(c.sizes.size());
            size_t block = 0;
            at = 0;
            for (int32_t blocks : c.runs) {
                inRuns.Widths(values.data() + at, c.sizes.data() + block, blocks, widths.data() + block);
                for (int32_t b = 0; b < blocks; ++b)
                    at += size_t(c.sizes[block++]);
            }
            for (size_t b = 0; b < c.sizes.size(); ++b)
                EXPECT_EQ(widths[b], expected[b]) << c.channels << " channels" << (wide ? ", wide" : "") << ", block " << b;
        }
    }
}

// A piece of a stroke that follows the values before it, however many there are (fewer
// than the history holds at the stroke's start), gets the differences and the widths the
// whole stroke read from its start gives there.
TEST(Differences, APieceThatFollowsTheValuesBeforeItGetsTheStrokesDifferences)
{
    const struct {
        int32_t channels;
        int32_t before;
        int32_t piece;
    } cases[] = {{1, 3, 40}, {1, 4, 33}, {1, 100, 7}, {2, 6, 64}, {2, 8, 70}, {2, 200, 18}};
    for (const auto& c : cases) {
        const std::vector<int32_t> values = Values(size_t(c.before + c.piece));
        for (int32_t order = 0; order < kEncoderOrders; ++order) {
            const std::string where = std::to_string(c.channels) + " channels, " + std::to_string(c.before) +
                                      " values before, order " + std::to_string(order);
            for (bool wide : WaysOfDifferences()) {
                CDifferences piece(c.channels, wide);
                CDifferences widths(c.channels, wide);
                piece.Follow(values.data(), c.before);
                widths.Follow(values.data(), c.before);
                std::vector<int32_t> ofOrder(size_t(c.piece), 0);
                piece.ComputeOrder(values.data() + c.before, c.piece, order, ofOrder.data());
                uint32_t ored = 0;
                for (size_t i = 0; i < size_t(c.piece); ++i) {
                    const int32_t expected = Difference(values, size_t(c.before) + i, c.channels, order);
                    ASSERT_EQ(ofOrder[i], expected) << where << (wide ? ", wide" : "") << ", value " << i;
                    ored |= uint32_t(expected ^ (expected >> 31));
                }
                EXPECT_EQ(widths.Widths(values.data() + c.before, c.piece)[size_t(order)], Width(ored))
                    << where << (wide ? ", wide" : "");
            }
        }
    }
}
