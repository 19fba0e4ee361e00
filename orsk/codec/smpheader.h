#pragma once

#include <cstdint>

namespace Orsk::Codec {

// Describes the values of a sample stream. Indexes count values, not frames: the values
// of a two-channel sample are interleaved, channel 0 first, and a frame is two values.
struct SSmpHeader {
    int32_t rate = 0;      // playback rate; the codec carries it unchanged
    int32_t channels = 0;  // 1 or 2
    int32_t bits = 0;      // resolution of the values
    int32_t firstEnd = 0;  // where the first segment ends; 0 when there is none
    int32_t loopStart = 0; // a looped sample loops from loopStart to end
    int32_t end = 0;       // one past the last value
    int32_t level = 0;     // the stroke's stored level, at resolution bits
    int32_t peak = 0;      // the value of largest magnitude, signed

    bool operator==(const SSmpHeader&) const = default;
};

} // namespace Orsk::Codec
