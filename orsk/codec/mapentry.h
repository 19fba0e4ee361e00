#pragma once

#include <cstdint>

namespace Orsk::Codec {

// One sample placed in a zone of the key map.
struct SMapEntry {
    uint32_t m_sampleId = 0;
    double m_gainDb = 0.0;
    int32_t m_tuneCents = 0;
    int32_t m_level = 0x7FFF;
    int32_t m_extra1 = 0;
    int32_t m_extra2 = 127;

    bool operator==(const SMapEntry&) const = default;
};

} // namespace Orsk::Codec
