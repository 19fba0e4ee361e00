/*
 * Checks how records gathered from the older zone layouts become map zones. Records are added
 * first, then given root keys by sample id, and BuildZones turns them into zones in the order they
 * were added. No bottom key is passed in, so the expected ones follow from the other records'
 * roots and top keys.
 */
#include <gtest/gtest.h>

#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/samplefile.h"

using namespace Orsk::Codec;

namespace {

SMapZone Zone(int32_t root, int32_t top, int32_t bottom, int32_t mode)
{
    SMapZone zone(root);
    zone.m_topKey = top;
    zone.m_bottomKey = bottom;
    zone.m_mode = mode;
    zone.m_entryCount = 1;
    return zone;
}

} // namespace

TEST(LegacyZoneTable, BuildZonesDerivesBottomKeysFromTheZoneBelow)
{
    CLegacyZoneTable table;
    table.AddV2(7, 71, 0);
    table.AddV2(8, 59, 1);
    table.SetRootKey(7, 60);
    table.SetRootKey(8, 48);

    // Root 48 is the closest below 60 and its zone ends at 59, so the upper zone starts at 60;
    // with no root below it, the lower one starts at 1.
    SSampleFile file;
    table.BuildZones(file);
    EXPECT_EQ(file.m_map.m_zones, (std::vector<SMapZone>{Zone(60, 71, 60, 0), Zone(48, 59, 1, 1)}));
}

TEST(LegacyZoneTable, BuildZonesTakesTheClosestRootBelowAndKeepsStoredBottoms)
{
    CLegacyZoneTable table;
    table.AddV2(1, 40, 0);
    table.AddV2(2, 80, 0);
    table.AddV2(3, 100, 0);
    table.AddV2(4, 127, 0);
    table.SetRootKey(1, 36);
    table.SetRootKey(2, 72);
    table.SetRootKey(3, 90);
    // A signed comparison would put this root lowest and start its zone at 1, not at 101, one
    // above the top key of root 90.
    table.SetRootKey(4, -1); // compared as unsigned: above every other root

    SSampleFile file;
    table.BuildZones(file);
    const auto& zones = file.m_map.m_zones;
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(zones[0].m_bottomKey, 1);
    EXPECT_EQ(zones[1].m_bottomKey, 41);
    EXPECT_EQ(zones[2].m_bottomKey, 81);
    EXPECT_EQ(zones[3].m_bottomKey, 101);
}

TEST(LegacyZoneTable, AddV1TakesTheZoneModeFromTheHeaderMode)
{
    const struct {
        int32_t headerMode;
        int32_t zoneMode;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    // Header modes 1 and 2 both become zone mode 1, while 0 and 3 become 0.
    for (const auto& c : cases) {
        CLegacyZoneTable table;
        table.SetMode(c.headerMode);
        table.AddV1(5, 64);
        ASSERT_EQ(table.GetRecords().size(), 1u);
        EXPECT_EQ(table.GetRecords()[0].m_mode, c.zoneMode) << c.headerMode;
        EXPECT_EQ(table.GetRecords()[0].m_topKey, 64);
        EXPECT_EQ(table.GetRecords()[0].m_sampleId, 5u);
    }
}

TEST(LegacyZoneTable, SetRootKeyChangesOnlyTheFirstRecordOfThatSample)
{
    CLegacyZoneTable table;
    table.AddV2(3, 10, 0);
    table.AddV2(3, 20, 0);
    table.SetRootKey(3, 9);
    // No record has sample 99, so both keep their roots.
    table.SetRootKey(99, 50);
    EXPECT_EQ(table.GetRecords()[0].m_rootKey, 9);
    EXPECT_EQ(table.GetRecords()[1].m_rootKey, 0);

    // Clear drops the records but keeps the header mode.
    table.SetMode(2);
    table.Clear();
    EXPECT_TRUE(table.GetRecords().empty());
    EXPECT_EQ(table.GetMode(), 2);
}
