/*
 * Checks the plan made for files dropped on a location: whether they move, swap, copy or stay, and
 * which message explains a refusal. The fixture holds the files and the kind of each row, and Drop
 * turns them, with the dragged places and the target, into an input for SDropPlan::Make. The
 * result is compared through its kind, its texts and its paired lists of sources and destinations.
 * No file is moved by a plan, so several drops can be tried on the same files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "orsk/filemanager/view/filelistmodel/dropplan.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// Two banks of four locations; files where the test puts them.
class DropPlan : public testing::Test {
protected:
    // Puts a file at each bank and location of partition 1. Calls add to what is already there.
    void Occupy(std::initializer_list<std::pair<int32_t, int32_t>> places)
    {
        for (const auto& [bank, location] : places)
            m_files.Insert(std::make_unique<CFile>(SFileLocation(1, bank, location)));
    }
    // Makes a plan for sources dragged in the given order; that order decides which file gets
    // which place after the target. The defaults describe a view of one bank, and the change
    // function runs last so that a test can override any of them.
    SDropPlan Drop(std::initializer_list<std::pair<int32_t, int32_t>> sources, int32_t bank, int32_t location,
                   const std::function<void(SDropPlan::SInput&)>& change = {})
    {
        SDropPlan::SInput input;
        for (const auto& [b, l] : sources)
            input.sources.emplace_back(1, b, l);
        input.target = SFileLocation(1, bank, location);
        input.bankSizes = {4, 4};
        // The plan reads the fixture's own map through this pointer, so a test that erases or
        // inserts files sees the effect in its next Drop.
        input.files = &m_files;
        // Rows that a test did not mark count as plain, so only tests about files of several
        // locations need to fill m_rows.
        input.rowAt = [this](const SFileLocation& where) {
            const auto it = m_rows.find({where.bank, where.location});
            return it == m_rows.end() ? SDropPlan::ROW_PLAIN : it->second;
        };
        // The default is an empty std::function, and calling one throws std::bad_function_call.
        if (change)
            change(input);
        return SDropPlan::Make(input);
    }
    // Writes places as "bank:location", such as "1:0", so that a failed comparison is readable.
    static std::vector<std::string> Places(const SDropPlan::Locations& locations)
    {
        std::vector<std::string> places;
        for (const SFileLocation& where : locations)
            places.push_back(std::to_string(where.bank) + ":" + std::to_string(where.location));
        return places;
    }

    CFileMap m_files;
    std::map<std::pair<int32_t, int32_t>, SDropPlan::ERow> m_rows;
};

} // namespace

TEST_F(DropPlan, FilesGoToTheNextPlacesAfterTheTarget)
{
    Occupy({{0, 0}, {0, 1}, {1, 2}});
    // Starting at 0:2, two files take 0:2 and 0:3. The bank has four locations, so the third does
    // not fit, and the whole drop is refused rather than cut short.
    const SDropPlan oneBank = Drop({{0, 0}, {0, 1}, {1, 2}}, 0, 2);
    EXPECT_EQ(oneBank.kind, SDropPlan::DROP_NONE);
    EXPECT_EQ(oneBank.status, "Files will not fit in this bank.");

    const SDropPlan all = Drop({{0, 0}, {0, 1}, {1, 2}}, 0, 2, [](SDropPlan::SInput& in) { in.allBanksShown = true; });
    ASSERT_EQ(all.kind, SDropPlan::DROP_MOVE) << all.status;
    std::vector<std::string> destinations = Places(all.destinations);
    // Sorted because this test is about which places are used, not the order of the moves.
    std::sort(destinations.begin(), destinations.end());
    EXPECT_EQ(destinations, (std::vector<std::string>{"0:2", "0:3", "1:0"})) << "the third goes on in the next bank";

    // The first file goes to 1:3, the very last location, and leaves nothing for the second even
    // with all banks shown.
    const SDropPlan beyond = Drop({{1, 2}, {0, 0}}, 1, 3, [](SDropPlan::SInput& in) { in.allBanksShown = true; });
    EXPECT_EQ(beyond.status, "Files will not fit in this bank.") << "past the last bank";

    // Each file would land on its own place, so there is nothing to do and nothing to complain
    // about. That is why the status is empty here, unlike in the refusals.
    const SDropPlan home = Drop({{0, 0}, {0, 1}}, 0, 0);
    EXPECT_EQ(home.kind, SDropPlan::DROP_NONE);
    EXPECT_TRUE(home.status.empty()) << "dropped where they came from";
    EXPECT_EQ(Drop({{0, 0}}, -1, -1).kind, SDropPlan::DROP_NONE);
}

TEST_F(DropPlan, MovesAreOrderedSoThatEachPlaceIsFreeInTime)
{
    Occupy({{0, 0}, {0, 1}});
    // File 0:0 goes to 0:1 and 0:1 goes to 0:2. The second move has to run first, or 0:1 would
    // still be occupied when 0:0 arrives; both lists are reordered together so that their entries
    // still match.
    const SDropPlan down = Drop({{0, 0}, {0, 1}}, 0, 1);
    ASSERT_EQ(down.kind, SDropPlan::DROP_MOVE);
    EXPECT_EQ(Places(down.sources), (std::vector<std::string>{"0:1", "0:0"}));
    EXPECT_EQ(Places(down.destinations), (std::vector<std::string>{"0:2", "0:1"}));

    // Two files dragged in reverse order onto the first: each waits for the other's place.
    // Nothing is sent, rather than half of it reported as done.
    const SDropPlan cycle = Drop({{0, 1}, {0, 0}}, 0, 0);
    EXPECT_EQ(cycle.kind, SDropPlan::DROP_NONE);
    EXPECT_EQ(cycle.status, "Move failed.");
    EXPECT_EQ(cycle.errorTitle, "Move Failed");
    EXPECT_TRUE(cycle.sources.empty());
}

TEST_F(DropPlan, OccupiedPlacesSwapOrRefuse)
{
    Occupy({{0, 0}, {0, 2}, {0, 3}, {1, 1}});
    // One file dropped on one other file exchanges places with it, unless canSwap is off.
    const SDropPlan swap = Drop({{0, 0}}, 1, 1);
    EXPECT_EQ(swap.kind, SDropPlan::DROP_SWAP);
    EXPECT_EQ(Drop({{0, 0}}, 1, 1, [](SDropPlan::SInput& in) { in.canSwap = false; }).status,
              "Swap is not supported on this file system.");

    // 0:2 would go to 0:0, which holds a file that is not being dragged. With more than one source
    // this is refused and not turned into a swap.
    const SDropPlan several = Drop({{0, 2}, {0, 3}}, 0, 0);
    EXPECT_EQ(several.status, "Move failed.");
    EXPECT_EQ(several.errorText,
              "The move operation could not be completed since the destination is occupied.\n\n"
              "Please try again with empty any destination.");

    // A single file onto the head of a file of four locations needs three free places after it.
    m_rows[{1, 0}] = SDropPlan::ROW_HEAD;
    m_files.Insert(std::make_unique<CFile>(SFileLocation(1, 1, 0)));
    const auto multi = [](SDropPlan::SInput& in) { in.multiLocation = true; };
    // The file at 1:0 would have to spread from 0:2 over the next three locations, but 0:3 holds a
    // file and the bank ends there.
    const SDropPlan cramped = Drop({{0, 2}}, 1, 0, multi);
    EXPECT_EQ(cramped.status, "Move / swap failed.");
    EXPECT_EQ(cramped.errorTitle, "Move/Swap Failed");
    EXPECT_EQ(Drop({{0, 0}}, 1, 0, multi).status, "Move / swap failed.") << "0:1 to 0:3 are not all empty";
    // Clearing 0:2 and 0:3 leaves 0:1 to 0:3 empty, the room the four-location file needs behind
    // 0:0.
    m_files.Erase(SFileLocation(1, 0, 2));
    m_files.Erase(SFileLocation(1, 0, 3));
    EXPECT_EQ(Drop({{0, 0}}, 1, 0, multi).kind, SDropPlan::DROP_SWAP) << "now they are";
}

TEST_F(DropPlan, CopiesNeedFreePlaces)
{
    Occupy({{0, 0}, {0, 2}});
    const auto copy = [](SDropPlan::SInput& in) { in.copy = true; };
    // A copy has no swap to fall back on: the same kind of drop that swaps when moving is refused
    // here.
    const SDropPlan occupied = Drop({{0, 0}}, 0, 2, copy);
    EXPECT_EQ(occupied.kind, SDropPlan::DROP_NONE);
    EXPECT_EQ(occupied.status, "Duplicate failed: The destination is occupied.");
    EXPECT_EQ(occupied.errorTitle, "Duplicate Failed");

    const SDropPlan free = Drop({{0, 0}}, 1, 0, copy);
    EXPECT_EQ(free.kind, SDropPlan::DROP_COPY);
    EXPECT_EQ(Places(free.destinations), std::vector<std::string>{"1:0"});
    // Each missing ability has its own message, although the target 1:0 is free and would accept
    // the copy.
    EXPECT_EQ(Drop({{0, 0}}, 1, 0, [](SDropPlan::SInput& in) {
                  in.copy = true;
                  in.canDuplicate = false;
              }).status,
              "Duplicate is not supported on this file system.");
    EXPECT_EQ(Drop({{0, 0}}, 1, 0, [](SDropPlan::SInput& in) { in.canMove = false; }).status,
              "Move is not supported on this file system.");
}

TEST_F(DropPlan, AFileOfFourLocationsMovesByItsHead)
{
    Occupy({{0, 0}});
    m_rows[{0, 0}] = SDropPlan::ROW_HEAD;
    // Only the head has an entry in the file map; the other three rows are marked as its
    // continuation and hold no file.
    for (int32_t location = 1; location < 4; ++location)
        m_rows[{0, location}] = SDropPlan::ROW_CONTINUATION;
    // All four rows are dragged, as when the whole file is selected. The continuation rows must
    // drop out, leaving the single move 0:0 to 1:0; otherwise one file would be planned as four.
    const SDropPlan move = Drop({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 1, 0, [](SDropPlan::SInput& in) {
        in.multiLocation = true;
    });
    ASSERT_EQ(move.kind, SDropPlan::DROP_MOVE);
    EXPECT_EQ(Places(move.sources), std::vector<std::string>{"0:0"});
    EXPECT_EQ(Places(move.destinations), std::vector<std::string>{"1:0"});
}
