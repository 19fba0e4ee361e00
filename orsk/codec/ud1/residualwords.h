#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Orsk::Codec::UD1 {

// The widest residuals the frame writer accepts.
inline constexpr int32_t kMaxWrittenWidth = 14;

// How residuals fill words. Residuals are packed most significant bit first across word
// boundaries; the low bits of a last, partial word are 0.
//
// A restart frame of two channels in a set with words per channel packs each channel's
// residuals into words of its own, so that an instrument can start decoding either channel
// at the frame. The channels hand over to each other whenever one completes a word or has
// placed all its residuals, and the partial words come last, channel 0 first; the order of
// the words therefore depends only on the count and the width, and the reader rebuilds it.

inline int32_t ResidualWords(int32_t width, int32_t count, int32_t wordBits)
{
    return int32_t((int64_t(width) * count + wordBits - 1) / wordBits);
}

// Value k x channels + c belongs to channel c. Strokes have one or two channels, counted
// without a division: finding a long stroke's ends counts those of each of its frames.
inline int32_t ChannelValues(int32_t count, int32_t channels, int32_t channel)
{
    if (channels == 1)
        return count - channel;
    if (channels == 2)
        return (count - channel + 1) >> 1;
    return (count - channel + channels - 1) / channels;
}

int32_t PerChannelWords(int32_t width, int32_t count, int32_t channels, int32_t wordBits);

// The order of a frame packed per channel as runs: turns pairs of whole words, channel 0's
// first of each; then the whole words left to each channel, channel 0's first; then each
// channel's partial word, if it has one, channel 0's first. One channel has no turns.
struct SPerChannelRuns {
    int64_t turns = 0;
    std::array<int64_t, 2> rest{};
    std::array<bool, 2> partial{};
};
SPerChannelRuns PerChannelRuns(int32_t width, int32_t count, int32_t channels, int32_t wordBits);

// The channel of every word of a frame packed per channel, in the order they are written.
void PerChannelWordOrder(int32_t width, int32_t count, int32_t channels, int32_t wordBits,
                         std::vector<uint8_t>& order);

} // namespace Orsk::Codec::UD1
