#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orsk/codec/mapentry.h"
#include "orsk/codec/mapzone.h"

namespace Orsk::Codec {

// The key map of a sample file: master and per-key gain and tune, the key pairs and
// settings of the newest map version, and the zones with the entries that place the
// samples. The entries of zone z are the m_entryCount entries that follow those of zones
// 0 to z-1.
struct SKeyMap {
    static constexpr size_t kKeys = 128;
    static constexpr double kMaxMasterGainDb = 9.00000021183401;

    using KeyPair = std::array<int32_t, 2>;

    SKeyMap();

    double m_gainDb = 0.0;
    int32_t m_tuneCents = 0;
    std::array<double, kKeys> m_keyGainDb{};
    std::array<int32_t, kKeys> m_keyTuneCents{};
    std::array<KeyPair, kKeys> m_keyPairA{};
    std::array<KeyPair, kKeys> m_keyPairB{};

    // Settings only the newest map version stores.
    int32_t m_trailer = 0;
    int32_t m_set1 = 0;
    int32_t m_set2 = 0;
    int32_t m_set3 = 0;
    int32_t m_set4 = 0;
    int32_t m_set5 = 0;
    int32_t m_set6 = 0;
    int32_t m_set7 = 0;
    int32_t m_set8 = 0;
    int32_t m_set9 = 0;
    int32_t m_set10 = 2;
    int32_t m_set11 = 2;
    int32_t m_set12 = 2;
    int32_t m_set13 = 2;
    double m_setGainDb1 = 0.0;
    double m_setGainDb2 = 0.0;
    double m_setGainDb3 = 0.0;
    double m_setGainDb4 = 0.0;
    int32_t m_set14 = 0;
    bool m_set15 = false;

    std::vector<SMapZone> m_zones;
    std::vector<SMapEntry> m_entries;

    bool operator==(const SKeyMap&) const = default;
};

// Stores the master gain read from a file, limited to what the instruments play.
void ClampMasterGain(SKeyMap& map, double gainDb);

// The zone that entry i belongs to; a zone with every field 0 when no zone counts it.
const SMapZone& ZoneForEntry(const SKeyMap& map, size_t i);

// The mode byte of an older container's common section: 1 when the first zone whose mode
// is not 2 has mode 1, else 0.
uint8_t LegacyModeByte(const SKeyMap& map);

} // namespace Orsk::Codec
