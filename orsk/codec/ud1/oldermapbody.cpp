/*
 * Reads and writes the older map body, a flat list of entries that each carry the top key of their
 * zone. Read puts the entries into the file and hands the zone details to the legacy table; Write
 * goes the other way and looks up each entry's zone to repeat its values. Any variant other than 1
 * is handled as 2.
 */
#include "orsk/codec/ud1/oldermapbody.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/keymap.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/mapvalues.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// Master gain and tune, nine reserved bytes, 128 keys and the entry count.
constexpr uint32_t kOlderMapFixedSize = 6 + 9 + SKeyMap::kKeys * 6 + 3;
constexpr uint32_t kReservedSize = 9;
constexpr uint32_t kMaxEntries = 0xFFFFFF;

// Sample id, gain and tune take three bytes each, the top key one and the level two, making 12;
// variant 2 adds a mode byte and two more bytes.
uint32_t EntrySize(int32_t variant) { return variant == 1 ? 12 : 15; }

} // namespace

bool COlderMapBody::Read(CSectionFraming& framing, int32_t variant, SSampleFile& file, CLegacyZoneTable& legacy)
{
    if (BodyBytesLeft(framing) < kOlderMapFixedSize)
        return false;
    CBinStream& in = framing.GetStream();
    SKeyMap& map = file.m_map;
    ReadMaster(in, map);
    // The reserved bytes are read and dropped to bring the stream to the first key.
    for (uint32_t i = 0; i < kReservedSize; ++i)
        in.ReadU8();
    for (size_t k = 0; k < SKeyMap::kKeys; ++k)
        ReadKey(in, map, k);
    const uint32_t count = in.ReadU24BE();
    // Tested before any entry is added: two entries of variant 2 need 30 bytes.
    if (uint64_t(count) * EntrySize(variant) > BodyBytesLeft(framing))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        SMapEntry entry;
        entry.m_sampleId = in.ReadU24BE();
        entry.m_gainDb = ReadGainDb(in);
        entry.m_tuneCents = ReadTuneCents(in);
        // Kept aside because it goes to the legacy table, not into the entry.
        const uint8_t topKey = in.ReadU8();
        entry.m_level = in.ReadU16BE();
        file.AddEntry(entry);
        if (variant == 1) {
            legacy.AddV1(entry.m_sampleId, topKey);
        } else {
            const uint8_t mode = in.ReadU8();
            // Dropped, but must be read to reach the next entry; Write puts zero here.
            in.ReadU16BE();
            legacy.AddV2(entry.m_sampleId, topKey, mode);
        }
    }
    return true;
}

void COlderMapBody::Write(CBinStream& out, int32_t variant, const SKeyMap& map)
{
    // Checked before any output; the count has three bytes, so 16777215 entries are the most.
    if (map.m_entries.size() > kMaxEntries)
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    WriteMaster(out, map);
    for (uint32_t i = 0; i < kReservedSize; ++i)
        out.WriteU8(0);
    for (size_t k = 0; k < SKeyMap::kKeys; ++k)
        WriteKey(out, map, k);
    out.WriteU24BE(uint32_t(map.m_entries.size()));
    for (size_t i = 0; i < map.m_entries.size(); ++i) {
        const SMapEntry& entry = map.m_entries[i];
        // Top key and mode belong to the zone in the map, so entries sharing a zone repeat them.
        const SMapZone& zone = ZoneForEntry(map, i);
        out.WriteU24BE(entry.m_sampleId);
        WriteGainDb(out, entry.m_gainDb);
        WriteTuneCents(out, entry.m_tuneCents);
        out.WriteU8(uint8_t(zone.m_topKey));
        out.WriteU16BE(uint32_t(entry.m_level));
        if (variant != 1) {
            out.WriteU8(uint8_t(zone.m_mode));
            out.WriteU16BE(0);
        }
    }
}

} // namespace Orsk::Codec::UD1
