#pragma once

#include <cstdint>
#include <vector>

#include "orsk/codec/internal/legacyzone.h"

namespace Orsk::Codec {

struct SSampleFile;

// Older containers (variants 1 and 2) store one zone record per sample, spread over the
// map and stroke sections; the decoder collects them here and builds the key map's zones
// once every sample was read. One table belongs to one decode or encode.
//
// SetRootKey is called by the stroke jobs on worker threads: each call writes its own
// record and the table is not resized meanwhile, so it takes no lock.
class CLegacyZoneTable {
public:
    // Empties the records; the mode stays.
    void Clear() { m_records.clear(); }

    // The mode byte of a variant-1 common section.
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }

    const std::vector<SLegacyZone>& GetRecords() const { return m_records; }

    // Variant 1: the zone's mode follows the common section's mode byte.
    void AddV1(uint32_t sampleId, int32_t topKey);
    void AddV2(uint32_t sampleId, int32_t topKey, int32_t mode);

    // The first record of that sample gets the root key; an unknown sample changes nothing.
    void SetRootKey(uint32_t sampleId, int32_t rootKey);

    // Derives each missing bottom key from the zone just below it and appends one zone per
    // record, each holding one entry, to the sample file's key map.
    void BuildZones(SSampleFile& file);

private:
    std::vector<SLegacyZone> m_records;
    int32_t m_mode = 0;
};

} // namespace Orsk::Codec
