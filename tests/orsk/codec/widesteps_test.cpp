#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framecodingfixtures.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/widesteps.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;

namespace {

// Residuals that reach both ends of their width, and the words of a frame that holds
// them, ending where the frame's words end so that no read may pass them.
struct SPacked {
    std::vector<int32_t> residuals;
    std::vector<uint8_t> words;
};

SPacked Pack(int32_t width, std::mt19937& random)
{
    const int32_t low = -(1 << (width - 1));
    const int32_t high = (1 << (width - 1)) - 1;
    std::uniform_int_distribution<int32_t> residual(low, high);
    SPacked packed;
    packed.residuals.resize(2000 + size_t(random() % 16));
    for (size_t i = 0; i < packed.residuals.size(); ++i)
        packed.residuals[i] = i % 29 == 0 ? low : i % 31 == 0 ? high : residual(random);
    const SCodecParams& params = SCodecParams::SetA();
    CHandFrames frame(params);
    frame.Frame(false, width, 1, packed.residuals);
    packed.words.assign(frame.Bytes().begin() + params.headerBits / 8, frame.Bytes().end());
    return packed;
}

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

// What a step that takes blocks of a size may take: all it is given where the processor
// runs the steps, up to the blocks whose reads stay in front of the limit; nothing where it
// does not.
void ExpectTaken(int32_t taken, int32_t most, int32_t block, int32_t shortOf, const std::string& name)
{
    EXPECT_EQ(taken % block, 0) << name;
    EXPECT_LE(taken, most) << name;
    if (WideStepsRun())
        EXPECT_GT(taken, most - block - shortOf) << name << ": stopped early";
    else
        EXPECT_EQ(taken, 0) << name;
}

} // namespace

TEST(WideSteps, EveryWidthUnpacksAsPacked)
{
    std::mt19937 random(5);
    for (int32_t width = 1; width <= 16; ++width) {
        const SPacked packed = Pack(width, random);
        std::vector<int32_t> residuals(packed.residuals.size(), 0);
        const int32_t most = int32_t(residuals.size()) - 3;
        const int32_t taken = UnpackBlocks(packed.words.data(), packed.words.data() + packed.words.size(), width,
                                           most, residuals.data());
        const std::string name = "width " + std::to_string(width);
        ExpectTaken(taken, most, 8, 24 * 8 / width, name);
        EXPECT_TRUE(std::equal(residuals.begin(), residuals.begin() + taken, packed.residuals.begin())) << name;
        EXPECT_TRUE(std::all_of(residuals.begin() + taken, residuals.end(), [](int32_t r) { return r == 0; }))
            << name << ": wrote past what it took";
    }
}

// Every width, order and channel count against the sums taken one residual at a time,
// from sums that wrap.
TEST(WideSteps, EightSumsAtATimeGiveTheSumsOfOneAtATime)
{
    std::mt19937 random(7);
    for (int32_t width = 1; width <= 16; ++width) {
        const SPacked packed = Pack(width, random);
        for (int32_t channels = 1; channels <= 2; ++channels) {
            for (int32_t order = 1; order <= 7; ++order) {
                std::vector<uint32_t> sums(size_t(channels * order));
                for (uint32_t& sum : sums)
                    sum = uint32_t(random());
                std::vector<uint32_t> expected = sums;
                const int32_t most = int32_t(packed.residuals.size()) - 11;
                const int32_t taken = AdvanceSums(order, channels, packed.words.data(),
                                                  packed.words.data() + packed.words.size(), width, most, sums.data());
                AdvanceOneByOne(order, channels, packed.residuals, taken, expected);
                const std::string name = std::to_string(channels) + " channels, order " + std::to_string(order) +
                                         ", width " + std::to_string(width);
                ExpectTaken(taken, most, 8, 24 * 8 / width, name);
                EXPECT_EQ(sums, expected) << name;
            }
        }
    }
}

TEST(WideSteps, WordsShorterThanABlocksReadsAreLeftAlone)
{
    const std::vector<uint8_t> words(23, 0xA5);
    std::vector<uint32_t> sums = {1, 2, 3};
    std::vector<int32_t> residuals(64, 0);
    EXPECT_EQ(AdvanceSums(3, 1, words.data(), words.data() + words.size(), 16, 64, sums.data()), 0);
    EXPECT_EQ(UnpackBlocks(words.data(), words.data() + words.size(), 16, 64, residuals.data()), 0);
    EXPECT_EQ(sums, (std::vector<uint32_t>{1, 2, 3}));
}

// The bounds take in every value stored, from bounds already widened; values that fit are
// stored as they are.
TEST(WideSteps, NarrowStoresKeepTheValuesAndTheirBounds)
{
    const struct {
        const char* name;
        std::vector<int32_t> values;
        int32_t least;
        int32_t most;
    } cases[] = {
        {"fits, the bounds inside", {-5, 7, 0, 3, -1, 2, 9, -8, 4, 4, 4, 4, 4, 4, 4, 4, 1}, -100, 100},
        {"the ends of 16 bits", {32767, -32768, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0, 0},
        {"beyond 16 bits", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 70000, -70000}, 0, 0},
        {"fewer than a block", {1, 2, 3}, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> stored(c.values.size(), 0);
        int32_t least = c.least;
        int32_t most = c.most;
        const int32_t count = int32_t(c.values.size());
        const int32_t taken = StoreNarrowBlocks(c.values.data(), count, stored.data(), least, most);
        ExpectTaken(taken, count, 16, 0, c.name);
        const auto [low, high] = std::minmax_element(c.values.begin(), c.values.begin() + taken);
        EXPECT_EQ(least, taken == 0 ? c.least : std::min(c.least, *low)) << c.name;
        EXPECT_EQ(most, taken == 0 ? c.most : std::max(c.most, *high)) << c.name;
        const bool fits = least >= INT16_MIN && most <= INT16_MAX;
        for (int32_t i = 0; fits && i < taken; ++i)
            EXPECT_EQ(stored[size_t(i)], c.values[size_t(i)]) << c.name << ", value " << i;
    }
}

// The search for a peak skips the whole blocks in front of the first that holds either
// value, and no block that holds one.
TEST(WideSteps, NarrowSearchesStopAtTheFirstBlockThatHoldsAValue)
{
    const struct {
        const char* name;
        int32_t count;
        std::vector<std::pair<int32_t, int16_t>> placed;
        int16_t least;
        int16_t most;
        int32_t expected; // where the wide steps run
    } cases[] = {
        {"in the first block", 64, {{5, 900}}, -900, 900, 0},
        {"the negative one, in the third block", 64, {{40, -900}, {60, 900}}, -900, 900, 32},
        {"only in the values behind the last block", 70, {{66, 900}}, -900, 900, 64},
        {"nowhere", 48, {}, -900, 900, 48},
        {"-32768, both ends alike", 48, {{20, -32768}}, -32768, -32768, 16},
        {"fewer than a block", 10, {{2, 900}}, -900, 900, 0},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> values(size_t(c.count));
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = int16_t(int32_t(i % 13) - 6);
        for (const auto& [at, value] : c.placed)
            values[size_t(at)] = value;
        const int32_t skipped = FindNarrowBlocks(values.data(), c.count, c.least, c.most);
        EXPECT_EQ(skipped, WideStepsRun() ? c.expected : 0) << c.name;
    }
}
