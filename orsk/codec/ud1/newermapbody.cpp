/*
 * Reads and writes the newer map body, whose layout grows at versions 13, 14 and 21. Read takes
 * the master and key values straight into the map but gathers the zones in a list first, so that
 * they can be ordered and a failed zone leaves no zones added. Each variable part is measured
 * against the bytes left before it is read, using the size functions, which must therefore agree
 * with the field-by-field code. Write checks the counts first and then pairs entries with zones by
 * position alone.
 */
#include "orsk/codec/ud1/newermapbody.h"

#include <algorithm>
#include <vector>

#include "orsk/codec/binstream.h"
#include "orsk/codec/keymap.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/ud1/mapvalues.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// The thresholds are compared with >=, so a version keeps what the earlier ones added: version 21
// also has bottom keys and flags.
constexpr uint32_t kWithBottomKeys = 13;
constexpr uint32_t kWithFlags = 14;
constexpr uint32_t kWithSettings = 21;
constexpr uint32_t kTrailerMarker = 1;
constexpr uint32_t kTrailerMarkerSize = 4;
constexpr size_t kMaxZones = 0xFF;
constexpr int32_t kMaxZoneEntries = 0xFFFF;

// The settings block in its one order, for reading and writing alike.
struct SSetting {
    int32_t SKeyMap::*member;
    uint32_t width;
};
// The order and widths are the stored layout. The widths add up to the 17 in kSettingsSize, so a
// new row must raise that figure too, or Read checks for too few bytes.
constexpr SSetting kSettings[] = {
    {&SKeyMap::m_set1, 1}, {&SKeyMap::m_set2, 1},  {&SKeyMap::m_set3, 2},  {&SKeyMap::m_set4, 2},
    {&SKeyMap::m_set5, 1}, {&SKeyMap::m_set6, 2},  {&SKeyMap::m_set7, 1},  {&SKeyMap::m_set8, 2},
    {&SKeyMap::m_set9, 1}, {&SKeyMap::m_set10, 1}, {&SKeyMap::m_set11, 1}, {&SKeyMap::m_set12, 1},
    {&SKeyMap::m_set13, 1},
};
constexpr double SKeyMap::*kSettingGains[] = {&SKeyMap::m_setGainDb1, &SKeyMap::m_setGainDb2,
                                               &SKeyMap::m_setGainDb3, &SKeyMap::m_setGainDb4};
// Settings, four gains, two more bytes.
constexpr uint32_t kSettingsSize = 17 + 4 * 3 + 2;

// Three bytes of gain and three of tune; version 21 adds two pairs of one byte each.
uint32_t KeySize(uint32_t version) { return version >= kWithSettings ? 10 : 6; }
uint32_t ZoneSize(uint32_t version)
{
    // The base is root key, top key, mode and the two-byte entry count; a zone head takes 5 bytes
    // in version 12, 7 in version 13 and 8 from version 14.
    return 5 + (version >= kWithBottomKeys ? 2 : 0) + (version >= kWithFlags ? 1 : 0);
}
// Four bytes of sample id and two of level, then the two extra bytes from version 14.
uint32_t EntrySize(uint32_t version) { return version >= kWithFlags ? 8 : 6; }

void ReadKeyPairs(CBinStream& in, SKeyMap& map, size_t k)
{
    for (SKeyMap::KeyPair* pair : {&map.m_keyPairA[k], &map.m_keyPairB[k]}) {
        (*pair)[0] = in.ReadU8();
        (*pair)[1] = in.ReadU8();
    }
}

void WriteKeyPairs(CBinStream& out, const SKeyMap& map, size_t k)
{
    for (const SKeyMap::KeyPair* pair : {&map.m_keyPairA[k], &map.m_keyPairB[k]}) {
        out.WriteU8(uint8_t((*pair)[0]));
        out.WriteU8(uint8_t((*pair)[1]));
    }
}

void ReadSettings(CBinStream& in, SKeyMap& map)
{
    for (const SSetting& setting : kSettings)
        map.*setting.member = setting.width == 1 ? in.ReadU8() : in.ReadU16BE();
    for (double SKeyMap::*gain : kSettingGains)
        map.*gain = ReadGainDb(in);
    map.m_set14 = in.ReadU8();
    // Any nonzero byte reads as set and is written back as 1.
    map.m_set15 = in.ReadU8() != 0;
}

void WriteSettings(CBinStream& out, const SKeyMap& map)
{
    for (const SSetting& setting : kSettings) {
        if (setting.width == 1)
            out.WriteU8(uint8_t(map.*setting.member));
        else
            out.WriteU16BE(uint32_t(map.*setting.member));
    }
    for (double SKeyMap::*gain : kSettingGains)
        WriteGainDb(out, map.*gain);
    out.WriteU8(uint8_t(map.m_set14));
    out.WriteU8(map.m_set15 ? 1 : 0);
}

struct SZoneRead {
    SMapZone zone;
    std::vector<SMapEntry> entries;
};

bool ReadZone(CSectionFraming& framing, uint32_t version, SZoneRead& read)
{
    // Covers the zone's head only; its entries are checked once their count is known.
    if (BodyBytesLeft(framing) < ZoneSize(version))
        return false;
    CBinStream& in = framing.GetStream();
    SMapZone& zone = read.zone;
    zone.m_rootKey = in.ReadU8();
    zone.m_topKey = in.ReadU8();
    if (version >= kWithBottomKeys)
        zone.m_bottomKey = in.ReadU8();
    zone.m_mode = in.ReadU8();
    if (version >= kWithBottomKeys)
        zone.m_zoneSetting = in.ReadU8();
    if (version >= kWithFlags)
        zone.m_flag = in.ReadU8() != 0 ? 1 : 0;
    const uint16_t count = in.ReadU16BE();
    // Checked before the resize, so a count the body cannot hold neither allocates nor reads
    // entries. In version 12, three entries need 18 bytes.
    if (uint64_t(count) * EntrySize(version) > BodyBytesLeft(framing))
        return false;
    read.entries.resize(count);
    for (SMapEntry& entry : read.entries) {
        entry.m_sampleId = in.ReadU32BE();
        entry.m_level = in.ReadU16BE();
        if (version >= kWithFlags) {
            entry.m_extra1 = in.ReadU8();
            entry.m_extra2 = in.ReadU8();
        }
    }
    return true;
}

