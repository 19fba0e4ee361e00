// The plan that turns a partition's contents into an archive's: carried out on a model of the
// partition that refuses what the instrument refuses, for hand-made cases and thousands of
// random ones.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/restore/restoreplan.h"
#include "tests/support/restorecases.h"
#include "tests/support/restoremodel.h"

using Orsk::FileManager::Feature::CRestorePlan;
using Sorvel::Test::CPartitionModel;
using Sorvel::Test::MakeRestoreCase;
using Sorvel::Test::SRestoreCase;
using Files = std::vector<CRestorePlan::SFile>;
using Command = CRestorePlan::SCommand;
using EMoves = CRestorePlan::EMoves;
constexpr EMoves kAnywhere = CRestorePlan::MOVES_ANYWHERE;
constexpr EMoves kInBank = CRestorePlan::MOVES_IN_BANK;
constexpr EMoves kNone = CRestorePlan::MOVES_NONE;

namespace {

// A file of the name whose content is named by crc, of that many blocks.
CRestorePlan::SFile File(const char* name, int bank, int location, int64_t crc = 1, uint64_t blocks = 1)
{
    CRestorePlan::SFile file;
    file.name = name;
    file.location = {3, bank, location};
    file.crc = crc;
    file.blocks = blocks;
    file.size = static_cast<int64_t>(blocks) * 1000;
    return file;
}

// Four banks of twelve places.
CPartitionModel::SLayout Layout(EMoves moves, bool uniqueNames = true, bool crcReported = true)
{
    CPartitionModel::SLayout layout;
    layout.banks = {12, 12, 12, 12};
    layout.moves = moves;
    layout.uniqueNames = uniqueNames;
    layout.crcReported = crcReported;
    return layout;
}

struct SCount {
    size_t downloads = 0, deletes = 0, swaps = 0, moves = 0;
    bool operator==(const SCount&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SCount& c)
{
    return out << c.downloads << " downloads, " << c.deletes << " deletes, " << c.swaps << " swaps, " << c.moves
               << " moves";
}

SCount Count(const CRestorePlan& plan)
{
    SCount count;
    for (const Command& command : plan.GetCommands())
        switch (command.kind) {
        case Command::DELETE: count.deletes += command.first.size(); break;
        case Command::SWAP: count.swaps += command.first.size(); break;
        case Command::MOVE: count.moves += command.first.size(); break;
        case Command::DOWNLOAD: ++count.downloads; break;
        }
    return count;
}

// Plans the restore of the archive into the model and carries it out; the model then holds
// exactly the archive, and a second plan has nothing to do, or, where the partition tells
// nothing of a file's content, sends every file again.
::testing::AssertionResult Restores(CPartitionModel& model, const Files& archive, CRestorePlan& plan)
{
    const CRestorePlan::EResult planned =
        plan.AddPartition(model.Listing(), model.ArchiveListing(archive), model.PlanPartition());
    if (planned != CRestorePlan::PLANNED)
        return ::testing::AssertionFailure() << "refused: " << planned;
    if (const std::string refused = model.Run(plan); !refused.empty())
        return ::testing::AssertionFailure() << "the instrument refused " << refused;
    if (const std::string differs = model.Differences(archive); !differs.empty())
        return ::testing::AssertionFailure() << "after the restore " << differs;
    CRestorePlan again;
    const bool told = model.Layout().crcReported || model.Layout().timesCompared;
    if (again.AddPartition(model.Listing(), model.ArchiveListing(archive), model.PlanPartition()) !=
            CRestorePlan::PLANNED ||
        again.CountDownloads() != (told ? 0 : archive.size()) || (told && !again.IsEmpty()))
        return ::testing::AssertionFailure() << "a second restore: " << Count(again);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(RestorePlan, SendsOnlyWhatIsNotInPlaceAndLosesNothingOnTheWay)
{
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
        EMoves moves;
        SCount count;
    };
    const SCase cases[] = {
        {"unchanged: nothing to do", {File("a", 0, 0), File("b", 0, 1)}, {File("a", 0, 0), File("b", 0, 1)}, kAnywhere,
         {}},
        {"two files that exchanged places are swapped back", {File("a", 0, 1), File("b", 0, 0)},
         {File("a", 0, 0), File("b", 0, 1)}, kAnywhere, {0, 0, 1, 0}},
        {"where the partition cannot move, they are deleted and sent again", {File("a", 0, 1), File("b", 0, 0)},
         {File("a", 0, 0), File("b", 0, 1)}, kNone, {2, 2, 0, 0}},
        {"a file moved to a free place is moved back", {File("a", 2, 5)}, {File("a", 0, 0)}, kAnywhere, {0, 0, 0, 1}},
        {"a renamed file is replaced by the archive's", {File("renamed", 0, 0)}, {File("a", 0, 0)}, kAnywhere,
         {1, 1, 0, 0}},
        {"a changed file is sent again", {File("a", 0, 0, 7)}, {File("a", 0, 0, 1)}, kAnywhere, {1, 1, 0, 0}},
        {"a changed file elsewhere is deleted for its name", {File("a", 1, 1, 7)}, {File("a", 0, 0, 1)}, kAnywhere,
         {1, 1, 0, 0}},
        {"a file in the way is deleted, then the other moves", {File("a", 0, 1), File("extra", 0, 0)},
         {File("a", 0, 0)}, kAnywhere, {0, 1, 0, 1}},
        {"an extra file goes", {File("a", 0, 0), File("extra", 0, 1)}, {File("a", 0, 0), File("b", 1, 0)}, kAnywhere,
         {1, 1, 0, 0}},
        {"a cycle of three is two swaps", {File("a", 0, 1), File("b", 0, 2), File("c", 0, 0)},
         {File("a", 0, 0), File("b", 0, 1), File("c", 0, 2)}, kAnywhere, {0, 0, 2, 0}},
        {"a chain ending on a free place is as many commands as files", {File("a", 0, 1), File("b", 0, 2)},
         {File("a", 0, 0), File("b", 0, 1)}, kAnywhere, {0, 0, 1, 1}},
        {"into an empty partition everything is sent", {}, {File("a", 0, 0), File("b", 1, 3)}, kNone, {2, 0, 0, 0}},
        {"within its bank a file is swapped back", {File("a", 1, 1), File("b", 1, 0)},
         {File("a", 1, 0), File("b", 1, 1)}, kInBank, {0, 0, 1, 0}},
        {"within its bank a file is moved back", {File("a", 1, 5)}, {File("a", 1, 0)}, kInBank, {0, 0, 0, 1}},
        {"a file in another bank is sent again where files keep their bank", {File("a", 2, 5)}, {File("a", 0, 0)},
         kInBank, {1, 1, 0, 0}},
        {"two files exchanged across banks are both sent again", {File("a", 1, 0), File("b", 0, 0)},
         {File("a", 0, 0), File("b", 1, 0)}, kInBank, {2, 2, 0, 0}},
        {"a file without a place that the instrument holds stays where it is", {File("a", 1, 7)}, {File("a", 1, -1)},
         kAnywhere, {}},
        {"nor does it move to another bank", {File("a", 2, 7)}, {File("a", 1, -1)}, kAnywhere, {1, 1, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPartitionModel model(Layout(c.moves), c.instrument, 100);
        CRestorePlan plan;
        EXPECT_TRUE(Restores(model, c.archive, plan));
        EXPECT_EQ(Count(plan), c.count);
        EXPECT_EQ(plan.CountDownloads(), c.count.downloads);
    }
}

// Whatever the order the downloads take for room, every one comes after the delete that
// frees its name or its place, where that delete was made for another download, or for a
// file that has no place of its own and so goes after the others.
TEST(RestorePlan, EveryDeleteThatFreesANameOrAPlaceComesFirst)
{
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
        uint64_t free;
    };
    const SCase cases[] = {
        // The file named "b" lies where "a" goes and is deleted for it; "b" frees a large
        // file's room and would go first.
        {"a name freed by another download's delete",
         {File("b", 0, 0, 7, 1), File("junk", 0, 1, 9, 5)}, {File("a", 0, 0, 1, 5), File("b", 0, 1, 2, 1)}, 0},
        // The file named "a" lies where "b" goes; "a" records no place and goes last.
        {"a place freed for a file without a place", {File("a", 0, 1, 7, 1)},
         {File("a", 0, -1, 1, 1), File("b", 0, 1, 2, 1)}, 1},
        {"a name and a place freed by one delete, taken by two downloads", {File("b", 0, 0, 7, 2)},
         {File("a", 0, 0, 1, 1), File("b", 1, 0, 2, 1)}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPartitionModel model(Layout(kAnywhere), c.instrument, c.free);
        CRestorePlan plan;
        EXPECT_TRUE(Restores(model, c.archive, plan));
    }
}

// A full partition: the room a download needs may be held by a file the archive does not
// hold, or by the file of the name of an archive file that goes after it, one without a
// place of its own among them; the deletes that give it go first, as few as it needs.
TEST(RestorePlan, RoomIsMadeBeforeTheFileThatNeedsIt)
{
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
    };
    const SCase cases[] = {
        {"a large file first, where a small one is now", {File("tiny", 0, 0, 1, 1), File("huge", 0, 1, 2, 10)},
         {File("large", 0, 0, 3, 10), File("small", 0, 1, 4, 1)}},
        {"changed in place", {File("a", 0, 0, 1, 1), File("b", 0, 1, 2, 10)},
         {File("a", 0, 0, 3, 10), File("b", 0, 1, 4, 1)}},
        {"the room is that of a file the archive does not hold", {File("tiny", 0, 0, 1, 1), File("extra", 0, 1, 2, 10)},
         {File("large", 0, 0, 3, 10)}},
        {"the room is that of a file replaced by one without a place",
         {File("tiny", 0, 0, 1, 1), File("floating", 1, 5, 2, 10)},
         {File("large", 0, 0, 3, 10), File("floating", 1, -1, 4, 1)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPartitionModel model(Layout(kAnywhere), c.instrument, 0);
        CRestorePlan plan;
        EXPECT_TRUE(Restores(model, c.archive, plan));
    }
}

// The content of a file is told by its CRC where the instrument reports one, else by its
// time and size where the partition compares times, else by its kind, version and size; a
// file of which not even those are known is sent again.
TEST(RestorePlan, ContentIsToldByWhatThePartitionReports)
{
    const auto timed = [](CRestorePlan::SFile file, int64_t time) {
        file.time = time;
        return file;
    };
    const auto kinded = [](CRestorePlan::SFile file, int32_t kind, int32_t version) {
        file.kind = kind;
        file.version = version;
        return file;
    };
    struct SCase {
        const char* name;
        bool crcReported;
        bool timesCompared;
        CRestorePlan::SFile held;
        size_t downloads;
    };
    const CRestorePlan::SFile archived = kinded(timed(File("a", 0, 0, 1, 2), 50), 0x75706E6F, 3);
    const CRestorePlan::SFile unkinded = kinded(archived, CRestorePlan::kUnknownKind, 0);
    const SCase cases[] = {
        {"by CRC", true, false, archived, 0},
        {"by CRC, whatever the time", true, true, timed(archived, 51), 0},
        {"by CRC, a changed file", true, false, File("a", 0, 0, 7, 2), 1},
        {"not told", false, false, unkinded, 1},
        {"by kind, version and size, the same", false, false, kinded(File("a", 0, 0, 7, 2), 0x75706E6F, 3), 0},
        {"by kind, version and size, another kind", false, false, kinded(File("a", 0, 0, 1, 2), 0x75706E70, 3), 1},
        {"by kind, version and size, another version", false, false, kinded(File("a", 0, 0, 1, 2), 0x75706E6F, 4), 1},
        {"by kind, version and size, another size", false, false, kinded(File("a", 0, 0, 1, 3), 0x75706E6F, 3), 1},
        {"by time and size", false, true, archived, 0},
        {"by time and size, a file of another time", false, true, timed(File("a", 0, 0, 7, 2), 51), 1},
        {"by time and size, a file of another size", false, true, timed(File("a", 0, 0, 7, 3), 50), 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPartitionModel::SLayout layout = Layout(kAnywhere, true, c.crcReported);
        layout.timesCompared = c.timesCompared;
        CPartitionModel model(layout, {c.held}, 10);
        CRestorePlan plan;
        ASSERT_EQ(plan.AddPartition(model.Listing(), model.ArchiveListing({archived}), model.PlanPartition()),
                  CRestorePlan::PLANNED);
        EXPECT_EQ(plan.CountDownloads(), c.downloads);
    }
}

// An archive the partition cannot hold is refused whole, naming the files concerned.
TEST(RestorePlan, AnArchiveThePartitionCannotHoldIsRefused)
{
    struct SCase {
        const char* name;
        Files archive;
        bool uniqueNames;
        CRestorePlan::EResult result;
        std::vector<wxString> names;
    };
    const SCase cases[] = {
        {"two files for one place", {File("a", 0, 1), File("b", 0, 1)}, true, CRestorePlan::PLACE_TWICE, {"a", "b"}},
        {"two files of one name", {File("a", 0, 1), File("a", 0, 2)}, true, CRestorePlan::NAME_TWICE, {"a", "a"}},
        {"more blocks than the partition has", {File("a", 0, 1, 1, 6), File("b", 0, 2, 2, 5)}, true,
         CRestorePlan::TOO_BIG, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRestorePlan plan;
        EXPECT_EQ(plan.AddPartition({File("held", 0, 0, 9, 2)}, c.archive, {kAnywhere, c.uniqueNames, 8}), c.result);
        EXPECT_TRUE(plan.IsEmpty());
        EXPECT_EQ(plan.GetRefusedNames(), c.names);
    }
    CRestorePlan plan;
    EXPECT_EQ(plan.AddPartition({}, {File("a", 0, 1), File("a", 0, 2)}, {kAnywhere, false, 8}), CRestorePlan::PLANNED)
        << "where names repeat, one name may be taken twice";
}

// A sound the partition would only send into its category's bank, held elsewhere with the
// archive's content: it stays where it is held, and where it was sent to its bank by an
// earlier restore it stays there; changed, it is sent to its bank; and no other file of its
// name and content, without a place of its own, settles on the place it is held at.
TEST(RestorePlan, AFileStillWhereItWasHeldStaysThere)
{
    const auto heldAt = [](CRestorePlan::SFile file, int bank, int location) {
        file.held = {3, bank, location};
        return file;
    };
    // Held at 0/3, sent into bank 2 anywhere.
    const CRestorePlan::SFile sound = heldAt(File("a", 2, -1), 0, 3);
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
        SCount count;
        std::vector<std::pair<int32_t, int32_t>> places;  // where each archive file ends
        bool uniqueNames = true;
    };
    const SCase cases[] = {
        {"still held there", {File("a", 0, 3)}, {sound}, {}, {{0, 3}}},
        {"in its bank since an earlier restore", {File("a", 2, 7)}, {sound}, {}, {{2, 7}}},
        {"changed where it is held", {File("a", 0, 3, 7)}, {sound}, {1, 1, 0, 0}, {{2, -1}}},
        {"moved within the bank it is held in", {File("a", 0, 4)}, {sound}, {1, 1, 0, 0}, {{2, -1}}},
        {"a twin without a place is sent, the held one stays", {File("a", 0, 3)}, {sound, File("a", 0, -1)},
         {1, 0, 0, 0}, {{0, 3}, {0, -1}}, false},
        // Each was sent into its bank by an earlier restore and given the place the other was
        // held at, which the other, not there, does not keep.
        {"two held out, each on the place the other was held at", {File("a", 2, 0, 1), File("b", 0, 3, 2)},
         {sound, heldAt(File("b", 0, -1, 2), 2, 0)}, {}, {{2, 0}, {0, 3}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRestorePlan plan;
        CRestorePlan::Locations places;
        ASSERT_EQ(plan.AddPartition(c.instrument, c.archive, {kInBank, c.uniqueNames, 8}, &places),
                  CRestorePlan::PLANNED);
        EXPECT_EQ(Count(plan), c.count);
        ASSERT_EQ(places.size(), c.places.size());
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(std::make_pair(places[i].bank, places[i].location), c.places[i]) << i;
    }
}

// A file sent into its bank, which the archive's other files fill: it cannot go back, and is
// left out with nothing deleted or sent for it, unless the instrument holds it elsewhere at a
// place no other file needs: it stays there.
TEST(RestorePlan, AFileWhoseBankTheOthersFillIsLeftOut)
{
    CRestorePlan::SFile held = File("a", 1, -1, 5);
    held.held = {3, 0, 0};
    const Files archive = {File("x", 1, 0, 1), File("y", 1, 1, 2), held};
    struct SCase {
        const char* name;
        Files instrument;
        SCount count;
        bool leftOut;
        std::pair<int32_t, int32_t> place;  // where "a" ends
    };
    const SCase cases[] = {
        {"into a new instrument", {}, {2, 0, 0, 0}, true, {1, -1}},
        {"held in another bank than it was", {File("a", 0, 1, 5)}, {2, 0, 0, 0}, false, {0, 1}},
        {"on the place another file goes", {File("a", 1, 0, 5)}, {2, 1, 0, 0}, true, {1, -1}},
        {"changed", {File("a", 0, 1, 9)}, {2, 1, 0, 0}, true, {1, -1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPartitionModel::SLayout layout = Layout(kInBank);
        layout.banks = {2, 2};
        CPartitionModel model(layout, c.instrument, 10);
        CRestorePlan plan;
        CRestorePlan::Locations places;
        ASSERT_EQ(plan.AddPartition(model.Listing(), model.ArchiveListing(archive), model.PlanPartition(), &places),
                  CRestorePlan::PLANNED);
        EXPECT_EQ(Count(plan), c.count);
        EXPECT_EQ(model.Run(plan), "");
        ASSERT_EQ(plan.GetLeftOut().size(), c.leftOut ? 1u : 0u);
        if (c.leftOut) {
            EXPECT_EQ(plan.GetLeftOut().front().name, "a");
        }
        EXPECT_EQ(std::make_pair(places[2].bank, places[2].location), c.place);
    }
}

// A file the instrument cannot read that the archive lacks (a backup leaves such a file out)
// stays where the partition has room for it beside the archive's files, and goes only where
// the archive's files need its room; either way the plan names it. One the archive holds by
// name or by place is replaced as any other file.
TEST(RestorePlan, AnUnreadableFileTheArchiveLacksIsKeptWhereThereIsRoom)
{
    const auto broken = [](const char* name, uint64_t blocks) {
        CRestorePlan::SFile file = File(name, 0, 3, 7, blocks);
        file.unreadable = true;
        return file;
    };
    struct SCase {
        const char* name;
        Files instrument;
        Files archive;
        uint64_t freeBlocks;
        bool deleted;                    // the broken file at Bank 0 3 is deleted
        std::vector<bool> unreadable;    // what the plan names: kept or not, one per file
        bool uniqueNames = true;
    };
    const SCase cases[] = {
        {"lacked, with room to spare", {File("a", 0, 0, 1), broken("Dark Pad", 2)}, {File("a", 0, 0, 1)}, 10, false,
         {true}},
        {"lacked, its room needed", {broken("Dark Pad", 5)}, {File("big", 0, 0, 2, 5)}, 0, true, {false}},
        {"its name in the archive", {broken("Dark Pad", 2)}, {File("Dark Pad", 0, 3, 7, 2)}, 10, true, {}},
        {"its place in the archive", {broken("Dark Pad", 2)}, {File("Other", 0, 3, 8, 2)}, 10, true, {}},
        {"another file of its name in the archive, where names repeat",
         {File("Dark Pad", 0, 0, 1), broken("Dark Pad", 2)}, {File("Dark Pad", 0, 0, 1)}, 10, false, {true}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRestorePlan::SPartition partition;
        partition.moves = kNone;
        partition.freeBlocks = c.freeBlocks;
        partition.uniqueNames = c.uniqueNames;
        CRestorePlan plan;
        ASSERT_EQ(plan.AddPartition(c.instrument, c.archive, partition), CRestorePlan::PLANNED);
        bool deleted = false;
        for (const Command& command : plan.GetCommands())
            for (const auto& place : command.first)
                deleted = deleted || (command.kind == Command::DELETE && place.bank == 0 && place.location == 3);
        EXPECT_EQ(deleted, c.deleted);
        std::vector<bool> named;
        for (const CRestorePlan::SUnreadable& unreadable : plan.GetUnreadable()) {
            EXPECT_EQ(unreadable.file.name, "Dark Pad");
            named.push_back(unreadable.kept);
        }
        EXPECT_EQ(named, c.unreadable);
    }
}

// Sounds held outside their category's banks, over random placements (restorecases.h): every
// plan is carried out without a refusal; every file it does not leave out is on the
// instrument, at its place where it records one; one is left out only where its bank is full
// in the end; and a second plan has nothing to do, cycles and swaps across banks included.
TEST(RestorePlan, HeldOutFilesSettleInOneRestore)
{
    for (uint32_t seed = 1; seed <= 4000; ++seed) {
        const SRestoreCase c = Sorvel::Test::MakeHeldOutCase(seed);
        CPartitionModel model(c.layout, c.instrument, c.freeBlocks);
        CRestorePlan plan;
        ASSERT_EQ(plan.AddPartition(model.Listing(), model.ArchiveListing(c.archive), model.PlanPartition()),
                  CRestorePlan::PLANNED)
            << "seed " << seed;
        const std::string refused = model.Run(plan);
        ASSERT_EQ(refused, "") << "seed " << seed;
        for (const CRestorePlan::SFile& file : c.archive) {
            const bool out = std::any_of(plan.GetLeftOut().begin(), plan.GetLeftOut().end(),
                                         [&](const CRestorePlan::SFile& left) { return left.entry == file.entry; });
            const auto where = model.Find(file);
            const auto bank = static_cast<size_t>(file.location.bank);
            if (out) {
                ASSERT_FALSE(where) << "seed " << seed << ": " << CPartitionModel::Describe(file);
                ASSERT_EQ(model.CountIn(file.location.bank), static_cast<size_t>(c.layout.banks[bank]))
                    << "seed " << seed << ": " << CPartitionModel::Describe(file) << " left out of a bank with room";
            } else {
                ASSERT_TRUE(where) << "seed " << seed << ": " << CPartitionModel::Describe(file) << " is not there";
                if (file.location.location >= 0) {
                    ASSERT_EQ(*where, std::make_pair(file.location.bank, file.location.location)) << "seed " << seed;
                }
            }
        }
        CRestorePlan again;
        ASSERT_EQ(again.AddPartition(model.Listing(), model.ArchiveListing(c.archive), model.PlanPartition()),
                  CRestorePlan::PLANNED);
        ASSERT_TRUE(again.IsEmpty()) << "seed " << seed << ": a second restore: " << Count(again);
        ASSERT_EQ(again.GetLeftOut().size(), plan.GetLeftOut().size()) << "seed " << seed;
    }
}

// What the instrument holds in the end: the transfers are exactly those of the files that
// are not already held, with their content, where they can stay or be moved to.
SCount Needed(const SRestoreCase& c)
{
    SCount needed;
    std::vector<bool> used(c.instrument.size(), false);
    std::set<std::pair<int32_t, int32_t>> recorded;
    for (const CRestorePlan::SFile& archived : c.archive)
        if (archived.location.location >= 0)
            recorded.insert({archived.location.bank, archived.location.location});
    const auto usable = [&](const CRestorePlan::SFile& held, const CRestorePlan::SFile& archived) {
        if (held.name != archived.name || held.crc != archived.crc ||
            !(c.layout.crcReported || c.layout.timesCompared))
            return false;
        // One without a place stays where it is, unless another file's place is there.
        if (archived.location.location < 0)
            return (archived.location.bank < 0 || held.location.bank == archived.location.bank) &&
                   !recorded.count({held.location.bank, held.location.location});
        return c.layout.moves == kAnywhere || held.location == archived.location ||
               (c.layout.moves == kInBank && held.location.bank == archived.location.bank);
    };
    for (const CRestorePlan::SFile& archived : c.archive) {
        bool found = false;
        for (size_t i = 0; i < c.instrument.size() && !found; ++i)
            if (!used[i] && usable(c.instrument[i], archived))
                used[i] = found = true;
        needed.downloads += found ? 0 : 1;
    }
    for (const bool stays : used)
        needed.deletes += stays ? 0 : 1;
    return needed;
}

// Random partitions (see restorecases.h): every plan is carried out without a refusal,
// reaches the archive exactly, sends and deletes only what the end needs, and a second plan
// is empty. The seeds beyond the ordinary run's are behind the label "long".
void CheckRandomRestores(uint32_t first, uint32_t last)
{
    for (uint32_t seed = first; seed <= last; ++seed) {
        const SRestoreCase c = MakeRestoreCase(seed);
        CPartitionModel model(c.layout, c.instrument, c.freeBlocks);
        CRestorePlan plan;
        ASSERT_TRUE(Restores(model, c.archive, plan)) << "seed " << seed;
        SCount count = Count(plan);
        count.swaps = count.moves = 0;
        ASSERT_EQ(count, Needed(c)) << "seed " << seed;
    }
}

TEST(RestorePlan, RandomRestoresReachTheArchiveAndNoMore)
{
    CheckRandomRestores(1, 4000);
}

TEST(RestorePlanLong, AHundredThousandRandomRestores)
{
    CheckRandomRestores(4001, 104000);
}
