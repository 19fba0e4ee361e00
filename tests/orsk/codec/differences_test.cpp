#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "orsk/codec/ud1/differences.h"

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

} // namespace

// A stroke cut into calls of any length (short ones under the history's reach, block sizes
// and a frame's length, odd ones that end inside a group of lanes) gets from both calls the
// differences of the whole stroke read from its start, and the widths of each call's own.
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
    for (const auto& c : cases) {
        size_t total = 0;
        for (int32_t n : c.calls)
            total += size_t(n);
        const std::vector<int32_t> values = Values(total);
        for (int32_t order = 0; order < kEncoderOrders; ++order) {
            CDifferences all(c.channels);
            CDifferences one(c.channels);
            size_t at = 0;
            for (int32_t n : c.calls) {
                const std::string where = std::to_string(c.channels) + " channels, order " + std::to_string(order) +
                                          ", the call of " + std::to_string(n) + " at " + std::to_string(at);
                std::array<std::vector<int32_t>, kEncoderOrders> residuals;
                std::array<int32_t*, kEncoderOrders> into{};
                for (size_t k = 0; k < residuals.size(); ++k) {
                    residuals[k].assign(size_t(n), 0);
                    into[k] = residuals[k].data();
                }
                std::vector<int32_t> ofOrder(size_t(n), 0);
                const CDifferences::TWidths widths = all.Compute(values.data() + at, n, into);
                one.ComputeOrder(values.data() + at, n, order, ofOrder.data());
                uint32_t ored = 0;
                for (size_t i = 0; i < size_t(n); ++i) {
                    const int32_t expected = Difference(values, at + i, c.channels, order);
                    ASSERT_EQ(residuals[size_t(order)][i], expected) << where << ", value " << i;
                    ASSERT_EQ(ofOrder[i], expected) << where << ", value " << i;
                    ored |= uint32_t(expected ^ (expected >> 31));
                }
                EXPECT_EQ(widths[size_t(order)], Width(ored)) << where;
                at += size_t(n);
            }
        }
    }
}
