/*
 * Checks what a partition's page may offer after a series of listings, failures and disconnects. A
 * table feeds such events to a fresh CPartitionListing and then compares whether cleaning and
 * renaming are offered. A second test shows that the partition's data outlives the events that
 * withdraw those offers, so the offers and the data have to be kept apart.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/partitionlisting.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

using Orsk::FileManager::View::CPartitionListing;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// The 10 free blocks and the block size stay fixed; the deleted blocks decide whether cleaning is
// offered.
SPartitionInfo Listed(int32_t deletedBlocks, bool locationCounted = false)
{
    SPartitionInfo info;
    info.name = "Samp Lib";
    info.eraseBlockSize = 1024;
    info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = 10;
    info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] = deletedBlocks;
    info.flags[SPartitionInfo::FLAG_LOCATION_COUNTED] = locationCounted ? 1 : 0;
    return info;
}

enum EListingEvent { LISTED_CLEAN, LISTED_WITH_DELETED, LIST_FAILED, DISCONNECTED };

struct SListingCase {
    const char* what;
    std::vector<EListingEvent> events;
    bool canClean;
    bool canRename;
};

} // namespace

TEST(PartitionListing, OffersWhatTheLastListingAllows)
{
    // Cleaning needs a listing with deleted blocks, renaming just a listing that succeeded. A
    // failure withdraws both, but a disconnect withdraws the rename and leaves cleaning as it was.
    // The latest listing counts: one without deleted blocks ends the offer of an earlier one.
    const SListingCase cases[] = {
        {"nothing listed yet", {}, false, false},
        {"listed without deleted blocks", {LISTED_CLEAN}, false, true},
        {"listed with deleted blocks", {LISTED_WITH_DELETED}, true, true},
        {"a failed listing takes both back", {LISTED_WITH_DELETED, LIST_FAILED}, false, false},
        {"a disconnect takes the rename back", {LISTED_WITH_DELETED, DISCONNECTED}, true, false},
        {"a new listing offers again", {LISTED_WITH_DELETED, LIST_FAILED, LISTED_WITH_DELETED}, true, true},
        {"a clean listed after deletions", {LISTED_WITH_DELETED, LISTED_CLEAN}, false, true},
    };
    for (const SListingCase& c : cases) {
        CPartitionListing listing;
        for (EListingEvent event : c.events) {
            // Three deleted blocks stand for a partition worth cleaning, none for a clean one.
            if (event == LISTED_CLEAN || event == LISTED_WITH_DELETED)
                listing.OnListed(Listed(event == LISTED_WITH_DELETED ? 3 : 0));
            else if (event == LIST_FAILED)
                listing.OnListFailed();
            else
                listing.OnDisconnected();
        }
        EXPECT_EQ(listing.CanClean(), c.canClean) << c.what;
        EXPECT_EQ(listing.CanRename(), c.canRename) << c.what;
    }
}

TEST(PartitionListing, KeepsTheLastListedPartitionThroughFailuresAndDisconnects)
{
    CPartitionListing listing;
    // Before the first listing the getters must already answer, with no location counting and zero
    // bytes.
    EXPECT_FALSE(listing.CountsLocations());
    EXPECT_EQ(listing.GetFreeBytes(), 0u);
    listing.OnListed(Listed(2, true));
    listing.OnListFailed();
    listing.OnDisconnected();
    // The page still names the partition and counts in its units.
    EXPECT_EQ(listing.GetInfo().name, "Samp Lib");
    EXPECT_TRUE(listing.CountsLocations());
    // Deleted blocks count as free: 10 free and 2 deleted blocks of 1024 bytes give 12288.
    EXPECT_EQ(listing.GetFreeBytes(), (10u + 2u) * 1024u);
}
