#pragma once

#include <cstdint>

namespace Orsk::Codec {

// Where a stroke's encoded words lie and how its level and gain are stored. The encoder
// fills the word positions relative to the stroke's own data; in a file they count from
// the start of the container.
struct SStrokeLayout {
    int32_t m_start = 0;
    int32_t m_firstEnd = 0;
    int32_t m_loopStart = 0;
    int32_t m_end = 0;
    int32_t m_level = 0;
    int32_t m_gainExponent = 0;
    int32_t m_gainMantissa = 0;
    int32_t m_shift = 0;
    uint32_t m_layoutWord = 0;

    bool operator==(const SStrokeLayout&) const = default;
};

} // namespace Orsk::Codec
