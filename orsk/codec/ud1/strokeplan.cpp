/*
 * Answers how many values a segment holds and where its frames end, from the bounds kept while
 * planning.
 */
#include "orsk/codec/ud1/strokeplan.h"

#include "orsk/codec/internal/codecparams.h"

namespace Orsk::Codec::UD1 {

SStrokePlan::SStrokePlan(const SCodecParams& params, int32_t channels)
    : params(params), channels(channels), blockLen(params.blockUnit * channels),
      extraMax((params.blockMax - params.blockUnit) * channels)
{
}

int64_t SStrokePlan::SegmentValues(int32_t s) const
{
    const int64_t start = s == 0 ? 0 : segEnd[s - 1];
    const int64_t values = segEnd[s] - start;
    // loopRepeat counts extra copies only: a loop of 100 values with loopRepeat 2 gives 300.
    return s == kLoopSegment ? values * (loopRepeat + 1) : values;
}

int32_t SStrokePlan::EndFrame(int32_t s) const
{
    return s + 1 < kSegments ? firstFrame[s + 1] : int32_t(frames.size());
}

} // namespace Orsk::Codec::UD1
