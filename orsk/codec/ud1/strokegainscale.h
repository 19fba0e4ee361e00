#pragma once

#include <cstdint>

namespace Orsk::Codec::UD1 {

// How an encode stores the strokes' gains: scaled so that the loudest stroke of the file
// uses the whole range, or as they are (while the file's m_appKind is not 0). A gain read
// from a file is never scaled again. Each encode carries its own.
struct SStrokeGainScale {
    bool scaleGains = false;
    // The stroke level of largest magnitude over all strokes; 1 when there are none or all
    // are 0.
    int32_t largestLevel = 1;
};

} // namespace Orsk::Codec::UD1
