/*
 * Starts a key map with each key paired to itself, caps the master gain, and finds an entry's zone
 * by summing entry counts in zone order.
 */
#include "orsk/codec/keymap.h"

#include <algorithm>

namespace Orsk::Codec {

SKeyMap::SKeyMap()
{
    for (size_t k = 0; k < kKeys; ++k) {
        const auto key = int32_t(k);
        m_keyPairA[k] = {key, key};
        m_keyPairB[k] = {key, key};
    }
}

void ClampMasterGain(SKeyMap& map, double gainDb) { map.m_gainDb = std::min(gainDb, SKeyMap::kMaxMasterGainDb); }

const SMapZone& ZoneForEntry(const SKeyMap& map, size_t i)
{
    static const SMapZone kNoZone;
    // 64 bits: the counts come from files and may be negative or huge.
    int64_t counted = 0;
    for (const SMapZone& zone : map.m_zones) {
        counted += zone.m_entryCount;
        // With counts 2, 0 and 3, entry 2 passes the sums 2 and 2 and stops at the third zone,
        // whose sum is 5.
        if (int64_t(i) < counted)
            return zone;
    }
    return kNoZone;
}

uint8_t LegacyModeByte(const SKeyMap& map)
{
    for (const SMapZone& zone : map.m_zones) {
        if (zone.m_mode != 2)
            return zone.m_mode == 1 ? 1 : 0;
    }
    return 0;
}

} // namespace Orsk::Codec
