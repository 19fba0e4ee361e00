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

SPerChannelRuns PerChannelRuns(int32_t width, int32_t count, int32_t channels, int32_t wordBits)
{
    constexpr int32_t kMaxChannels = 2;
    channels = std::min(channels, kMaxChannels);
    // A channel hands over at each word it completes, so the channels' whole words take
    // turns, channel 0 first, for as long as both have whole words to complete; a channel
    // with none left places its last residuals without completing a word and hands over for
    // good, and the other's whole words follow one after another. The partial words come
    // last, channel 0 first.
    SPerChannelRuns runs;
    for (int32_t channel = 0; channel < channels; ++channel) {
        const int64_t bits = int64_t(ChannelValues(count, channels, channel)) * width;
        runs.rest[size_t(channel)] = bits / wordBits;
        runs.partial[size_t(channel)] = bits % wordBits != 0;
    }
    runs.turns = channels == kMaxChannels ? std::min(runs.rest[0], runs.rest[1]) : 0;
    for (int32_t channel = 0; channel < channels; ++channel)
        runs.rest[size_t(channel)] -= runs.turns;
    return runs;
}

void PerChannelWordOrder(int32_t width, int32_t count, int32_t channels, int32_t wordBits,
                         std::vector<uint8_t>& order)
{
    const SPerChannelRuns runs = PerChannelRuns(width, count, channels, wordBits);
    order.clear();
    for (int64_t turn = 0; turn < runs.turns; ++turn) {
        order.push_back(0);
        order.push_back(1);
    }
    for (uint8_t channel = 0; channel < runs.rest.size(); ++channel)
        order.insert(order.end(), size_t(runs.rest[channel]), channel);
    for (uint8_t channel = 0; channel < runs.partial.size(); ++channel) {
        if (runs.partial[channel])
            order.push_back(channel);
    }
}

} // namespace Orsk::Codec::UD1
