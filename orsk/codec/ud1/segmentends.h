#pragma once

namespace Orsk::Codec {
struct SSmpHeader;
}

namespace Orsk::Codec::UD1 {

struct SStrokePlan;

// Sets the plan's three segment ends from the source's first end, loop start and end.
// The loop segment starts five frames after the loop start (reading past the end wraps to
// the loop start, so the segment is the loop rotated), and every non-empty segment is at
// least a minimum length so that its remainder can be spread over its first blocks: short
// leading segments grow, a short loop is repeated.
//
// Throws CSmpEncode::EXCEPTION_INVALID_LOOP for ends outside the source, ends that are
// not whole frames, a loop that starts before the first end, and a first end that is
// neither 0, nor the loop segment's start, nor at least the minimum length.
void ComputeSegmentEnds(SStrokePlan& plan, const SSmpHeader& source, bool looped);

} // namespace Orsk::Codec::UD1
