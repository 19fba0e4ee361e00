#pragma once

#include <cstdint>

namespace Orsk::Codec {
class CProgress;
}

namespace Orsk::Codec::UD1 {

struct SStrokePlan;

enum ESegmentCheck {
    SEGMENT_OK = 0,
    SEGMENT_RATIO_TOO_LOW = 1, // a frame codes too few values per word for the instrument
    SEGMENT_MISALIGNED = 2,    // the segment's words are not a multiple of the alignment
};

// Counts the words of segment s (headers included), sets its words and the words missing
// for alignment, and reports each frame's statistics and the segment's ratios.
ESegmentCheck CheckSegment(SStrokePlan& plan, int32_t s, int32_t strokeId, CProgress& progress);

// Adds exactly the missing words to segment s by splitting frames (one header word each)
// and then widening them (a word per standard block of the frame), never below the
// minimum ratio and never wider than the writer accepts. Whether nothing is missing now.
bool ExpandSegment(SStrokePlan& plan, int32_t s);

} // namespace Orsk::Codec::UD1
