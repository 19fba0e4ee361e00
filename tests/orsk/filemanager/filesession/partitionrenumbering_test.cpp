// A program's entries name partitions as its family numbers them; on a unit that lacks one
// of those partitions they take that unit's numbers, or the program cannot play there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/partitionrenumbering.h"

using Orsk::FileManager::ERenumbered;
using Orsk::FileManager::PartitionRenumbering;
using Orsk::FileManager::RenumberPartitions;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// The family's order, and a unit that lacks its fourth partition.
const std::vector<wxString> kFamily = {"Piano (Native)", "Piano",    "Pedal (Native)", "Piano Pedal",
                                       "Samp Lib (Native)", "Samp Lib", "Program"};
const std::vector<wxString> kWithoutPedal = {"Piano (Native)", "Piano", "Pedal (Native)", "Samp Lib (Native)",
                                             "Samp Lib",       "Program"};

TEST(PartitionRenumbering, EachPartitionTakesTheNumberOfItsNameOnTheUnit)
{
    EXPECT_EQ(PartitionRenumbering(kFamily, kWithoutPedal), (std::vector<int>{0, 1, 2, -1, 3, 4, 5}));
    EXPECT_EQ(PartitionRenumbering(kFamily, kFamily), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Names differ in letter case on no unit: a name of other case is another partition.
    EXPECT_EQ(PartitionRenumbering({"Samp Lib"}, {"samp lib", "Samp Lib"}), (std::vector<int>{1}));
    EXPECT_TRUE(PartitionRenumbering({}, kWithoutPedal).empty());
}

SDepSpec ByPlace(int partition, int bank, int location)
{
    return SDepSpec(partition, bank, location);
}

SDepSpec ByName(int partition, const char* name)
{
    SDepSpec entry(partition, -1, -1);
    entry.depType = SDepSpec::DEP_BY_NAME;
    entry.SetName(name);
    return entry;
}

SDepSpec Unset()
{
    return SDepSpec();
}

TEST(PartitionRenumbering, EntriesTakeTheUnitsNumbersOrTheProgramCannotPlayThere)
{
    const std::vector<int> renumbering = PartitionRenumbering(kFamily, kWithoutPedal);
    // The unit plays sounds from its piano and its sample library.
    const std::vector<bool> playsFrom = {false, true, false, false, true, false};
    struct SCase {
        const char* what;
        std::vector<SDepSpec> entries;
        ERenumbered result;
        std::vector<int> partitions;  // the entries' partitions afterwards
        int unreachable;
    };
    const SCase cases[] = {
        {"a piano before the missing partition keeps its number", {ByPlace(1, 0, 2)}, ERenumbered::UNCHANGED, {1}, -1},
        {"a sample after it takes the number one less", {ByPlace(5, 3, 7)}, ERenumbered::CHANGED, {4}, -1},
        {"entries by name are renumbered too", {ByPlace(1, 0, 0), ByName(5, "Str/Pad")}, ERenumbered::CHANGED,
         {1, 4}, -1},
        {"an entry naming no partition stays", {Unset(), ByPlace(5, 0, 0)}, ERenumbered::CHANGED, {-1, 4}, -1},
        {"a pedal sound cannot play there", {ByPlace(5, 0, 0), ByPlace(3, 0, 1)}, ERenumbered::UNREACHABLE, {5, 3},
         3},
        {"nor a partition past the family's order", {ByPlace(9, 0, 0)}, ERenumbered::UNREACHABLE, {9}, 9},
        {"no entries", {}, ERenumbered::UNCHANGED, {}, -1},
        // A program written on a unit of these numbers plays from the unit's sound partitions.
        {"a program of the unit's own numbers stays", {ByPlace(1, 0, 0), ByName(4, "Str/Pad")},
         ERenumbered::UNCHANGED, {1, 4}, -1},
        {"one naming a partition the unit plays nothing from is the family's", {ByPlace(4, 0, 0), ByPlace(5, 1, 1)},
         ERenumbered::CHANGED, {3, 4}, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDepSpec> entries = c.entries;
        int unreachable = -1;
        EXPECT_EQ(RenumberPartitions(entries, renumbering, playsFrom, unreachable), c.result);
        EXPECT_EQ(unreachable, c.unreachable);
        std::vector<int> partitions;
        for (size_t i = 0; i < entries.size(); ++i) {
            partitions.push_back(entries[i].partition);
            // Only the partition changes: place, kind and name stay.
            EXPECT_EQ(entries[i].bank, c.entries[i].bank);
            EXPECT_EQ(entries[i].location, c.entries[i].location);
            EXPECT_EQ(entries[i].depType, c.entries[i].depType);
            EXPECT_STREQ(entries[i].name, c.entries[i].name);
        }
        EXPECT_EQ(partitions, c.partitions);
    }
}

} // namespace
