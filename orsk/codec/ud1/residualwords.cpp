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
    std::array<int32_t, kMaxChannels> left{};
    std::array<int32_t, kMaxChannels> bits{};
    int32_t remaining = 0;
    for (int32_t channel = 0; channel < channels && channel < kMaxChannels; ++channel) {
        left[channel] = ChannelValues(count, channels, channel);
        remaining += left[channel];
    }
    // A channel places residuals until one completes a word: as many as fill what its word
    // lacks, in one step per word rather than one per residual. The bits left over after a
    // word are fewer than a residual's, so no step completes two words.
    int32_t channel = 0;
    while (remaining > 0) {
        if (left[channel] == 0) {
            channel = (channel + 1) % channels;
            continue;
        }
        const int32_t placed = std::min(left[channel], (wordBits - bits[channel] + width - 1) / width);
        left[channel] -= placed;
        remaining -= placed;
        bits[channel] += placed * width;
        if (bits[channel] >= wordBits) {
            bits[channel] -= wordBits;
            order.push_back(uint8_t(channel));
            channel = (channel + 1) % channels;
        }
    }
    for (channel = 0; channel < channels && channel < kMaxChannels; ++channel) {
        if (bits[channel] > 0)
            order.push_back(uint8_t(channel));
    }
}

} // namespace Orsk::Codec::UD1
