#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// One frame the encoder will write. A long stroke plans a frame for every few blocks, and
// the pieces of a stroke planned on several threads are copied into one list: the fields
// are as small as their values allow.
struct SFramePlan {
    int32_t firstBlock = 0; // index of its first block in the stroke
    int32_t count = 0;      // values of all channels
    int8_t wordBits = 0;
    int8_t order = 0;
    int8_t width = 0;
    int8_t channels = 0;
    bool restart = false;
    bool loopMark = false;
    // The residuals are packed per channel (restart frames of two channels in a set with
    // words per channel).
    bool wordPerChannel = false;

    // Residual words, without the header.
    int32_t Words() const;

    bool operator==(const SFramePlan&) const = default;
};

} // namespace Orsk::Codec::UD1
