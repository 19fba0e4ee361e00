#include "orsk/codec/ud1/residualwords.h"

#include <algorithm>
#include <array>

namespace Orsk::Codec::UD1 {

int32_t PerChannelWords(int32_t width, int32_t count, int32_t channels, int32_t wordBits)
{
    int32_t words = 0;
    for (int32_t channel = 0; channel < channels; ++channel)
        words += ResidualWords(width, ChannelValues(count, channels, channel), wordBits);
    return words;
}

void PerChannelWordOrder(int32_t width, int32_t count, int32_t channels, int32_t wordBits,
                         std::vector<uint8_t>& order)
{
    order.clear();
    constexpr int32_t kMaxChannels = 2;
    channels = std::min(channels, kMaxChannels);
    // A channel hands over at each word it completes, so the channels' whole words take
    // turns, channel 0 first, for as long as both have whole words to complete; a channel
    // with none left places its last residuals without completing a word and hands over for
    // good, and the other's whole words follow one after another. The partial words come
    // last, channel 0 first.
    std::array<int64_t, kMaxChannels> whole{};
    std::array<bool, kMaxChannels> partial{};
    for (int32_t channel = 0; channel < channels; ++channel) {
        const int64_t bits = int64_t(ChannelValues(count, channels, channel)) * width;
        whole[size_t(channel)] = bits / wordBits;
        partial[size_t(channel)] = bits % wordBits != 0;
    }
    const int64_t turns = channels == kMaxChannels ? std::min(whole[0], whole[1]) : 0;
    for (int64_t turn = 0; turn < turns; ++turn) {
        order.push_back(0);
        order.push_back(1);
    }
    for (int32_t channel = 0; channel < channels; ++channel)
        order.insert(order.end(), size_t(whole[size_t(channel)] - turns), uint8_t(channel));
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (partial[size_t(channel)])
            order.push_back(uint8_t(channel));
    }
}

} // namespace Orsk::Codec::UD1
