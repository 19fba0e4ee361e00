/*
 * Checks the order in which planned steps stand in the queue, and what the queue tells its
 * progress object. Steps of a partition sit in a bracket, a begin and an end entry with a state
 * read before the end, and later steps are placed inside the bracket of their own partition. Most
 * checks build a queue, change it, and compare its layout as text, while others take entries from
 * the front or follow the counts in CProgress.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/queue/bracket.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/queue/progress.h"

using namespace Orsk::FileManager::Queue;

namespace {

SFileLocation Whole(int partition) { return SFileLocation(partition, -1, -1); }

// The queue as "type:partition" per entry, which shows order and placement at a glance.
std::string Layout(const CEntryQueue& queue)
{
    // The types seen in the expected texts are 0 begin, 1 end, 2 state read, 3 state read with
    // file list, 7 delete, 8 convert, 12 move, 13 rename, 17 set focus, 20 file info and 21 copy.
    std::string text;
    for (size_t i = 0; i < queue.Size(); ++i) {
        const CEntry* entry = queue.At(i);
        text += (text.empty() ? "" : " ") + std::to_string(entry->GetType()) + ":" +
                std::to_string(entry->GetPartition());
    }
    return text;
}

// Partition 0 with a begin, a state read and an end; partition 1 with a begin and an end.
void FillBrackets(CEntryQueue& queue)
{
    queue.PushBack(std::make_unique<CBegin>(Whole(0)));
    queue.PushBack(std::make_unique<CPartState>(Whole(0)));
    queue.PushBack(std::make_unique<CEnd>(Whole(0)));
    queue.PushBack(std::make_unique<CBegin>(Whole(1)));
    queue.PushBack(std::make_unique<CEnd>(Whole(1)));
}

} // namespace

TEST(EntryQueue, InsertsBeforeTheFirstEntryOfTheTypeInTheEntrysOwnPartition)
{
    CEntryQueue queue;
    FillBrackets(queue);

    std::unique_ptr<CEntry> end1 = std::make_unique<CDelete>(SFileLocation(1, 0, 3), 2);
    EXPECT_TRUE(queue.InsertBeforeEnd(std::move(end1)));
    // The pointer is passed by reference, so it is the insertion that empties it, not the
    // std::move at the call.
    EXPECT_EQ(end1, nullptr);
    std::unique_ptr<CEntry> state0 = std::make_unique<CRename>(SFileLocation(0, 0, 1), wxS("x"));
    EXPECT_TRUE(queue.InsertBeforeState(std::move(state0)));
    queue.PushFront(std::make_unique<CFileInfo>(SFileLocation(0, 0, 1)));

    // The delete passed over the end of partition 0 and stands before that of partition 1. The
    // rename stands before the state read, and the file info went to the very front, outside any
    // bracket.
    EXPECT_EQ(Layout(queue), "20:0 0:0 13:0 2:0 1:0 0:1 7:1 1:1");
}

TEST(EntryQueue, StateInsertionFallsBackToTheReadWithFileList)
{
    CEntryQueue queue;
    queue.PushBack(std::make_unique<CBegin>(Whole(2)));
    queue.PushBack(std::make_unique<CPartStateAndFileList>(Whole(2)));
    queue.PushBack(std::make_unique<CEnd>(Whole(2)));

    EXPECT_TRUE(queue.InsertBeforeState(std::make_unique<CCopy>(SFileLocation(2, 0, 0), SFileLocation(2, 0, 5))));
    EXPECT_EQ(Layout(queue), "0:2 21:2 3:2 1:2");
}

// A failed insertion leaves the entry with the caller, who plans its bracket instead.
TEST(EntryQueue, FailedInsertionInsertsNothingAndKeepsTheEntry)
{
    CEntryQueue queue;
    FillBrackets(queue);

    // The variable has to be a unique_ptr to CEntry. From a unique_ptr to CDelete the call would
    // build a temporary, which would take the entry and destroy it even when the insertion fails.
    std::unique_ptr<CEntry> entry = std::make_unique<CDelete>(SFileLocation(2, 0, 1), 4);
    const CEntry* kept = entry.get();
    EXPECT_FALSE(queue.InsertBeforeEnd(std::move(entry)));
    // Using the pointer again after std::move is right here, because the failed call before it
    // took nothing.
    EXPECT_FALSE(queue.InsertBeforeState(std::move(entry)));
    std::unique_ptr<CEntry> other = std::make_unique<CDelete>(SFileLocation(1, 0, 1), 4);
    EXPECT_FALSE(queue.InsertBeforeState(std::move(other)));  // partition 1 has no state read

    EXPECT_EQ(entry.get(), kept);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(Layout(queue), "0:0 2:0 1:0 0:1 1:1");
}

TEST(EntryQueue, TakingFromTheFrontHandsOverTheEntryAndRemembersIt)
{
    CEntryQueue queue;
    EXPECT_EQ(queue.GetLastType(), TYPE_NONE);
    EXPECT_EQ(queue.GetLastPartition(), -1);
    EXPECT_FALSE(queue.IsStarted());
    EXPECT_EQ(queue.Front(), nullptr);
    FillBrackets(queue);

    const std::unique_ptr<CEntry> first = queue.TakeFront();
    EXPECT_EQ(first->GetType(), TYPE_BEGIN);
    const std::unique_ptr<CEntry> second = queue.TakeFront();
    EXPECT_EQ(second->GetType(), TYPE_PART_STATE);
    EXPECT_EQ(queue.GetLastType(), TYPE_PART_STATE);
    EXPECT_EQ(queue.GetLastPartition(), 0);
    EXPECT_TRUE(queue.IsStarted());
    // Two of the five entries are taken, so the valid indexes are 0 to 2 and index 3 gives null.
    EXPECT_EQ(queue.Size(), 3u);
    EXPECT_EQ(queue.At(3), nullptr);
}

TEST(EntryQueue, FindsByTheWholeLocationAndRemovesByIdentity)
{
    CEntryQueue queue;
    queue.PushBack(std::make_unique<CDelete>(SFileLocation(0, 1, 2), 1));
    queue.PushBack(std::make_unique<CRename>(SFileLocation(0, 1, 3), wxS("n")));
    queue.PushBack(std::make_unique<CConvert>(SFileLocation(0, 1, 3)));

    // The rename and the convert share this location; the one nearer the front is found.
    EXPECT_EQ(queue.Find(SFileLocation(0, 1, 3)), queue.At(1));
    EXPECT_EQ(queue.Find(SFileLocation(0, 2, 3)), nullptr);
    // A location without a file number does not match the files in that folder.
    EXPECT_EQ(queue.Find(SFileLocation(0, 1)), nullptr);

    const CEntry* rename = queue.At(1);
    EXPECT_TRUE(queue.Remove(rename));
    EXPECT_FALSE(queue.Remove(rename));
    // It has the same type and location as an entry in the queue but is another object, so it must
    // not cause a removal.
    const CConvert stranger(SFileLocation(0, 1, 3));
    EXPECT_FALSE(queue.Remove(&stranger));
    EXPECT_EQ(Layout(queue), "7:0 8:0");
}

TEST(EntryQueue, ReportsEveryEntryToItsProgressObject)
{
    CProgress progress;
    progress.Add(CDelete(SFileLocation(0, 0, 0), 1));  // left over from an earlier plan
    CEntryQueue queue(&progress);
    // Attaching a queue starts a new plan, which clears the entry counted above.
    EXPECT_EQ(progress.GetTotalEntries(), 0u);

    queue.PushBack(std::make_unique<CDownload>(SFileLocation(0, 0, 1), Orsk::FileManager::CLocalFilePtr(), 10));
    queue.PushFront(std::make_unique<CBegin>(Whole(0)));
    queue.PushBack(std::make_unique<CErase>(Whole(0), 5));
    queue.PushBack(std::make_unique<CEnd>(Whole(0)));
    EXPECT_TRUE(queue.InsertBeforeEnd(std::make_unique<CDownload>(SFileLocation(0, 0, 2),
                                                                  Orsk::FileManager::CLocalFilePtr(), 7)));
    EXPECT_EQ(progress.GetTotalEntries(), 5u);
    // The two downloads add up to 10 + 7 = 17 blocks. With the 5 of the erase the total is 22; the
    // begin and the end count as entries but add no blocks.
    EXPECT_EQ(progress.GetPending(TYPE_DOWNLOAD, 0), 17u);
    EXPECT_EQ(progress.GetTotal(0), 22u);

    // This takes the begin, so that the next call takes the download of 10 blocks and leaves 17 -
    // 10 = 7 pending.
    queue.TakeFront();
    const std::unique_ptr<CEntry> download = queue.TakeFront();
    EXPECT_EQ(progress.GetPending(TYPE_DOWNLOAD, 0), 7u);
    EXPECT_EQ(progress.GetTotal(0), 22u);  // taken to run: still part of the plan
    // The begin is gone by now, so the first entry with the whole-partition location is the erase,
    // which stands before the end. Its 5 blocks leave the total, 22 - 5 = 17.
    EXPECT_TRUE(queue.Remove(queue.Find(Whole(0))));
    EXPECT_EQ(progress.GetPending(TYPE_ERASE, 0), 0u);
    EXPECT_EQ(progress.GetTotal(0), 17u);  // never runs: out of the plan
    // Five entries less two taken and one removed leave the second download and the end.
    EXPECT_EQ(progress.GetRemainingEntries(), 2u);

    queue.Clear();  // the counts stay until the next plan resets them
    EXPECT_EQ(progress.GetRemainingEntries(), 2u);
}

// A command issued while a queue runs joins the running bracket of its partition, as long
// as that bracket has not reached its state read; every partition ends with one read.
TEST(EntryQueue, PlannedStepsJoinTheBracketOfTheirPartition)
{
    CEntryQueue queue;
    // With no bracket for the partition, the call adds a complete one around the step.
    AddInBracket(queue, std::make_unique<CDelete>(SFileLocation(0, 0, 1), 1));
    EXPECT_EQ(Layout(queue), "0:0 7:0 2:0 1:0");
    AddInBracket(queue, std::make_unique<CDelete>(SFileLocation(0, 0, 2), 1));
    AddInBracket(queue, std::make_unique<CRename>(SFileLocation(1, 0, 2), wxS("n")));
    // The bracket of partition 1 is last in the queue by now, yet this step still goes to the one
    // of partition 0, before its state read.
    AddInBracket(queue, std::make_unique<CConvert>(SFileLocation(0, 1, 0)));
    EXPECT_EQ(Layout(queue), "0:0 7:0 7:0 8:0 2:0 1:0 0:1 13:1 2:1 1:1");

    // A bracket opened by a direct command, without a state read of its own.
    CEntryQueue direct;
    direct.PushBack(std::make_unique<CBegin>(Whole(2)));
    direct.PushBack(std::make_unique<CSetFocus>(SFileLocation(2, 0, 0)));
    direct.PushBack(std::make_unique<CEnd>(Whole(2)));
    AddInBracket(direct, std::make_unique<CMove>(SFileLocation(2, 0, 0), SFileLocation(2, 0, 1)));
    EXPECT_EQ(Layout(direct), "0:2 17:2 12:2 2:2 1:2");
    // The state read added before the end carries the location of the planned step, not the
    // whole-partition one.
    EXPECT_EQ(direct.At(3)->GetLocation(), SFileLocation(2, 0, 0));
}
