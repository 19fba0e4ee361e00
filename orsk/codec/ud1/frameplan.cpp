/*
 * Counts a planned frame's residual words by the packing the frame was planned with.
 */
#include "orsk/codec/ud1/frameplan.h"

#include "orsk/codec/ud1/residualwords.h"

namespace Orsk::Codec::UD1 {

int32_t SFramePlan::Words() const
{
    return wordPerChannel ? PerChannelWords(width, count, channels, wordBits) : ResidualWords(width, count, wordBits);
}

} // namespace Orsk::Codec::UD1
