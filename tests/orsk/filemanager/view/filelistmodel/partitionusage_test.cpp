/*
 * Checks the usage line shown for a partition and the choice between two panes that both want to
 * select files. SPartitionUsage::Make turns block counts, or a file count for partitions counted
 * in locations, into a label, a tooltip and percentages. Its last argument picks the short label
 * or the sentence with the partition's name. SPendingSelection::Arbitrate takes the state of both
 * panes and says which of them gives up its pending selection.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/partitionusage.h"
#include "orsk/filemanager/view/filelistmodel/pendingselection.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

SPartitionInfo Memory(uint32_t unit, int32_t free, int32_t used, int32_t deleted)
{
    SPartitionInfo info;
    info.name = "Samp Lib";
    info.eraseBlockSize = unit;
    info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = free;
    info.usage[SPartitionInfo::USAGE_USED_BLOCKS] = used;
    info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] = deleted;
    return info;
}

} // namespace

TEST(PartitionUsage, MemoryInMegabytesOrKilobytes)
{
    // Blocks of 1 MiB make the numbers readable: 30 free and 10 deleted show as 40.0 MB free, and
    // the tooltip names the deleted share. The percentages keep the three apart, 60, 30 and 10 of
    // 100 blocks.
    const SPartitionUsage big = SPartitionUsage::Make(Memory(1048576, 30, 60, 10), 0, true);
    EXPECT_EQ(big.label, "60.0 MB used, 40.0 MB free");
    EXPECT_EQ(big.tooltip, "60.0 MB used, 40.0 MB free (of which 10.0 MB deleted)");
    EXPECT_DOUBLE_EQ(big.usedPercent, 60);
    EXPECT_DOUBLE_EQ(big.freePercent, 30);
    EXPECT_DOUBLE_EQ(big.deletedPercent, 10);
    EXPECT_EQ(SPartitionUsage::Make(Memory(1048576, 30, 60, 10), 0, false).label,
              "Samp Lib partition: 60.0 MB used, 40.0 MB available.");

    // 512 blocks of 1 KB are shown in KB. With no blocks at all the figures become dashes, which
    // also avoids a division by zero, and the unit stays KB. Reset shows dashes in MB for the same
    // block size.
    EXPECT_EQ(SPartitionUsage::Make(Memory(1024, 100, 412, 0), 0, true).label, "412.0 KB used, 100.0 KB free");
    EXPECT_EQ(SPartitionUsage::Make(Memory(1024, 0, 0, 0), 0, true).label, "-- KB used, -- KB free");
    EXPECT_EQ(SPartitionUsage::Reset(Memory(1024, 0, 0, 0), true).label, "-- MB used, -- MB free");
}

TEST(PartitionUsage, SizesAboveFourGibibytesDoNotWrap)
{
    // 85000 blocks of 65536 bytes are 5570560000 bytes, more than 32 bits hold, and the 75000 free
    // or deleted ones alone pass that limit too. The products must be formed in 64 bits.
    const SPartitionInfo info = Memory(65536, 70000, 10000, 5000);  // 5.2 GiB in all
    EXPECT_EQ(SPartitionUsage::FreeBytes(info), 75000ull * 65536ull);
    EXPECT_EQ(SPartitionUsage::Make(info, 0, true).label, "625.0 MB used, 4687.5 MB free");
}

TEST(PartitionUsage, LocationCountedPartitionsShowFilesOverLocations)
{
    SPartitionInfo info;
    info.name = "Live";
    info.flags[SPartitionInfo::FLAG_LOCATION_COUNTED] = 1;
    info.bankCount = 2;
    info.banks[0].size = 8;
    info.banks[1].size = 8;
    // Two banks of 8 give 16 locations, and 4 files fill 25 percent of them.
    const SPartitionUsage usage = SPartitionUsage::Make(info, 4, true);
    EXPECT_EQ(usage.label, "4 / 16 used");
    EXPECT_DOUBLE_EQ(usage.usedPercent, 25);
    EXPECT_DOUBLE_EQ(usage.freePercent, 75);
    EXPECT_EQ(SPartitionUsage::Make(info, 4, false).label, "Live partition: 4/16 used.");
    // The bank sizes are still set, but bankCount says how many of them count, so the total is
    // zero and dashes replace the numbers.
    info.bankCount = 0;
    EXPECT_EQ(SPartitionUsage::Make(info, 0, true).label, "-- / -- used") << "no locations: no share";
}

TEST(PendingSelection, OnlyThePaneTheUserWorksInSelects)
{
    // In the order of Arbitrate's arguments: two panes shown, both on the same bank, the active
    // pane (0 left, 1 right), and whether the left and right pane have a selection pending.
    struct SCase {
        bool dual, same;
        int active;
        bool left, right;
        bool dropLeft, dropRight;
    };
    // With both panes on one bank, the active pane wins if it has something pending; otherwise the
    // other one keeps its own.
    const SCase cases[] = {
        {false, true, 1, true, true, false, true},   // one pane shown: the right one never selects
        {true, true, 1, true, true, true, false},    // the right pane is active and has one
        {true, true, 1, true, false, false, true},   // it has none: the left one keeps its own
        {true, true, 0, true, true, false, true},
        {true, false, 0, true, true, false, false},  // different banks: both select
    };
    for (const SCase& c : cases) {
        const SPendingSelection result = SPendingSelection::Arbitrate(c.dual, c.same, c.active, c.left, c.right);
        EXPECT_EQ(result.dropLeft, c.dropLeft);
        EXPECT_EQ(result.dropRight, c.dropRight);
    }
}
