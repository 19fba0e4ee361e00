/*
 * Collects one record per sample and turns the records into key map zones. The add calls must come
 * first, since root keys are matched to records by sample id, and the root keys must be set before
 * the zones are built, since missing bottom keys are worked out from them.
 */
#include "orsk/codec/internal/legacyzonetable.h"

#include "orsk/codec/samplefile.h"

namespace Orsk::Codec {

void CLegacyZoneTable::AddV1(uint32_t sampleId, int32_t topKey)
{
    AddV2(sampleId, topKey, (m_mode == 1 || m_mode == 2) ? 1 : 0);
}

void CLegacyZoneTable::AddV2(uint32_t sampleId, int32_t topKey, int32_t mode)
{
    SLegacyZone record;
    record.m_topKey = topKey;
    record.m_mode = mode;
    record.m_sampleId = sampleId;
    m_records.push_back(record);
}

void CLegacyZoneTable::SetRootKey(uint32_t sampleId, int32_t rootKey)
{
    for (SLegacyZone& record : m_records) {
        // Only the first record with this id is changed; an unknown id changes nothing.
        if (record.m_sampleId == sampleId) {
            record.m_rootKey = rootKey;
            return;
        }
    }
}

void CLegacyZoneTable::BuildZones(SSampleFile& file)
{
    for (SLegacyZone& record : m_records) {
        if (record.m_bottomKey != 0)
            continue;
        // The zone just below is the one with the greatest root key under this one's.
        const SLegacyZone* below = nullptr;
        for (const SLegacyZone& other : m_records) {
            if (uint32_t(other.m_rootKey) < uint32_t(record.m_rootKey)
                && (below == nullptr || uint32_t(other.m_rootKey) > uint32_t(below->m_rootKey)))
                below = &other;
        }
        // Roots 40 and 60 with top keys 50 and 70 give bottom keys 1 and 51.
        record.m_bottomKey = (below != nullptr ? below->m_topKey : 0) + 1;
    }
    for (const SLegacyZone& record : m_records) {
        SMapZone zone(record.m_rootKey);
        zone.m_topKey = record.m_topKey;
        zone.m_bottomKey = record.m_bottomKey;
        zone.m_mode = record.m_mode;
        zone.m_entryCount = 1;
        file.AddZone(zone);
    }
}

} // namespace Orsk::Codec
