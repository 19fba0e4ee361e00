/*
 * Pins down the in-memory sample file model: the values that a new file, its records, entries,
 * zones and strokes start with, and the rules applied when they are edited. The optional records
 * are absent until a Create call makes them. The key map keeps its entries in one flat list and
 * divides it among the zones by their entry counts, so adding an entry and finding its zone depend
 * on the same counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/internal/metainfo.h"
#include "orsk/codec/internal/presetinfo.h"
#include "orsk/codec/internal/programinfo.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/strokeinfo.h"

using namespace Orsk::Codec;

TEST(SampleFile, ANewFileHasDefaultsAndNoOptionalRecords)
{
    SSampleFile file;
    EXPECT_FALSE(file.HasCategory());
    EXPECT_FALSE(file.HasProgram());
    EXPECT_FALSE(file.HasPreset());
    EXPECT_FALSE(file.HasMeta());
    EXPECT_EQ(file.m_common.m_flags, 0);
    EXPECT_TRUE(file.m_common.m_name1.empty());

    const SKeyMap& map = file.m_map;
    for (size_t k = 0; k < SKeyMap::kKeys; ++k) {
        const auto key = int32_t(k);
        EXPECT_EQ(map.m_keyPairA[k], (SKeyMap::KeyPair{key, key}));
        EXPECT_EQ(map.m_keyPairB[k], (SKeyMap::KeyPair{key, key}));
        EXPECT_EQ(map.m_keyGainDb[k], 0.0);
    }
    EXPECT_EQ(map.m_set9, 0);
    EXPECT_EQ(map.m_set10, 2);
    EXPECT_EQ(map.m_set13, 2);
    EXPECT_FALSE(map.m_set15);
    EXPECT_TRUE(map.m_zones.empty());
}

TEST(SampleFile, OptionalRecordsAreCreatedWithTheirDefaults)
{
    SSampleFile file;
    SCategoryInfo* category = file.CreateCategory();
    // The returned pointer is the file's own record, so values set through it end up in the file.
    EXPECT_EQ(file.GetCategory(), category);
    EXPECT_EQ(category->m_category, 14);

    SProgramInfo* program = file.CreateProgram();
    EXPECT_EQ(std::string(program->m_name.data()), "unnamed");
    EXPECT_EQ(program->m_name[32], '\0');
    EXPECT_EQ(program->m_value3, -1);
    EXPECT_EQ(program->m_value4, -1);
    EXPECT_TRUE(program->m_data.empty());
    const uint8_t data[] = {1, 2, 3};
    program->SetData(data, 3);
    EXPECT_EQ(program->m_data, (std::vector<uint8_t>{1, 2, 3}));

    SPresetInfo* preset = file.CreatePreset();
    const std::array<int32_t, 24> full = {0, 127, 127, 0, 0, 0, 59, 127, 30, 0, 0, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(preset->m_full, full);
    EXPECT_EQ(preset->m_v4.m_base, full);
    EXPECT_EQ(preset->m_v4[12], 127);
    EXPECT_EQ(preset->m_v4.m_extC, 6);
    EXPECT_EQ(preset->m_compact, (std::array<int32_t, 9>{}));

    file.CreateMeta();
    EXPECT_TRUE(file.HasCategory() && file.HasProgram() && file.HasPreset() && file.HasMeta());
    EXPECT_EQ(file.GetMeta()->m_reserveBytes, 0u);
}

TEST(SampleFile, RecordDefaults)
{
    const SMapEntry entry;
    EXPECT_EQ(entry.m_level, 0x7FFF);
    EXPECT_EQ(entry.m_extra2, 127);

    const SStrokeInfo stroke;
    EXPECT_EQ(stroke.m_id, 0xFFFFFFFFu);
    EXPECT_EQ(stroke.m_rootKey, 64);
    EXPECT_FALSE(stroke.m_loop);

    SMapZone expected;
    expected.m_rootKey = 60;
    EXPECT_EQ(SMapZone(60), expected);
}

TEST(SampleFile, EntriesAreCountedIntoTheLastZone)
{
    SSampleFile file;
    file.AddEntry(SMapEntry{1}); // before any zone: kept, counted nowhere
    file.AddZone(SMapZone(40));
    file.AddEntry(SMapEntry{2});
    file.AddZone(SMapZone(60));
    file.AddEntry(SMapEntry{3});
    file.AddEntry(SMapEntry{4});

    ASSERT_EQ(file.m_map.m_entries.size(), 4u);
    EXPECT_EQ(file.m_map.m_zones[0].m_entryCount, 1);
    EXPECT_EQ(file.m_map.m_zones[1].m_entryCount, 2);
}

TEST(KeyMap, MasterGainIsClamped)
{
    SKeyMap map;
    const struct {
        double read;
        double stored;
    } cases[] = {{12.0, 9.00000021183401}, {9.00000021183401, 9.00000021183401}, {3.5, 3.5}, {-80.0, -80.0}};
    // The limit itself passes unchanged and 12.0 comes down to exactly that value. -80.0 is stored
    // as read, so no lower limit applies down to there.
    for (const auto& c : cases) {
        ClampMasterGain(map, c.read);
        EXPECT_EQ(map.m_gainDb, c.stored) << c.read;
    }
}

TEST(KeyMap, ZoneForEntryWalksTheEntryCounts)
{
    SKeyMap map;
    SMapZone low(40);
    low.m_topKey = 50;
    low.m_entryCount = 2;
    SMapZone empty(55);
    empty.m_topKey = 55;
    SMapZone high(60);
    high.m_topKey = 71;
    high.m_entryCount = 1;
    map.m_zones = {low, empty, high};

    const struct {
        size_t entry;
        int32_t topKey;
    } cases[] = {{0, 50}, {1, 50}, {2, 71}, {3, 0}, {1000, 0}};
    // The running totals are 2, 2 and 3: entries 0 and 1 fall in low, entry 2 skips empty and
    // lands in high, and from entry 3 on a zone with top key 0 is returned.
    for (const auto& c : cases)
        EXPECT_EQ(ZoneForEntry(map, c.entry).m_topKey, c.topKey) << c.entry;

    // Counts come from files: a negative one must not make later zones reachable early.
    map.m_zones[0].m_entryCount = -5;
    // With counts of -5, 0 and 1, entry 0 gets neither low's 50 nor high's 71. Treating the
    // negative count as zero would give 71.
    EXPECT_EQ(ZoneForEntry(map, 0).m_topKey, 0);
}

TEST(KeyMap, LegacyModeByteFromTheFirstZoneNotInMode2)
{
    const struct {
        std::vector<int32_t> modes;
        uint8_t expected;
    } cases[] = {{{}, 0}, {{2, 2}, 0}, {{2, 1, 0}, 1}, {{0, 1}, 0}, {{2, 3}, 0}, {{1}, 1}};
    // The byte is 1 only when the first zone outside mode 2 is in mode 1: {2, 1, 0} gives 1, {2,
    // 3} gives 0, and so does a map without such a zone.
    for (const auto& c : cases) {
        SKeyMap map;
        for (int32_t mode : c.modes) {
            SMapZone zone;
            zone.m_mode = mode;
            map.m_zones.push_back(zone);
        }
        EXPECT_EQ(LegacyModeByte(map), c.expected) << c.modes.size();
    }
}

TEST(CommonInfo, FileFlagAndFormatMarker)
{
    SCommonInfo common;
    common.m_fileFlags = 0xF0;
    common.SetFileFlag(true);
    EXPECT_EQ(common.m_fileFlags, 0xF1);
    common.SetFileFlag(false);
    EXPECT_EQ(common.m_fileFlags, 0xF0);

    const struct {
        int variant;
        int32_t flags;
    } cases[] = {{1, 0x7F}, {2, 0x7D}, {3, 0x7B}, {4, 0x79}, {0, 0x79}};
    // The marker sits in bits 1 and 2 and counts down as the variant goes up: 3, 2, 1, 0 for
    // variants 1 to 4, so variant 2 turns 0x7F into 0x7D. Variant 0 is marked like 4. Starting
    // with the low seven bits set shows that the other five survive.
    for (const auto& c : cases) {
        common.m_flags = 0x7F;
        common.SetFormatMarker(c.variant);
        EXPECT_EQ(common.m_flags, c.flags) << c.variant;
    }
}
