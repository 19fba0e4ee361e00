#pragma once

#include <cstdint>

#include "orsk/codec/mapzone.h"

namespace Orsk::Codec {

// A zone of an older container as its map and stroke sections describe it: the zone's
// fields and the sample that plays in it.
struct SLegacyZone : SMapZone {
    uint32_t m_sampleId = 0;

    bool operator==(const SLegacyZone&) const = default;
};

} // namespace Orsk::Codec
