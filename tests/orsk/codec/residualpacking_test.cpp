#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orsk/codec/ud1/residualpacking.h"
#include "orsk/codec/ud1/widesteps.h"

using namespace Orsk::Codec::UD1;

namespace {

// Residuals that fit width bits as two's complement, both signs and both ends of the range.
std::vector<int32_t> Residuals(int32_t count, int32_t width)
{
    std::vector<int32_t> residuals(static_cast<size_t>(count));
    uint32_t state = uint32_t(width) * 7919u + uint32_t(count);
    const int64_t low = -(int64_t(1) << (width - 1));
    const int64_t span = int64_t(1) << width;
    for (size_t i = 0; i < residuals.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        residuals[i] = i % 11 == 3 ? int32_t(low) : i % 13 == 4 ? int32_t(low + span - 1) : int32_t(low + int64_t(state % uint64_t(span)));
    }
    return residuals;
}

// The residuals' bits one at a time, most significant first, into big-endian words of
// wordBytes bytes, the last word filled with 0.
std::vector<uint8_t> PackedBitByBit(const std::vector<int32_t>& residuals, int32_t width, int32_t wordBytes)
{
    std::vector<bool> bits;
    for (int32_t residual : residuals) {
        for (int32_t b = width - 1; b >= 0; --b)
            bits.push_back((uint32_t(residual) >> b & 1) != 0);
    }
    while (bits.size() % size_t(8 * wordBytes) != 0)
        bits.push_back(false);
    std::vector<uint8_t> bytes(bits.size() / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        bytes[i / 8] = uint8_t(bytes[i / 8] | (bits[i] ? 0x80 >> (i % 8) : 0));
    return bytes;
}

std::vector<bool> WaysOfPacking()
{
    if (WideStepsRun())
        return {false, true};
    return {false};
}

} // namespace

// Every width a residual can have, in words of 3 and 4 bytes, gets the bits one at a time
// give: counts that end inside a step of sixteen or eight, a pair or a word, on either way of
// packing, and nothing is written past the last word.
TEST(ResidualPacking, EveryWidthAndCountGivesTheBitsInOrder)
{
    const std::vector<int32_t> counts = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 40, 48, 100};
    for (bool wide : WaysOfPacking()) {
        for (int32_t wordBytes : {3, 4}) {
            for (int32_t width = 1; width <= 32; ++width) {
                for (int32_t count : counts) {
                    const std::vector<int32_t> residuals = Residuals(count, width);
                    const std::vector<uint8_t> expected = PackedBitByBit(residuals, width, wordBytes);
                    std::vector<uint8_t> packed(expected.size() + 8, 0xA5);
                    const uint8_t* end =
                        PackResiduals(packed.data(), residuals.data(), count, width, wordBytes, wide);
                    const std::string where = std::to_string(width) + " bits, " + std::to_string(count) +
                                              " residuals, words of " + std::to_string(wordBytes) +
                                              (wide ? ", wide" : "");
                    ASSERT_EQ(size_t(end - packed.data()), expected.size()) << where;
                    EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + std::ptrdiff_t(expected.size())), expected)
                        << where;
                    EXPECT_EQ(packed[expected.size()], 0xA5) << where;
                }
            }
        }
    }
}
