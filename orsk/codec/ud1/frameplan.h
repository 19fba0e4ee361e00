#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// One frame the encoder will write.
struct SFramePlan {
    int32_t wordBits = 0;
    int32_t firstBlock = 0; // index of its first block in the stroke
    bool restart = false;
    bool loopMark = false;
    int32_t order = 0;
    int32_t width = 0;
    int32_t count = 0; // values of all channels
    int32_t channels = 0;
    // The residuals are packed per channel (restart frames of two channels in a set with
    // words per channel).
    bool wordPerChannel = false;

    // Residual words, without the header.
    int32_t Words() const;

    bool operator==(const SFramePlan&) const = default;
};

} // namespace Orsk::Codec::UD1
