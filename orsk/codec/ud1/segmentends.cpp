/*
 * Turns a source's first end, loop start and end into the three cumulative segment ends of a plan.
 * The source is checked first, then the ends are shifted for the loop, then segments that are too
 * short are lengthened from front to back. All positions count values over all channels, not
 * sample frames. Setting segEndsKnown at the end lets the encoder plan again without recomputing
 * the ends until it clears the flag.
 */
#include "orsk/codec/ud1/segmentends.h"

#include <cstdint>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/ud1/strokeplan.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int64_t kLoopOffsetFrames = 5;

bool IsValidSpan(const SSmpHeader& source, bool looped)
{
    const int64_t ch = source.channels;
    if (ch < 1)
        return false;
    const int64_t first = source.firstEnd;
    const int64_t loop = source.loopStart;
    const int64_t end = source.end;
    if (first < 0 || loop < 0 || end < 0 || first > end || loop > end)
        return false;
    if (first % ch != 0 || loop % ch != 0 || end % ch != 0)
        return false;
    return !looped || first <= loop;
}

} // namespace

void ComputeSegmentEnds(SStrokePlan& plan, const SSmpHeader& source, bool looped)
{
    if (!IsValidSpan(source, looped))
        throw CSmpEncode::EXCEPTION_INVALID_LOOP;

    const SCodecParams& params = plan.params;
    const int64_t ch = plan.channels;
    auto& segEnd = plan.segEnd;
    segEnd[0] = source.firstEnd;
    segEnd[1] = looped ? source.loopStart : source.end;
    segEnd[2] = source.end;

    const int64_t minLen = int64_t(params.blockUnit / (params.blockMax - params.blockUnit)) * plan.blockLen;
    // An empty loop segment is not shifted, so an unlooped stroke keeps its end. With two channels
    // a loop moves by 10 values.
    if (segEnd[2] != segEnd[1]) {
        segEnd[1] += kLoopOffsetFrames * ch;
        segEnd[2] += kLoopOffsetFrames * ch;
    }
    if (segEnd[0] != 0 && segEnd[0] != segEnd[1] && segEnd[0] < minLen)
        throw CSmpEncode::EXCEPTION_INVALID_LOOP;

    for (int32_t s = 0; s < SStrokePlan::kLoopSegment; ++s) {
        const int64_t length = segEnd[s] - (s == 0 ? 0 : segEnd[s - 1]);
        if (length > 0 && length < minLen) {
            // The ends are cumulative, so the later ones move along and keep their lengths: with a
            // minimum of 100, ends of 200, 230 and 500 become 200, 300 and 570.
            for (int32_t later = s; later < SStrokePlan::kSegments; ++later)
                segEnd[later] += minLen - length;
        }
    }
    // Only a looped stroke has a loop segment, and its loop is not empty.
    const int64_t loopLength = int64_t(source.end) - source.loopStart;
    // Whole loops are added so that the segment still ends where the loop closes: a loop of 30
    // values with a minimum of 100 grows to 120.
    while (segEnd[2] > segEnd[1] && segEnd[2] - segEnd[1] < minLen)
        segEnd[2] += loopLength;
    plan.segEndsKnown = true;
}

} // namespace Orsk::Codec::UD1
