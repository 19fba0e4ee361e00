#pragma once

#include <cstdint>

namespace Orsk::Codec {
class CProgress;
struct SEncodeOptions;
}

namespace Orsk::Codec::UD1 {

class CStrokeReader;
struct SStrokePlan;

// Cuts the planned segments into blocks, reading them from the reader's current
// position, and chooses each block's order and width; blocks with the same coding merge
// into frames. Fills the plan's frames and each segment's first frame; reports 0 to 50 %.
// Throws CSmpEncode::EXCEPTION_CANCELLED when the progress object asks to stop.
// With pieces above 1 the blocks' widths are found by that many threads at once, each with
// a copy of the reader; the plan is the same whatever the count.
void PlanFrames(SStrokePlan& plan, CStrokeReader& reader, const SEncodeOptions& options, CProgress& progress,
                int32_t pieces = 1);

} // namespace Orsk::Codec::UD1
