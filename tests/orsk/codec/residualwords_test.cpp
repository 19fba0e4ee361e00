#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "orsk/codec/ud1/residualwords.h"

using namespace Orsk::Codec::UD1;

namespace {

// The order of a restart frame's words, residual by residual as the channels place them: a
// channel places residuals until one completes a word or it has none left, then hands over;
// the partial words come last, channel 0 first.
std::vector<uint8_t> PlacedOneByOne(int32_t width, int32_t count, int32_t channels, int32_t wordBits)
{
    std::vector<uint8_t> order;
    std::array<int32_t, 2> left{};
    std::array<int32_t, 2> bits{};
    int32_t remaining = 0;
    for (int32_t channel = 0; channel < channels; ++channel) {
        left[size_t(channel)] = ChannelValues(count, channels, channel);
        remaining += left[size_t(channel)];
    }
    for (int32_t channel = 0; remaining > 0;) {
        if (left[size_t(channel)] == 0) {
            channel = (channel + 1) % channels;
            continue;
        }
        --left[size_t(channel)];
        --remaining;
        bits[size_t(channel)] += width;
        if (bits[size_t(channel)] >= wordBits) {
            bits[size_t(channel)] -= wordBits;
            order.push_back(uint8_t(channel));
            channel = (channel + 1) % channels;
        }
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (bits[size_t(channel)] > 0)
            order.push_back(uint8_t(channel));
    }
    return order;
}

} // namespace

// Every width, in words of 24 and 32 bits, for counts that leave the channels uneven, end
// on a whole word or a partial one, and hold fewer residuals than a word: the words come
// in the order the channels place their residuals, and there are as many as the frame
// takes.
TEST(ResidualWords, RestartFramesOrderTheirWordsAsTheChannelsPlaceTheirResiduals)
{
    std::vector<uint8_t> order;
    for (const int32_t wordBits : {24, 32}) {
        for (int32_t width = 1; width <= 16; ++width) {
            for (const int32_t count : {0, 1, 2, 3, 7, 15, 64, 65, 95, 96, 97, 1000, 1001, 16383}) {
                for (const int32_t channels : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << wordBits << "-bit words, width " << width << ", " << count
                                                    << " residuals, " << channels << " channels");
                    PerChannelWordOrder(width, count, channels, wordBits, order);
                    EXPECT_EQ(order, PlacedOneByOne(width, count, channels, wordBits));
                    EXPECT_EQ(int32_t(order.size()), PerChannelWords(width, count, channels, wordBits));
                }
            }
        }
    }
}

// Each channel's share of a frame's values, as its values k x channels + c count them, for
// every count a frame may hold up to a few groups past the history's seven.
TEST(ResidualWords, EachChannelHoldsTheValuesOfItsPlaces)
{
    for (int32_t channels = 1; channels <= 3; ++channels) {
        for (int32_t count = 0; count <= 40; ++count) {
            for (int32_t channel = 0; channel < channels; ++channel) {
                int32_t mine = 0;
                for (int32_t value = channel; value < count; value += channels)
                    ++mine;
                EXPECT_EQ(ChannelValues(count, channels, channel), mine)
                    << channels << " channels, count " << count << ", channel " << channel;
            }
        }
    }
}
