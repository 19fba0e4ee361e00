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
void PlanFrames(SStrokePlan& plan, CStrokeReader& reader, const SEncodeOptions& options, CProgress& progress);

} // namespace Orsk::Codec::UD1
