#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framecodingfixtures.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/residualsums.h"

using namespace Orsk::Codec;
using Orsk::Codec::UD1::AdvanceSums;
using Orsk::Codec::UD1::ResidualSumsRun;

namespace {

// The running sums of one residual at a time, as a frame's prediction keeps them.
void AdvanceOneByOne(int32_t order, int32_t channels, const std::vector<int32_t>& residuals, int32_t count,
                     std::vector<uint32_t>& sums)
{
    for (int32_t i = 0; i < count; ++i) {
        uint32_t carry = uint32_t(residuals[size_t(i)]);
        uint32_t* mine = &sums[size_t(i % channels * order)];
        for (int32_t k = order - 1; k >= 0; --k) {
            mine[k] += carry;
            carry = mine[k];
        }
    }
}

} // namespace

// Every width, order and channel count against the sums taken one residual at a time, from
// sums that wrap, over residuals that reach both ends of their width; the words end where
// the frame's do, so that no read may pass them.
TEST(ResidualSums, EightAtATimeGivesTheSumsOfOneAtATime)
{
    const SCodecParams& params = SCodecParams::SetA();
    const size_t headerBytes = size_t(params.headerBits / 8);
    std::mt19937 random(7);
    for (int32_t channels = 1; channels <= 2; ++channels) {
        for (int32_t order = 1; order <= 7; ++order) {
            for (int32_t width = 1; width <= 16; ++width) {
                const int32_t low = -(1 << (width - 1));
                const int32_t high = (1 << (width - 1)) - 1;
                std::uniform_int_distribution<int32_t> residual(low, high);
                std::vector<int32_t> residuals(2000 + size_t(random() % 16));
                for (size_t i = 0; i < residuals.size(); ++i)
                    residuals[i] = i % 29 == 0 ? low : i % 31 == 0 ? high : residual(random);
                CHandFrames frame(params);
                frame.Frame(false, width, order, residuals);
                const std::vector<uint8_t> words(frame.Bytes().begin() + ptrdiff_t(headerBytes), frame.Bytes().end());

                std::vector<uint32_t> sums(size_t(channels * order));
                for (uint32_t& sum : sums)
                    sum = uint32_t(random());
                std::vector<uint32_t> expected = sums;
                const int32_t most = int32_t(residuals.size()) - 11;
                const int32_t taken = AdvanceSums(order, channels, words.data(), words.data() + words.size(), width,
                                                  most, sums.data());
                AdvanceOneByOne(order, channels, residuals, taken, expected);

                const std::string name = std::to_string(channels) + " channels, order " + std::to_string(order) +
                                         ", width " + std::to_string(width);
                EXPECT_EQ(taken % 8, 0) << name;
                EXPECT_LE(taken, most) << name;
                EXPECT_EQ(sums, expected) << name;
                if (ResidualSumsRun())
                    EXPECT_GT(taken, most - 8 - 24 * 8 / width) << name << ": stopped early";
                else
                    EXPECT_EQ(taken, 0) << name;
            }
        }
    }
}

// Words too few for one block's reads are left to the caller.
TEST(ResidualSums, WordsShorterThanABlocksReadsAreLeftAlone)
{
    const std::vector<uint8_t> words(23, 0xA5);
    std::vector<uint32_t> sums = {1, 2, 3};
    EXPECT_EQ(AdvanceSums(3, 1, words.data(), words.data() + words.size(), 16, 64, sums.data()), 0);
    EXPECT_EQ(sums, (std::vector<uint32_t>{1, 2, 3}));
}
