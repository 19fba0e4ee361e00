#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "orsk/codec/internal/largeblockallocator.h"
#include "orsk/codec/ud1/frameplan.h"

namespace Orsk::Codec {
struct SCodecParams;
}

namespace Orsk::Codec::UD1 {

// What the encoder knows about one stroke while it plans, checks and aligns it. A stroke
// is cut into three segments: the part before the first end, the part up to the loop and
// the loop itself; each non-empty segment starts a new frame.
struct SStrokePlan {
    // A long stroke has hundreds of thousands of frames: their list takes huge pages, where
    // small fresh pages would each cost a fault on the one thread that plans.
    using TFrames = std::vector<SFramePlan, SLargeBlockAllocator<SFramePlan>>;

    static constexpr int32_t kSegments = 3;
    static constexpr int32_t kLoopSegment = 2;

    SStrokePlan(const SCodecParams& params, int32_t channels);

    // Values of segment s as planned, with the loop repeated loopRepeat more times.
    int64_t SegmentValues(int32_t s) const;
    // The frames of segment s: [FirstFrame(s), EndFrame(s)).
    int32_t EndFrame(int32_t s) const;

    const SCodecParams& params;
    int32_t channels;
    int32_t blockLen; // values of a standard block
    int32_t extraMax; // values a longer block may add
    bool segEndsKnown = false;
    std::array<int64_t, kSegments> segEnd{};      // value index where each segment ends
    std::array<int32_t, kSegments> firstFrame{-1, -1, -1};
    std::array<int32_t, kSegments> expand{};      // words still missing for alignment
    std::array<int64_t, kSegments> segWords{};    // words of each segment, headers included
    // The frames in the order the values were read. A frame's residuals are the differences
    // of its order over its values, the history running on from the stroke's first value:
    // splitting or widening frames leaves them as they are.
    TFrames frames;
    int32_t blockCounter = 0;
    int32_t loopRepeat = 0; // extra copies of the loop segment
};

} // namespace Orsk::Codec::UD1
