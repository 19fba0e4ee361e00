/*
 * Checks the map section across its versions: the older ones, 8 to 10, and the newer ones, 12 to
 * 21. SampleMap builds a key map limited to what a version can store, WriteMap and ReadMap pass it
 * through a container, and the result is compared as a whole. NewerMapSection and OlderMapSection
 * produce bytes for versions that the writer does not pick by itself. Older maps yield one legacy
 * record per entry instead of zones, while newer maps yield the zones directly, ordered from the
 * top key down.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/valueconversions.h"
#include "orsk/codec/keymap.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionmap.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

namespace {

SMapZone Zone(int32_t root, int32_t top, int32_t bottom, int32_t mode, int32_t setting, int32_t flag)
{
    SMapZone zone(root);
    zone.m_topKey = top;
    zone.m_bottomKey = bottom;
    zone.m_mode = mode;
    zone.m_zoneSetting = setting;
    zone.m_flag = flag;
    return zone;
}

// The defaults 0 and 127 are what the reader supplies for versions before 14, which do not store
// these two values.
SMapEntry Entry(uint32_t id, int32_t level, int32_t extra1 = 0, int32_t extra2 = 127)
{
    SMapEntry entry;
    entry.m_sampleId = id;
    entry.m_level = level;
    entry.m_extra1 = extra1;
    entry.m_extra2 = extra2;
    return entry;
}

// A key map holding only what the map version stores, with gains and tunes that survive
// their fixed-point forms exactly.
SSampleFile SampleMap(uint32_t version)
{
    SSampleFile file;
    SKeyMap& map = file.m_map;
    // Below unity, which is 0x100000, because the reader limits the master gain and a limited
    // value would not compare equal.
    map.m_gainDb = GainToDecibel(0x0C0000);
    map.m_tuneCents = -100;
    for (size_t k = 0; k < SKeyMap::kKeys; ++k) {
        map.m_keyGainDb[k] = GainToDecibel(int(0x100000 + k * 1000));
        // Runs from -100 to 100 in steps of 25 cents. 100 cents are stored as 256, so a step is
        // exactly 64 and nothing is lost to rounding.
        map.m_keyTuneCents[k] = (int32_t(k % 9) - 4) * 25;
    }
    const bool newer = version >= 12;
    const bool flags = version >= 14;
    // Zones from the top down, so that the versions without bottom keys derive the same.
    file.AddZone(Zone(72, 127, 72, 1, flags ? 3 : 0, flags ? 1 : 0));
    file.AddEntry(Entry(1, 0x7FFF, flags ? 5 : 0, flags ? 6 : 127));
    file.AddEntry(Entry(2, 100, flags ? 7 : 0, flags ? 8 : 127));
    file.AddZone(Zone(55, 71, 55, newer ? 2 : 1, 0, 0));
    file.AddEntry(Entry(0x123456, 0xFFFF));
    file.AddZone(Zone(40, 54, 0, 0, flags ? 9 : 0, 0));
    file.AddEntry(Entry(4, 1));
    // Gain and tune per entry exist only in the older maps; newer entries keep their defaults.
    if (!newer) {
        for (SMapEntry& entry : map.m_entries) {
            entry.m_gainDb = GainToDecibel(int(0x080000 + entry.m_sampleId));
            entry.m_tuneCents = -50;
        }
    }
    if (version == 21) {
        for (size_t k = 0; k < SKeyMap::kKeys; ++k) {
            map.m_keyPairA[k] = {int32_t(k), int32_t(127 - k)};
            map.m_keyPairB[k] = {int32_t(k / 2), 255};
        }
        // The settings get the distinct values 1 to 14, so two swapped fields show up. The four
        // that are stored in two bytes are then replaced by values with differing high and low
        // bytes, which also exposes a wrong byte order.
        int32_t value = 0x0101;
        for (int32_t* set : {&map.m_set1, &map.m_set2, &map.m_set3, &map.m_set4, &map.m_set5, &map.m_set6,
                             &map.m_set7, &map.m_set8, &map.m_set9, &map.m_set10, &map.m_set11, &map.m_set12,
                             &map.m_set13, &map.m_set14})
            *set = value++ & 0xFF;
        map.m_set3 = 0xA1B2;
        map.m_set4 = 0xC3D4;
        map.m_set6 = 0xE5F6;
        map.m_set8 = 0x0718;
        // The four gains include the smallest non-zero, the unity and the largest 24-bit factor.
        map.m_setGainDb1 = GainToDecibel(1);
        map.m_setGainDb2 = GainToDecibel(0x100000);
        map.m_setGainDb3 = GainToDecibel(0xFFFFFF);
        map.m_setGainDb4 = GainToDecibel(0x123456);
        map.m_set15 = true;
        map.m_trailer = 9;
    }
    return file;
}

struct SMapRead {
    ESectionResult result;
    SSampleFile file;
    CLegacyZoneTable legacy;
};

SMapRead ReadMap(const SCodecFormat& format, const std::vector<uint8_t>& bytes)
{
    SMapRead read;
    CSectionMap reader(read.file, &read.legacy);
    read.result = ReadSection(format, bytes, reader);
    return read;
}

// Copies just the map into a new file, because the writer needs a non-const SSampleFile and the
// caller's must stay as it is for the comparison.
std::vector<uint8_t> WriteMap(const SCodecFormat& format, const SSampleFile& file)
{
    SSampleFile copy;
    copy.m_map = file.m_map;
    CSectionMap writer(copy);
    return WriteContainer(format, {&writer});
}

// Container header plus the map's own section header: 9 + 9 = 18 for the older containers, 16 + 12
// = 28 for the newer.
uint32_t MapBodyStart(const SCodecFormat& format)
{
    return uint32_t(WriteContainer(format, {}).size()) + (format.IsOlderContainer() ? 9 : 12);
}

} // namespace

TEST(SectionMap, NewerVersionsRoundTripEverythingTheyStore)
{
    const struct {
        SCodecFormat format;
        uint32_t version;
    } cases[] = {{kVariant3, 12}, {kVariant3Later, 14}, {kVariant4, 21}};
    for (const auto& c : cases) {
        const SSampleFile written = SampleMap(c.version);
        const std::vector<uint8_t> bytes = WriteMap(c.format, written);
        // In a newer header the version lies between the tag and the length, so it starts 8 bytes
        // before the body.
        EXPECT_EQ(Slice(bytes, MapBodyStart(c.format) - 8, 4), BigEndian(c.version, 4));
        const SMapRead read = ReadMap(c.format, bytes);
        ASSERT_EQ(read.result, SECTION_READ) << c.version;
        EXPECT_TRUE(read.file.m_map == written.m_map) << c.version;
    }
}

TEST(SectionMap, OlderVersionsRoundTripKeysAndEntriesAndRecordLegacyZones)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2}) {
        const SSampleFile written = SampleMap(9);
        const SMapRead read = ReadMap(format, WriteMap(format, written));
        ASSERT_EQ(read.result, SECTION_READ);
        SKeyMap expected = written.m_map;
        // The zones are built later from the legacy records.
        expected.m_zones.clear();
        EXPECT_TRUE(read.file.m_map == expected) << format.variant;
        const std::vector<SLegacyZone>& records = read.legacy.GetRecords();
        ASSERT_EQ(records.size(), 4u);
        // One record per entry, in entry order: the first zone holds two entries, hence 127 twice.
        const int32_t tops[] = {127, 127, 71, 54};
        const int32_t modes[] = {1, 1, 1, 0};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(records[i].m_sampleId, written.m_map.m_entries[i].m_sampleId);
            EXPECT_EQ(records[i].m_topKey, tops[i]);
            // Variant 1 takes the mode from the common section's mode byte (0 here).
            EXPECT_EQ(records[i].m_mode, format.variant == 2 ? modes[i] : 0);
        }
    }
}

TEST(SectionMap, EmptyMapRoundTripsInEveryVariant)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2, kVariant3, kVariant3Later, kVariant4}) {
        const SSampleFile written;
        const SMapRead read = ReadMap(format, WriteMap(format, written));
        ASSERT_EQ(read.result, SECTION_READ) << format.variant;
        EXPECT_TRUE(read.file.m_map == written.m_map) << format.variant;
        EXPECT_TRUE(read.legacy.GetRecords().empty());
    }
}

TEST(SectionMap, GainAndTuneBytes)
{
    SSampleFile file;
    file.m_map.m_keyGainDb[0] = 0.0;
    file.m_map.m_keyTuneCents[0] = -100;
    file.m_map.m_gainDb = 12.0;
    for (const SCodecFormat& format : {kVariant2, kVariant3}) {
        const std::vector<uint8_t> bytes = WriteMap(format, file);
        // Key 0 follows the master gain and tune of 3 bytes each, and in older containers 9 more
        // bytes. That is offset 33 for variant 2 and 34 for variant 3.
        const uint32_t key0 = MapBodyStart(format) + 6 + (format.IsOlderContainer() ? 9 : 0);
        // 0 dB is 0x100000, and -100 cents are -256, which is FF FF 00 in 24 bits.
        EXPECT_EQ(Slice(bytes, key0, 6), (std::vector<uint8_t>{0x10, 0, 0, 0xFF, 0xFF, 0x00}));
        // A master gain above what the instruments play is limited when read.
        EXPECT_EQ(ReadMap(format, bytes).file.m_map.m_gainDb, SKeyMap::kMaxMasterGainDb);
    }
}

TEST(SectionMap, SettingsAreWrittenInTheOrderTheyAreRead)
{
    const SSampleFile written = SampleMap(21);
    const std::vector<uint8_t> bytes = WriteMap(kVariant4, written);
    const SKeyMap& map = written.m_map;
    std::vector<uint8_t> expected;
    // The byte image is built here by hand because a round trip alone would not notice writer and
    // reader sharing the same wrong order.
    auto add = [&expected](int32_t value, int width) {
        const std::vector<uint8_t> field = BigEndian(uint32_t(value), width);
        expected.insert(expected.end(), field.begin(), field.end());
    };
    add(map.m_set1, 1);
    add(map.m_set2, 1);
    add(map.m_set3, 2);
    add(map.m_set4, 2);
    add(map.m_set5, 1);
    add(map.m_set6, 2);
    add(map.m_set7, 1);
    add(map.m_set8, 2);
    for (int32_t value : {map.m_set9, map.m_set10, map.m_set11, map.m_set12, map.m_set13})
        add(value, 1);
    // Each of the 128 keys takes 10 bytes in version 21: gain 3, tune 3 and two pairs of 2. The 17
    // bytes compared are the widths added above, 12 for the first eight settings and 5 for the
    // rest.
    EXPECT_EQ(Slice(bytes, MapBodyStart(kVariant4) + 6 + 128 * 10, 17), expected);
}

TEST(SectionMap, UnorderedZonesOfVersion12AreOrderedWithTheirEntries)
{
    SSampleFile written;
    // Version 12 does not store bottom keys, so the zeros given here are lost and the expected 72,
    // 55 and 0 can only come from the ordered zones.
    written.AddZone(Zone(40, 54, 0, 0, 0, 0));
    written.AddEntry(Entry(40, 1));
    written.AddZone(Zone(72, 127, 0, 1, 0, 0));
    written.AddEntry(Entry(72, 2));
    // Zone 72 gets two entries, so moving entries one for one with the zones would assign them
    // wrongly.
    written.AddEntry(Entry(73, 3));
    written.AddZone(Zone(55, 71, 0, 2, 0, 0));
    written.AddEntry(Entry(55, 4));
    const SMapRead read = ReadMap(kVariant3, WriteMap(kVariant3, written));
    ASSERT_EQ(read.result, SECTION_READ);
    const std::vector<SMapZone>& zones = read.file.m_map.m_zones;
    ASSERT_EQ(zones.size(), 3u);
    const int32_t roots[] = {72, 55, 40};
    const int32_t bottoms[] = {72, 55, 0};
    for (size_t z = 0; z < 3; ++z) {
        EXPECT_EQ(zones[z].m_rootKey, roots[z]);
        EXPECT_EQ(zones[z].m_bottomKey, bottoms[z]);
    }
    // Each entry still belongs to the zone it was written with.
    const std::vector<SMapEntry>& entries = read.file.m_map.m_entries;
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t root = ZoneForEntry(read.file.m_map, i).m_rootKey;
        // Sample ids equal the root of their zone, except 73, which belongs to root 72 and gives a
        // difference of 1.
        EXPECT_EQ(int32_t(entries[i].m_sampleId) - root, int32_t(entries[i].m_sampleId) >= 73 ? 1 : 0) << i;
    }
}

TEST(SectionMap, Variant1EntryWithoutZoneIsWrittenWithTopKey0)
{
    SSampleFile written;
    written.AddZone(Zone(60, 80, 0, 0, 0, 0));
    written.AddEntry(Entry(1, 5));
    written.m_map.m_entries.push_back(Entry(2, 6)); // counted in no zone
    const SMapRead read = ReadMap(kVariant1, WriteMap(kVariant1, written));
    ASSERT_EQ(read.result, SECTION_READ);
    ASSERT_EQ(read.legacy.GetRecords().size(), 2u);
    EXPECT_EQ(read.legacy.GetRecords()[0].m_topKey, 80);
    EXPECT_EQ(read.legacy.GetRecords()[1].m_topKey, 0);
}

namespace {

// A newer map body of any version, built field by field: one zone with one entry, and
// the trailer's marker when asked for.
std::vector<uint8_t> NewerMapSection(const SCodecFormat& format, uint32_t version, bool marker = true)
{
    CBinStreamMemory out;
    // Puts the container header into the stream first; the framing below then appends the map to
    // the same stream.
    WriteContainer(format, out, {});
    CSectionFraming framing(format, format.GetParams(), out);
    framing.Open({MakeTag("map"), version, -1});
    out.WriteU24BE(0x100000);
    out.WriteU24BE(0);
    for (int k = 0; k < 128; ++k) {
        out.WriteU24BE(0x100000);
        out.WriteU24BE(256);
        // Key 5 gets the bytes 5, 6, 7, 8, so its second pair must read as 7 and 8.
        if (version == 21) {
            for (int b = 0; b < 4; ++b)
                out.WriteU8(uint8_t(k + b));
        }
    }
    if (version == 21) {
        // The 17 bytes count up from 1, so the last one-byte setting, m_set13, reads as 17.
        for (int i = 0; i < 17; ++i)
            out.WriteU8(uint8_t(i + 1));
        for (int i = 0; i < 4; ++i)
            out.WriteU24BE(0x100000);
        out.WriteU8(3);
        out.WriteU8(1);
    }
    out.WriteU8(1);
    out.WriteU8(60);
    out.WriteU8(70);
    if (version >= 13)
        out.WriteU8(50);
    out.WriteU8(1);
    if (version >= 13)
        out.WriteU8(2);
    if (version >= 14)
        out.WriteU8(1);
    out.WriteU16BE(1);
    out.WriteU32BE(7);
    out.WriteU16BE(100);
    if (version >= 14) {
        out.WriteU8(3);
        out.WriteU8(4);
    }
    // The trailer value 9 counts only behind the four-byte marker; a body that ends earlier leaves
    // m_trailer at 0.
    if (version == 21 && marker) {
        out.WriteU32BE(1);
        out.WriteU8(9);
    }
    framing.Close();
    return Content(out);
}

} // namespace

TEST(SectionMap, ReadsEveryNewerVersionWithTheFieldsItHas)
{
    // The layout grows in steps: bottom key and zone setting from 13, flag and the two extra entry
    // values from 14, key pairs, settings and trailer at 21. Both newer variants have to read the
    // whole range, whichever version they write themselves.
    for (uint32_t version = 12; version <= 21; ++version) {
        for (const SCodecFormat& format : {kVariant3, kVariant4}) {
            const SMapRead read = ReadMap(format, NewerMapSection(format, version));
            ASSERT_EQ(read.result, SECTION_READ) << version;
            const SKeyMap& map = read.file.m_map;
            EXPECT_EQ(map.m_keyTuneCents[5], 100) << version;
            ASSERT_EQ(map.m_zones.size(), 1u);
            const SMapZone& zone = map.m_zones[0];
            EXPECT_EQ(zone.m_topKey, 70);
            EXPECT_EQ(zone.m_mode, 1);
            EXPECT_EQ(zone.m_entryCount, 1);
            EXPECT_EQ(zone.m_bottomKey, version >= 13 ? 50 : 0) << version;
            EXPECT_EQ(zone.m_zoneSetting, version >= 13 ? 2 : 0) << version;
            EXPECT_EQ(zone.m_flag, version >= 14 ? 1 : 0) << version;
            ASSERT_EQ(map.m_entries.size(), 1u);
            EXPECT_EQ(map.m_entries[0], Entry(7, 100, version >= 14 ? 3 : 0, version >= 14 ? 4 : 127)) << version;
            // Key pairs, settings and trailer only in version 21.
            const bool v21 = version == 21;
            EXPECT_EQ(map.m_keyPairB[5], (SKeyMap::KeyPair{v21 ? 7 : 5, v21 ? 8 : 5})) << version;
            EXPECT_EQ(map.m_set13, v21 ? 17 : 2) << version;
            EXPECT_EQ(map.m_set14, v21 ? 3 : 0) << version;
            EXPECT_EQ(map.m_set15, v21) << version;
            EXPECT_EQ(map.m_trailer, v21 ? 9 : 0) << version;
        }
    }
    // An older writer's version 21 without the trailer's marker.
    const SMapRead read = ReadMap(kVariant4, NewerMapSection(kVariant4, 21, false));
    // Without the marker the body is 1334 bytes and is padded to 1336. The two zero bytes left
    // over must not be taken for the start of a marker.
    ASSERT_EQ(read.result, SECTION_READ);
    EXPECT_EQ(read.file.m_map.m_trailer, 0);
    EXPECT_EQ(read.file.m_map.m_entries.size(), 1u);
}

namespace {

// An older container's map section of the version, with the length field a version 8
// writer leaves: 3 bytes per entry too large.
std::vector<uint8_t> OlderMapSection(const SCodecFormat& format, uint16_t version)
{
    std::vector<uint8_t> bytes = WriteMap(format, SampleMap(9));
    const uint32_t header = MapBodyStart(format) - 9;
    // Only the header is patched, with the 2-byte version after the 3-byte tag; the body remains
    // as the format's own writer left it.
    bytes[header + 3] = uint8_t(version >> 8);
    bytes[header + 4] = uint8_t(version);
    if (version == 8) {
        // The sample map has four entries, so the length grows by 12. If the reader did not take
        // that off again, the section would seem to run past its real end.
        const uint32_t length = (uint32_t(bytes[header + 7]) << 8 | bytes[header + 8]) + 3 * 4;
        bytes[header + 7] = uint8_t(length >> 8);
        bytes[header + 8] = uint8_t(length);
    }
    return bytes;
}

} // namespace

TEST(SectionMap, VersionsEachVariantAccepts)
{
    const struct {
        SCodecFormat format;
        uint32_t version;
        ESectionResult expected;
    } cases[] = {
        {kVariant1, 8, SECTION_READ},   {kVariant1, 9, SECTION_READ},
        {kVariant1, 10, SECTION_VERSION_MISMATCH}, {kVariant2, 9, SECTION_VERSION_MISMATCH},
        {kVariant2, 10, SECTION_READ},  {kVariant2, 11, SECTION_VERSION_MISMATCH},
        {kVariant1, 11, SECTION_VERSION_MISMATCH},
    };
    // Version 10 is right for variant 2 but refused by variant 1, and 9 the other way round, so
    // the accepted versions depend on the variant and not on the body.
    for (const auto& c : cases) {
        const SMapRead read = ReadMap(c.format, OlderMapSection(c.format, uint16_t(c.version)));
        EXPECT_EQ(read.result, c.expected) << c.format.variant << " " << c.version;
        if (c.expected == SECTION_READ) {
            EXPECT_EQ(read.file.m_map.m_entries.size(), 4u);
        }
    }
    // The versions just outside the range 12 to 21 that the newer variants accept.
    for (uint32_t version : {11u, 22u}) {
        for (const SCodecFormat& format : {kVariant3, kVariant4})
            EXPECT_EQ(ReadMap(format, NewerMapSection(format, version)).result, SECTION_VERSION_MISMATCH) << version;
    }
    SSampleFile none;
    // The legacy table is optional, and a container without a map section is reported as
    // SECTION_NOT_FOUND.
    CSectionMap reader(none);
    EXPECT_EQ(ReadSection(kVariant4, WriteContainer(kVariant4, {}), reader), SECTION_NOT_FOUND);
}