// Without stored bottom keys, zones are ordered from the top of the keyboard down and each
// reaches down to the zone below it. Entries move with their zones.
void OrderZones(std::vector<SZoneRead>& zones)
{
    // The sort is stable, so zones with equal root keys keep their stored order, which decides
    // which of them counts as the one below.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const SZoneRead& a, const SZoneRead& b) { return a.zone.m_rootKey > b.zone.m_rootKey; });
    // With top keys 72 and 50 in this order, the first zone gets bottom key 51. The last zone has
    // none below it and keeps the bottom key it had. Testing z + 1 keeps an empty list from
    // wrapping, as size() - 1 would.
    for (size_t z = 0; z + 1 < zones.size(); ++z)
        zones[z].zone.m_bottomKey = zones[z + 1].zone.m_topKey + 1;
}

} // namespace

bool CNewerMapBody::Read(CSectionFraming& framing, uint32_t version, SSampleFile& file)
{
    // Master gain and tune, the keys, the settings and the zone count byte. With 128 keys this is
    // 775 bytes in version 12 and 1318 in version 21. The reads up to the zone count rely on this
    // one check.
    const uint32_t fixedSize = 6 + uint32_t(SKeyMap::kKeys) * KeySize(version)
                               + (version >= kWithSettings ? kSettingsSize : 0) + 1;
    if (BodyBytesLeft(framing) < fixedSize)
        return false;
    CBinStream& in = framing.GetStream();
    SKeyMap& map = file.m_map;
    ReadMaster(in, map);
    for (size_t k = 0; k < SKeyMap::kKeys; ++k) {
        ReadKey(in, map, k);
        if (version >= kWithSettings)
            ReadKeyPairs(in, map, k);
    }
    if (version >= kWithSettings)
        ReadSettings(in, map);

    std::vector<SZoneRead> zones(in.ReadU8());
    for (SZoneRead& zone : zones) {
        if (!ReadZone(framing, version, zone))
            return false;
    }
    // Must come before the zones are added, since it changes both their order and their bottom
    // keys.
    if (version < kWithBottomKeys)
        OrderZones(zones);
    // Each zone is added directly before its own entries, the order in which Write expects to find
    // them.
    for (SZoneRead& read : zones) {
        file.AddZone(read.zone);
        for (const SMapEntry& entry : read.entries)
            file.AddEntry(entry);
    }

    // An older writer ends the body after the zones; the marker announces the trailer.
    if (version >= kWithSettings && framing.BytesLeftInSection() > kTrailerMarkerSize && in.ReadU32BE() != 0)
        map.m_trailer = in.ReadU8();
    // A body without a trailer is still valid; m_trailer then keeps the value it had.
    return true;
}

void CNewerMapBody::Write(CBinStream& out, uint32_t version, const SKeyMap& map)
{
    // All limits are checked before the first byte goes out, so a map that is refused leaves the
    // output untouched.
    if (map.m_zones.size() > kMaxZones)
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    uint64_t counted = 0;
    for (const SMapZone& zone : map.m_zones) {
        if (zone.m_entryCount < 0 || zone.m_entryCount > kMaxZoneEntries)
            throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
        counted += uint64_t(zone.m_entryCount);
    }
    // Guards the running index below, which would otherwise run past the end of m_entries.
    if (counted > map.m_entries.size())
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;

    WriteMaster(out, map);
    for (size_t k = 0; k < SKeyMap::kKeys; ++k) {
        WriteKey(out, map, k);
        if (version >= kWithSettings)
            WriteKeyPairs(out, map, k);
    }
    if (version >= kWithSettings)
        WriteSettings(out, map);
    out.WriteU8(uint8_t(map.m_zones.size()));
    // Runs on across the zones and is never reset: with entry counts 2 and 3, the second zone
    // takes entries 2 to 4.
    size_t next = 0;
    for (const SMapZone& zone : map.m_zones) {
        out.WriteU8(uint8_t(zone.m_rootKey));
        out.WriteU8(uint8_t(zone.m_topKey));
        if (version >= kWithFlags)
            out.WriteU8(uint8_t(zone.m_bottomKey));
        out.WriteU8(uint8_t(zone.m_mode));
        if (version >= kWithFlags) {
            out.WriteU8(uint8_t(zone.m_zoneSetting));
            out.WriteU8(zone.m_flag != 0 ? 1 : 0);
        }
        out.WriteU16BE(uint32_t(zone.m_entryCount));
        for (int32_t i = 0; i < zone.m_entryCount; ++i, ++next) {
            const SMapEntry& entry = map.m_entries[next];
            out.WriteU32BE(entry.m_sampleId);
            out.WriteU16BE(uint32_t(entry.m_level));
            if (version >= kWithFlags) {
                out.WriteU8(uint8_t(entry.m_extra1));
                out.WriteU8(uint8_t(entry.m_extra2));
            }
        }
    }
    if (version >= kWithSettings) {
        // Read needs a nonzero marker and more than four bytes left, which this marker and the
        // byte after it provide.
        out.WriteU32BE(kTrailerMarker);
        out.WriteU8(uint8_t(map.m_trailer));
    }
}

} // namespace Orsk::Codec::UD1
