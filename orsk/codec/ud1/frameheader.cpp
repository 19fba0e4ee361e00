/*
 * Packs a frame header into its word and builds the terminator.
 */
#include "orsk/codec/ud1/frameheader.h"

#include "orsk/codec/internal/codecparams.h"

namespace Orsk::Codec::UD1 {

SFrameHeader SFrameHeader::Terminator(const SCodecParams& params, int32_t channels)
{
    return SFrameHeader{true, 1, false, 0, params.blockUnit * channels};
}

uint32_t SFrameHeader::Pack() const
{
    // Width is stored less one: 16 becomes 15, which fits four bits.
    return (restart ? 1u << 23 : 0u) | (uint32_t(width - 1) & 0xF) << 19 | (loopMark ? 1u << 18 : 0u) |
           (uint32_t(order) & 0xF) << 14 | (uint32_t(count) & kMaxCount);
}

} // namespace Orsk::Codec::UD1
