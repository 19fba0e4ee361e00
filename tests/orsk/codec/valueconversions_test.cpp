/*
 * Pins how the codec's stored integers convert to and from decibels, cents, seconds and split
 * floating-point values. The tests check fixed values at the edges, and gains, decays and
 * mantissas are also sent through both directions. They share only a constant rate, so their order
 * is free.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orsk/codec/internal/valueconversions.h"

using namespace Orsk::Codec;

namespace {

constexpr double kStrokeRate = 21700.0;

} // namespace

TEST(ValueConversions, Gains)
{
    // Unity is 1048576, 2^20; -6 dB is 10^(-6/20) = 0.501187 of that, rounded to 525533.
    EXPECT_EQ(DecibelToGain(0.0), 1048576);
    EXPECT_EQ(DecibelToGain(-6.0), 525533);
    EXPECT_NEAR(GainToDecibel(2097152), 6.0206, 1e-4);
    EXPECT_DOUBLE_EQ(GainToDecibel(1048576), 0.0);
    EXPECT_TRUE(std::isinf(GainToDecibel(0)) && GainToDecibel(0) < 0);
    for (int gain : {1, 1000, 525533, 1048576, 16777215}) {
        EXPECT_NEAR(DecibelToGain(GainToDecibel(gain)), gain, 1) << gain;
    }
}

TEST(ValueConversions, Tunes)
{
    // 256 units make 100 cents, rounded to nearest: 2 units are 0.78 cents and give 1, while 1
    // unit is 0.39 and gives 0.
    const struct {
        int tune;
        int cents;
    } toCents[] = {{128, 50}, {-128, -50}, {1, 0}, {2, 1}, {-2, -1}, {0, 0}, {256, 100},
                   {8388607, 3276800}, {-8388608, -3276800}};
    for (const auto& row : toCents) {
        EXPECT_EQ(TuneToCents(row.tune), row.cents) << row.tune;
    }

    // This direction cuts towards zero instead: -1 cent is -2.56 units and gives -2.
    const struct {
        int cents;
        int tune;
    } toTune[] = {{50, 128}, {-1, -2}, {1, 2}, {0, 0}, {-50, -128}, {100, 256}};
    for (const auto& row : toTune) {
        EXPECT_EQ(CentsToTune(row.cents), row.tune) << row.cents;
    }
}

TEST(ValueConversions, Decays)
{
    EXPECT_EQ(TimeToCoefficient(0.0, kStrokeRate), -8388608);
    EXPECT_EQ(TimeToCoefficient(-1.0, kStrokeRate), -8388608);
    EXPECT_EQ(CoefficientToTime(0x800000, kStrokeRate), 0.0);
    // Only the low 24 bits of a coefficient count.
    EXPECT_EQ(CoefficientToTime(-8388608, kStrokeRate), 0.0);

    // A 24-bit coefficient holds long decays only to within about 2 %.
    for (double seconds : {0.01, 0.5, 1.0, 4.0, 30.0}) {
        const int coefficient = TimeToCoefficient(seconds, kStrokeRate);
        EXPECT_LT(coefficient, 0);
        EXPECT_NEAR(CoefficientToTime(coefficient, kStrokeRate), seconds, seconds * 0.02)
            << seconds;
    }
}

TEST(ValueConversions, Mantissas)
{
    // A value is mantissa / 2^23 * 2^exponent: 0.25 is 4194304 / 8388608 = 0.5, times 2^-1. Zero
    // is held as {0, 0}.
    const struct {
        double value;
        SMantissa split;
    } rows[] = {{1.0, {4194304, 1}},  {0.75, {6291456, 0}}, {0.0, {0, 0}},
                {-0.75, {-6291456, 0}}, {0.25, {4194304, -1}}, {8192.0, {4194304, 14}}};
    for (const auto& row : rows) {
        EXPECT_EQ(SplitMantissa(row.value), row.split) << row.value;
        EXPECT_DOUBLE_EQ(ScaleMantissa(row.split.mantissa, row.split.exponent), row.value);
    }
}

TEST(ValueConversions, NonFiniteValuesSplitToZeroInsteadOfLoopingForever)
{
    // The gain-scaling factor of a silent sample is 8192 / 0.
    EXPECT_EQ(SplitMantissa(std::numeric_limits<double>::infinity()), SMantissa());
    EXPECT_EQ(SplitMantissa(-std::numeric_limits<double>::infinity()), SMantissa());
    EXPECT_EQ(SplitMantissa(std::numeric_limits<double>::quiet_NaN()), SMantissa());
}

TEST(ValueConversions, PowerOfTwo)
{
    // The result is 2^(n-1), so 14 gives 2^13 = 8192.
    EXPECT_EQ(PowerOfTwo(1), 1.0);
    EXPECT_EQ(PowerOfTwo(14), 8192.0);
    EXPECT_EQ(PowerOfTwo(31), 1073741824.0);
}
