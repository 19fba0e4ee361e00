/*
 * Checks how a download is planned: where each file goes, which files are deleted first, how much
 * space is erased, and when the whole request is refused. The first tests call the planner
 * directly with queues of their own; the later ones go through the manager's Download and
 * DownloadBank. Those compare the queued steps as text with the expected plan and look at the
 * placeholder files the planning leaves in the partition. A test sets up files, flags and block
 * counts in its fixture before it downloads, since planning works from that state. A refusal must
 * leave both the plan and the file list as they were, and set an error detail.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/prompt/smessage.h"
#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"
#include "tests/support/scriptedprompt.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::FileManager::Queue::CEntryQueue;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Strings = std::vector<std::string>;

namespace {

// A bank or location of -1 means none is given: Target(program) lets the search begin at the first
// bank. anyBank set to 1 allows a move to another bank when the named one is full.
SDownloadTarget Target(int partition, int bank = -1, int location = -1, int anyBank = 0)
{
    return SDownloadTarget(SFileLocation{partition, bank, location}, anyBank);
}

// A partition of four banks of ten locations whose location 0 is never used.
class FreeLocationSearch : public testing::Test {
protected:
    FreeLocationSearch()
    {
        // The partition data is changed in a copy, so nothing takes effect until SetInfo writes it
        // back. With size 10 and numbering from one, locations 1 to 9 of each bank can be used,
        // nine per bank.
        SPartitionInfo info = f.Live(m_partition).GetInfo();
        info.bankCount = 4;
        for (size_t b = 0; b < 4; ++b)
            info.banks[b].size = 10;
        info.flags[SPartitionInfo::FLAG_LOCATIONS_FROM_ONE] = 1;
        f.Live(m_partition).SetInfo(info);
    }

    // Both ends are included, so Fill(2, 5, 9) puts five files, and a range with from above to
    // puts none. Bank and location are part of the name, which keeps the names distinct.
    void Fill(int bank, int from, int to)
    {
        for (int l = from; l <= to; ++l)
            f.PutFile({m_partition, bank, l}, wxString::Format(wxS("F%d_%d"), bank, l));
    }

    // Gives the place found as "bank/location", or "none" when the planner reports failure. The
    // two queues are handed over as they stand, so a test changes the outcome by adding steps to
    // them before it searches. With keepStart false, banks after the start bank are walked from
    // their first location.
    std::string Search(int startBank, int startLocation, bool keepStart = false)
    {
        int32_t bank = -1;
        int32_t location = -1;
        if (!f.Manager().GetPlanner().FindFreeLocation(m_partition, bank, location, startBank, startLocation,
                                                       m_planned, m_deletes, keepStart))
            return "none";
        return std::to_string(bank) + "/" + std::to_string(location);
    }

    CFileManagerFixture f;
    // Must stay declared below f: members are initialized in declaration order, and the lookup
    // already needs the fixture.
    const int m_partition = f.Find(wxS("Program"));
    // Steps already planned, whose target locations the search must not hand out again.
    CEntryQueue m_planned;
    // Deletes already planned, whose locations count as free although the file is still listed.
    CEntryQueue m_deletes;
};

} // namespace

TEST_F(FreeLocationSearch, WalksTheStartBankFromTheStartThenFromItsFirstLocationThenTheOthers)
{
    EXPECT_EQ(Search(2, 5), "2/5");
    Fill(2, 5, 9);
    // Locations 5 to 9 are full, so the walk wraps to location 1 of the same bank before it tries
    // bank 3.
    EXPECT_EQ(Search(2, 5), "2/1");
    Fill(2, 1, 4);
    // The start location applies to bank 2 alone here: bank 3 is entered at 1, not at 5.
    EXPECT_EQ(Search(2, 5), "3/1");
    Fill(3, 1, 9);
    // The second pass starts again at the first bank.
    EXPECT_EQ(Search(2, 5), "0/1");
    // Without a start the search begins at the first location of the first bank.
    EXPECT_EQ(Search(-1, -1), "0/1");
}

TEST_F(FreeLocationSearch, KeepStartWalksTheFollowingBanksFromTheStartLocation)
{
    Fill(2, 5, 9);
    // Locations 2/1 to 2/4 are free but are passed over: with keepStart the walk goes on to the
    // next bank at the same location instead of wrapping inside the start bank.
    EXPECT_EQ(Search(2, 5, true), "3/5");
    Fill(3, 5, 9);
    // Only the banks after the start bank keep the start location. Once 3/5 to 3/9 are full too,
    // the second pass enters bank 0 at 1, not at 5.
    EXPECT_EQ(Search(2, 5, true), "0/1");
}

TEST_F(FreeLocationSearch, ABankBoundPartitionStaysInTheStartBank)
{
    // The binding limits the search to one bank, whatever room the others have.
    f.Manager().GetPartition(m_partition)->SetBankBound(true);
    Fill(2, 5, 9);
    EXPECT_EQ(Search(2, 5), "2/1");
    Fill(2, 1, 4);
    // Banks 0, 1 and 3 are still empty at this point, so "none" comes from the binding and not
    // from a lack of room.
    EXPECT_EQ(Search(2, 5), "none");
    EXPECT_EQ(Search(0, 3), "0/3");
}

TEST_F(FreeLocationSearch, AFullPartitionHasNoFreeLocation)
{
    // Location 0 of each bank stays empty, and the searches still report "none": a partition
    // numbered from one must not fall back to it.
    for (int b = 0; b < 4; ++b)
        Fill(b, 1, 9);
    EXPECT_EQ(Search(-1, -1), "none");
    EXPECT_EQ(Search(1, 4), "none");
}

TEST_F(FreeLocationSearch, CountsPlannedStepsAsTakenAndPlannedDeletesAsFree)
{
    using namespace Orsk::FileManager::Queue;
    Fill(0, 1, 1);
    // The file at 0/1 has not been removed yet. The delete waiting in the queue is enough to offer
    // its location again.
    m_deletes.PushBack(std::make_unique<CDelete>(SFileLocation{m_partition, 0, 1}, 1));
    EXPECT_EQ(Search(0, 1), "0/1");

    // Location 0/1 is now in both queues, and the planned download wins over the planned delete.
    // The move takes its destination 0/2 and the copy its destination 0/3, which leaves 0/4 as the
    // first free place.
    m_planned.PushBack(std::make_unique<CDownload>(SFileLocation{m_partition, 0, 1}, CLocalFilePtr(), 1));
    m_planned.PushBack(
        std::make_unique<CMove>(SFileLocation{m_partition, 3, 3}, SFileLocation{m_partition, 0, 2}));
    m_planned.PushBack(
        std::make_unique<CCopy>(SFileLocation{m_partition, 3, 3}, SFileLocation{m_partition, 0, 3}));
    EXPECT_EQ(Search(0, 1), "0/4");
}

TEST(CheckFreeSpace, ErasesDeletedSpaceOnlyWhenFreeSpaceIsShort)
{
    CFileManagerFixture f;
    const int piano = f.Find(wxS("Piano"));
    // The erase counts below make sense only where deleted blocks stay occupied until they are
    // erased, so the test stops here if the partition works otherwise.
    ASSERT_TRUE(f.Live(piano).GetInfo().HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN));
    // 100 blocks are free, 20 hold files and 30 are deleted but not yet erased. That gives 130
    // blocks of possible room and 150 in total, the two limits the cases are set against.
    f.SetUsage(piano, 100, 20, 30);
    struct SCase {
        uint32_t needed;
        // Blocks the deletions of the same plan will give back. They add to the room, but have to
        // be erased like other deleted space.
        uint32_t freed;
        ICommand::EResult result;
        uint32_t erase;
        const char* text;
    };
    // 65536-byte blocks: 16 blocks make one MB.
    const SCase cases[] = {
        {100, 0, ICommand::RESULT_SUCCESS, 0, ""},
        {120, 0, ICommand::RESULT_SUCCESS, 20, ""},
        {140, 0, ICommand::RESULT_FILE_SYSTEM_FULL, 0,
         "You tried to download 8.8 MB of files, but the Piano partition only has 8.1 MB of free space.\n\n"
         "Please delete some files (at least 0.6MB) and try again."},
        {160, 0, ICommand::RESULT_FILE_SYSTEM_TOO_SMALL, 0,
         "You tried to download 10.0 MB of files, but the Piano partition can only contain a maximum of 9.4 MB.\n\n"
         "Please try again with files of smaller size."},
        {140, 10, ICommand::RESULT_SUCCESS, 40, ""},
    };
    for (const SCase& c : cases) {
        // Starts at a value no case expects, so the comparison shows that the planner sets the
        // count on each outcome, with 0 on a refusal.
        uint32_t erase = 99;
        wxString text;
        EXPECT_EQ(f.Manager().GetPlanner().CheckFreeSpace(piano, c.needed, c.freed, erase, text), c.result) << c.needed;
        EXPECT_EQ(erase, c.erase) << c.needed;
        EXPECT_EQ(text, wxString::FromUTF8(c.text)) << c.needed;
    }

    // Where deletions free their blocks at once, deleted space is neither room nor erased.
    f.SetFlag(piano, SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN, false);
    f.SetUsage(piano, 100, 40, 0);
    uint32_t erase = 0;
    wxString text;
    EXPECT_EQ(f.Manager().GetPlanner().CheckFreeSpace(piano, 120, 0, erase, text), ICommand::RESULT_FILE_SYSTEM_FULL);
    // The 30 blocks freed by the plan count as room straight away: 100 + 30 covers 120, and no
    // erase is asked for.
    EXPECT_EQ(f.Manager().GetPlanner().CheckFreeSpace(piano, 120, 30, erase, text), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(erase, 0u);
}

namespace {

class DownloadPlanning : public testing::Test {
protected:
    ICommand::EResult Download(const SDownloadTarget& target, const std::vector<CLocalFilePtr>& files,
                               ICommand::EReplace replace = ICommand::REPLACE_NONE)
    {
        return f.Manager().Download(target, f.Collection(files), replace);
    }

    // Describes the file listed at a location by its name and transfer flag. A file queued for
    // download reads "Placed 1", one already on the instrument "Old 0", and an empty location
    // "none". FindFileByLocation returns 0 when it finds a file.
    std::string Placeholder(int partition, int bank, int location)
    {
        CFile* file = nullptr;
        if (f.Live(partition).FindFileByLocation({partition, bank, location}, file) != 0)
            return "none";
        return file->GetName().ToStdString() + " " + std::to_string(file->GetTransferFlag());
    }

    // The units of this family let programs share a name; the rules for a unit whose
    // program names are unique are tried on such a variant of it.
    void UniqueProgramNames() { f.SetFlag(program, SPartitionInfo::FLAG_DUPLICATE_NAMES, false); }

    CFileManagerFixture f;
    // This lookup and the next use f, so f has to stay declared above them.
    const int program = f.Find(wxS("Program"));
    const int piano = f.Find(wxS("Piano"));
};

} // namespace

// The files are passed in the reverse of the order they are planned in: first the one with bank
// and location, then the one with a bank only, then the one with neither. If BankOnly were placed
// first it would take 1/0, the very place Placed has stored. None is searched for from 0/0, which
// Old holds, and so lands on 0/1.
TEST_F(DownloadPlanning, FilesWithAStoredPlaceGoThereFirstInsideOneBracket)
{
    const CLocalFilePtr none = f.LocalFile(wxS("None.upro"), -1, -1);
    const CLocalFilePtr bankOnly = f.LocalFile(wxS("BankOnly.upro"), 1, -1);
    const CLocalFilePtr placed = f.LocalFile(wxS("Placed.upro"), 1, 0);
    f.PutFile({program, 0, 0}, wxS("Old"));

    ASSERT_EQ(Download(Target(program), {none, bankOnly, placed}), ICommand::RESULT_SUCCESS);

    const std::string p = std::to_string(program);
    // No size is given for any of the three local files, so one block count serves for all of
    // their steps.
    const std::string blocks = std::to_string(f.Blocks(program, placed->GetMetaData()->GetSize()));
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Download " + p + "/1/0 Placed " + blocks,
                                 "Download " + p + "/1/1 BankOnly " + blocks, "Download " + p + "/0/1 None " + blocks,
                                 "PartState " + p, "End " + p}));
    // The views see the queued files at once.
    EXPECT_EQ(Placeholder(program, 1, 0), "Placed 1");
    EXPECT_EQ(Placeholder(program, 0, 1), "None 1");
    // Old and the three placeholders.
    EXPECT_EQ(f.Live(program).GetFileCount(), 4u);
    // The placeholder holds its CRC itself: the local file may go before the partition is read.
    CFile* record = nullptr;
    ASSERT_EQ(f.Live(program).FindFileByLocation({program, 1, 0}, record), 0);
    EXPECT_NE(record->GetCRC(), -1);
    EXPECT_EQ(record->GetCRC(), placed->GetMetaData()->GetCRC());
    // The whole download is announced by a single update, not by one for each file.
    EXPECT_EQ(f.m_listener.Lines("PartitionUpdated"),
              Strings{"PartitionUpdated " + p + " 0 local 4 Partition cache update: Download"});
}

TEST_F(DownloadPlanning, ReplacingDeletesTheSameNamedFileAndTakesItsPlaceInAnyBank)
{
    UniqueProgramNames();
    // The 3000 bytes count as the 3 blocks named in the delete step below.
    f.PutFile({program, 5, 7}, wxS("Grand"), 3000);
    const CLocalFilePtr grand = f.LocalFile(wxS("Grand.upro"), 0, 0);

    // The existing Grand is in bank 5 and the target is bank 0, yet the download is refused:
    // unique names hold across the whole partition, not just within the target bank.
    EXPECT_EQ(Download(Target(program, 0), {grand}), ICommand::RESULT_FILE_EXISTS);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "File \"Grand.upro\" does already exist.");
    EXPECT_TRUE(f.Plan().empty());

    // Location 5/7 of the replaced file wins over both the target bank 0 and the stored place 0/0.
    // The delete has to come before the download, as both use the same location.
    ASSERT_EQ(Download(Target(program, 0), {grand}, ICommand::REPLACE_SAME_NAME), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(program);
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Delete " + p + "/5/7 3",
                                 "Download " + p + "/5/7 Grand " +
                                     std::to_string(f.Blocks(program, grand->GetMetaData()->GetSize())),
                                 "PartState " + p, "End " + p}));
    EXPECT_EQ(Placeholder(program, 5, 7), "Grand 1");
}

// The files of one download keep the name rules among themselves as they keep them with
// the instrument's files: where names are unique, the second file of a name is refused,
// replacing or not, and names apart only in letter case are two names. Where names may
// repeat, the file one download replaces is replaced once.
TEST(DownloadNames, TheFilesOfOneDownloadKeepTheNameRulesAmongThemselves)
{
    struct SCase {
        const char* name;
        std::vector<const char*> local;  // below the scratch folder, with no stored place
        bool repeatingNames;
        bool atTheOldFile;  // the target is the location of the instrument's "Grand"
        ICommand::EReplace replace;
        ICommand::EResult result;
        const char* detail;  // for a refusal
        Strings plan;        // "#" stands for the partition
    };
    // When "two/grand.upro" is planned, the old Grand belongs to its namesake by exact case, so
    // grand has nothing to replace and is searched for from 0/0. In the last case the target is
    // 5/7: the first Grand replaces the file there, and the second finds 5/7 taken by a planned
    // step and goes on to 5/8 without a second delete.
    const SCase cases[] = {
        {"a name twice", {"one/Upright.upro", "two/Upright.upro"}, false, false, ICommand::REPLACE_NONE,
         ICommand::RESULT_FILE_EXISTS, "File \"Upright.upro\" does already exist.", {}},
        {"a name twice, replacing", {"one/Grand.upro", "two/Grand.upro"}, false, false,
         ICommand::REPLACE_SAME_NAME, ICommand::RESULT_FILE_EXISTS, "File \"Grand.upro\" does already exist.", {}},
        {"names apart in letter case", {"one/Upright.upro", "two/upright.upro"}, false, false,
         ICommand::REPLACE_NONE, ICommand::RESULT_SUCCESS, "",
         {"Begin #", "Download #/0/0 Upright 1", "Download #/0/1 upright 1", "PartState #", "End #"}},
        {"names apart in letter case, replacing", {"one/Grand.upro", "two/grand.upro"}, false, false,
         ICommand::REPLACE_SAME_NAME, ICommand::RESULT_SUCCESS, "",
         {"Begin #", "Delete #/5/7 1", "Download #/5/7 Grand 1", "Download #/0/0 grand 1", "PartState #",
          "End #"}},
        {"a name twice where names repeat, replacing", {"one/Grand.upro", "two/Grand.upro"}, true, true,
         ICommand::REPLACE_SAME_NAME, ICommand::RESULT_SUCCESS, "",
         {"Begin #", "Delete #/5/7 1", "Download #/5/7 Grand 1", "Download #/5/8 Grand 1", "PartState #",
          "End #"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that neither queued steps nor placeholders carry over to
        // the next one.
        CFileManagerFixture f;
        const int program = f.Find(wxS("Program"));
        f.SetFlag(program, SPartitionInfo::FLAG_DUPLICATE_NAMES, c.repeatingNames);
        f.PutFile({program, 5, 7}, wxS("Grand"));
        std::vector<CLocalFilePtr> files;
        // The subfolders "one" and "two" are what allows two local files with the same file name.
        for (const char* path : c.local)
            files.push_back(f.LocalFile(wxString::FromUTF8(path), -1, -1));
        const SDownloadTarget target = c.atTheOldFile ? Target(program, 5, 7) : Target(program);

        EXPECT_EQ(f.Manager().Download(target, f.Collection(files), c.replace), c.result);
        Strings plan;
        // The partition number is known only after the lookup above, so the table writes "#" and
        // the number is filled in here.
        for (const std::string& step : c.plan) {
            std::string line;
            for (char ch : step)
                line += ch == '#' ? std::to_string(program) : std::string(1, ch);
            plan.push_back(line);
        }
        EXPECT_EQ(f.Plan(), plan);
        if (c.result != ICommand::RESULT_SUCCESS) {
            EXPECT_EQ(f.Manager().GetErrorDetail(), c.detail);
            // Only the Grand put there by the test is left.
            EXPECT_EQ(f.Live(program).GetFileCount(), 1u) << "nothing planned shows";
        }
    }
}

// Where names repeat and no checksum tells files apart, a file of the name, kind and size
// where the search for a file's place meets one before a free place may be that file,
// written whole there by a run that stopped: replacing same-named files, the download
// writes the file in its place rather than beside it, where a full bank would have no room.
// A namesake elsewhere, or one of other content, stays.
TEST_F(DownloadPlanning, ReplacingPutsAFileInPlaceOfANamesakeWhereItsPlaceIsSought)
{
    struct SCase {
        const char* what;
        // The partition in this location is not used: the file is put into the partition looked up
        // in the loop.
        SFileLocation namesake;  // bank and location of the instrument's "Grand"
        int32_t other;           // the location in bank 2 of a file of another name; -1 none
        int32_t sizeDelta;       // of the instrument's "Grand"
        bool crcReported;
        ICommand::EReplace replace;
        int32_t written;  // the location in bank 2 the file is written to
        // True only in cases with a sizeDelta of 0, which lets the delete step below use the block
        // count of the local file.
        bool deleted;     // the namesake is deleted first
    } cases[] = {
        {"at its place", {0, 2, 3}, -1, 0, false, ICommand::REPLACE_SAME_NAME, 3, true},
        {"past a file of another name", {0, 2, 4}, 3, 0, false, ICommand::REPLACE_SAME_NAME, 4, true},
        {"at its place, not replacing", {0, 2, 3}, -1, 0, false, ICommand::REPLACE_NONE, 4, false},
        {"at its place, of other size", {0, 2, 3}, -1, 7, false, ICommand::REPLACE_SAME_NAME, 4, false},
        {"at its place, checksums reported", {0, 2, 3}, -1, 0, true, ICommand::REPLACE_SAME_NAME, 4, false},
        {"past a free place", {0, 2, 5}, -1, 0, false, ICommand::REPLACE_SAME_NAME, 3, false},
        {"in another bank", {0, 1, 3}, -1, 0, false, ICommand::REPLACE_SAME_NAME, 3, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFileManagerFixture f;
        const int program = f.Find(wxS("Program"));
        f.SetFlag(program, SPartitionInfo::FLAG_DUPLICATE_NAMES, true);
        f.SetFlag(program, SPartitionInfo::FLAG_CRC_VALID, c.crcReported);
        // Stored bank 0 differs from the target bank 2 on purpose: only the location 3 counts for
        // the search.
        const CLocalFilePtr grand = f.LocalFile(wxS("Grand.upro"), 0, 3);
        const int32_t size = static_cast<int32_t>(grand->GetMetaData()->GetSize());
        f.PutFile({program, c.namesake.bank, c.namesake.location}, wxS("Grand"), size + c.sizeDelta);
        if (c.other >= 0)
            f.PutFile({program, 2, c.other}, wxS("Upright"), size);

        ASSERT_EQ(f.Manager().Download(Target(program, 2), f.Collection({grand}), c.replace), ICommand::RESULT_SUCCESS);
        const std::string p = std::to_string(program);
        const std::string blocks = std::to_string(f.Blocks(program, size));
        // A replaced file is deleted before the download writes to the same location, with both
        // steps inside the one Begin and End pair.
        Strings plan{"Begin " + p};
        if (c.deleted)
            plan.push_back("Delete " + p + "/2/" + std::to_string(c.written) + " " + blocks);
        plan.push_back("Download " + p + "/2/" + std::to_string(c.written) + " Grand " + blocks);
        plan.insert(plan.end(), {"PartState " + p, "End " + p});
        EXPECT_EQ(f.Plan(), plan);
    }
}

TEST_F(DownloadPlanning, ErasesDeletedSpaceBeforeTheDownloadsWhenFreeSpaceIsShort)
{
    // Three blocks of 64 KiB each.
    const CLocalFilePtr piano1 = f.LocalFile(wxS("Concert.upno"), 0, 0, 3 * 65536 - 1000);
    const uint32_t blocks = static_cast<uint32_t>(f.Blocks(piano, piano1->GetMetaData()->GetSize()));
    // Free space is one block short and five blocks are deleted, so the plan has to erase exactly
    // one.
    f.SetUsage(piano, blocks - 1, 10, 5);

    ASSERT_EQ(Download(Target(piano, 0, 0), {piano1}), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(piano);
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Erase " + p + "/0/0 1",
                                 "Download " + p + "/0/0 Concert " + std::to_string(blocks), "PartState " + p,
                                 "End " + p}));
    // The erase frees a deleted block, the download takes every free one.
    EXPECT_EQ(f.Live(piano).GetUsage()[SPartitionInfo::USAGE_FREE_BLOCKS], 0u);
    EXPECT_EQ(f.Live(piano).GetUsage()[SPartitionInfo::USAGE_DELETED_BLOCKS], 4u);
}

TEST_F(DownloadPlanning, AFullTargetBankIsRefusedUnlessAnyBankIsAllowed)
{
    // The label is read from the partition, so the expected message follows whatever name the
    // fixture gives the bank.
    const wxString label = f.Live(program).GetInfo().banks[2].GetLabel();
    for (int l = 0; l < 16; ++l)
        f.PutFile({program, 2, l}, wxString::Format(wxS("P%d"), l));
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1);

    EXPECT_EQ(Download(Target(program, 2), {file}), ICommand::RESULT_BANK_TOO_SMALL);
    EXPECT_EQ(f.Manager().GetErrorDetail(),
              "The bank \"" + label + "\" is full.\n\nPlease delete some programs, or choose another bank for download.");
    EXPECT_TRUE(f.Plan().empty());
    // The 16 files put above and no placeholder: the refused file leaves no trace.
    EXPECT_EQ(f.Live(program).GetFileCount(), 16u);

    // With another bank allowed, the search leaves the full bank 2 and takes the first location of
    // bank 3.
    ASSERT_EQ(Download(Target(program, 2, -1, 1), {file}), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Placeholder(program, 3, 0), "New 1");
}

TEST_F(DownloadPlanning, FullBanksAndPartitionsNameWhatIsFull)
{
    const wxString label = f.Live(program).GetInfo().banks[1].GetLabel();
    // All 8 banks of 16 locations are filled, so the outcomes below differ only by the target and
    // the bank binding, not by the room left.
    for (int b = 0; b < 8; ++b)
        for (int l = 0; l < 16; ++l)
            f.PutFile({program, b, l}, wxString::Format(wxS("P%d_%d"), b, l));
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1);

    EXPECT_EQ(Download(Target(program), {file}), ICommand::RESULT_PARTITION_LIST_FULL);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "The Program partition is full.\n\nPlease delete some programs, and try again.");

    // From here on a search ends with its bank, so a bank is reported as full instead of the
    // partition. Without a target bank there is no label to quote, and the message speaks of "The
    // bank" alone.
    f.Manager().GetPartition(program)->SetBankBound(true);
    EXPECT_EQ(Download(Target(program, 1), {file}), ICommand::RESULT_BANK_TOO_SMALL);
    EXPECT_EQ(f.Manager().GetErrorDetail(),
              "The bank \"" + label + "\" is full.\n\nPlease delete some programs, and try again.");
    EXPECT_EQ(Download(Target(program), {file}), ICommand::RESULT_BANK_TOO_SMALL);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "The bank is full.\n\nPlease delete some programs, and try again.");
    EXPECT_TRUE(f.Plan().empty());
}

// A bank without a name, or one the partition lacks (a file may record any bank), is named
// by its number counted from 1, as the file checks name it, never by an empty quote.
TEST_F(DownloadPlanning, AFullBankWithoutANameIsNamedByItsNumber)
{
    for (int b = 0; b < 8; ++b)
        for (int l = 0; l < 16; ++l)
            f.PutFile({program, b, l}, wxString::Format(wxS("P%d_%d"), b, l));
    // Only the label of bank 1 is emptied; its locations stay full. Bank 1 must then appear as
    // "2", and bank 40, which the partition does not have, as "41".
    SPartitionInfo info = f.Live(program).GetInfo();
    info.banks[1].SetLabel(wxString());
    f.Manager().GetPartition(program)->SetInfo(info);
    f.Manager().GetPartition(program)->SetBankBound(true);
    const struct {
        int bank;
        int anyBank;
        std::string detail;
    } cases[] = {
        {1, 0, "The bank \"2\" is full.\n\nPlease delete some programs, and try again."},
        {1, 1, "The bank \"2\" is full.\n\nPlease delete some programs, and try again."},
        {40, 0, "The bank \"41\" is full.\n\nPlease delete some programs, and try again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Download(Target(program, c.bank, -1, c.anyBank), {f.LocalFile(wxS("New.upro"), -1, -1)}),
                  ICommand::RESULT_BANK_TOO_SMALL)
            << c.bank;
        EXPECT_EQ(f.Manager().GetErrorDetail(), c.detail) << c.bank;
    }
    EXPECT_TRUE(f.Plan().empty());
}

TEST_F(DownloadPlanning, AFourLocationFileTakesARunOfFreeLocationsAndReservesThreeOfThem)
{
    f.Manager().GetPlanner().SetMultiLocationPartition(piano);
    // The reader reports four locations for whatever file it is given, so the search can be driven
    // by a file of just 100 bytes.
    f.Manager().GetPlanner().SetLocationCountReader([](const CLocalFilePtr&) { return 4; });
    // A file at the third location of the first run pushes the run past it.
    f.PutFile({piano, 0, 3}, wxS("Old"));
    const CLocalFilePtr file = f.LocalFile(wxS("Big.upno"), 0, 1, 100);

    ASSERT_EQ(Download(Target(piano, 0, 1), {file}), ICommand::RESULT_SUCCESS);
    // Runs starting at 1, 2 or 3 would all include the occupied 0/3. The first run clear of it is
    // 4 to 7: the file itself is listed at 0/4, and 5, 6 and 7 are kept as reserved.
    EXPECT_EQ(Placeholder(piano, 0, 4), "Big 1");
    const auto& reserved = CFileManagerTestAccess::GetReserved(f.Manager());
    ASSERT_EQ(reserved.size(), 3u);
    EXPECT_EQ(reserved[0], (SFileLocation{piano, 0, 5}));
    EXPECT_EQ(reserved[2], (SFileLocation{piano, 0, 7}));

    // A four-location file already there keeps its three locations from the next download.
    CFileManagerFixture g;
    g.Manager().GetPlanner().SetMultiLocationPartition(piano);
    // The last argument is the number of locations, so Wide covers 0/0 to 0/3. The stored place
    // 0/1 of Small lies inside that range, which pushes Small to 0/4.
    g.PutFile({piano, 0, 0}, wxS("Wide"), 100, 4);
    const CLocalFilePtr small = g.LocalFile(wxS("Small.upno"), 0, 1, 100);
    ASSERT_EQ(g.Manager().Download(Target(piano, 0, 1), g.Collection({small}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    CFile* placed = nullptr;
    EXPECT_EQ(g.Live(piano).FindFileByLocation({piano, 0, 4}, placed), 0);
}

TEST_F(DownloadPlanning, AFourLocationFileWithNoBankStartsInTheFirstBank)
{
    f.Manager().GetPlanner().SetMultiLocationPartition(piano);
    f.Manager().GetPlanner().SetLocationCountReader([](const CLocalFilePtr&) { return 4; });
    // The two occupied locations at the end of the bank do not touch the run 0 to 3, which is the
    // first one tried.
    for (int l = 14; l < 16; ++l)
        f.PutFile({piano, 0, l}, wxString::Format(wxS("P%d"), l));
    const CLocalFilePtr file = f.LocalFile(wxS("Big.upno"), -1, -1, 100);

    ASSERT_EQ(Download(Target(piano), {file}), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Placeholder(piano, 0, 0), "Big 1");

    // No run of four in a bank of sixteen where every fourth location is taken.
    CFileManagerFixture g;
    g.Manager().GetPlanner().SetMultiLocationPartition(piano);
    g.Manager().GetPlanner().SetLocationCountReader([](const CLocalFilePtr&) { return 4; });
    // Locations 3, 7, 11 and 15 are taken. Twelve are still free, but in groups of three, so a
    // count of free locations alone would wrongly accept the file. The target bank is 1 with no
    // other bank allowed, so the empty banks do not help.
    for (int l = 3; l < 16; l += 4)
        g.PutFile({piano, 1, l}, wxString::Format(wxS("P%d"), l));
    const CLocalFilePtr other = g.LocalFile(wxS("Big.upno"), 1, 2, 100);
    EXPECT_EQ(g.Manager().Download(Target(piano, 1), g.Collection({other}), ICommand::REPLACE_NONE),
              ICommand::RESULT_PARTITION_LIST_FULL);
    EXPECT_EQ(g.Manager().GetErrorDetail(),
              "Unable to find enough free locations in partition list.\n\nPlease delete some pianos, and try again.");
}

TEST_F(DownloadPlanning, RefusesWhatCannotBePlanned)
{
    const CLocalFilePtr file = f.LocalFile(wxS("A.upro"), -1, -1);
    struct SCase {
        SDownloadTarget target;
        int files;
        ICommand::EResult result;
        const char* detail;
    };
    // kEveryBank is a target for DownloadBank only; Download treats it as undefined. The last case
    // repeats one file five times, and it is the number of files against the limit of 4 that gets
    // refused.
    const SCase cases[] = {
        {Target(program), 0, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: No files to download"},
        {Target(-1), 1, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: Destination undefined"},
        {Target(40), 1, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: Destination undefined"},
        {Target(program, SDownloadTarget::kEveryBank), 1, ICommand::RESULT_ARGUMENT_ERROR,
         "Internal Error: Destination undefined"},
        {Target(f.Find(wxS("Settings"))), 5, ICommand::RESULT_FILE_SYSTEM_TOO_SMALL,
         "You tried to download 5 files, but the Settings partition can only contain a maximum of 4 files.\n\n"
         "Please try again with fewer files."},
    };
    for (const SCase& c : cases) {
        std::vector<CLocalFilePtr> files(static_cast<size_t>(c.files), file);
        EXPECT_EQ(Download(c.target, files), c.result) << c.detail;
        EXPECT_EQ(f.Manager().GetErrorDetail(), c.detail);
    }
    EXPECT_TRUE(f.Plan().empty());

    // A local file that cannot be read ends planning with its own message.
    const CLocalFilePtr missing = Orsk::FileManager::CLocalFile::Create(f.m_folder.Path(wxS("Gone.upro")));
    EXPECT_EQ(Download(Target(program), {file, missing}), ICommand::RESULT_LOCAL_FILE_ERROR);
    EXPECT_EQ(f.Manager().GetErrorDetail(), missing->GetErrorMessage());
    EXPECT_TRUE(f.Plan().empty());
    EXPECT_EQ(f.Live(program).GetFileCount(), 0u);

    // Before the partition list, even an empty download is refused as not ready.
    f.SetState(CFileManager::STATE_NOT_READY);
    // The readiness check comes before the check for an empty list, which would have given an
    // argument error.
    EXPECT_EQ(Download(Target(program), {}), ICommand::RESULT_NOT_READY);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Instrument is not ready");
}

namespace {

// Uses the fixture and helpers above for downloads that replace the content of a whole bank, or of
// every bank with kEveryBank.
class BankDownload : public DownloadPlanning {
protected:
    ICommand::EResult DownloadBank(const std::vector<CLocalFilePtr>& files, int partition, int bank)
    {
        return f.Manager().DownloadBank(f.Collection(files), partition, bank);
    }
};

} // namespace

// The second file of a name is refused before a same-named file elsewhere is offered for
// replacing, let alone twice.
TEST_F(BankDownload, TwoFilesOfOneNameAreRefused)
{
    UniqueProgramNames();
    // Lies in bank 6, outside the target bank 3, so emptying the target bank would not remove it.
    f.PutFile({program, 6, 0}, wxS("Grand"));
    const CLocalFilePtr one = f.LocalFile(wxS("one/Grand.upro"), -1, -1);
    const CLocalFilePtr two = f.LocalFile(wxS("two/Grand.upro"), -1, -1);

    EXPECT_EQ(DownloadBank({one, two}, program, 3), ICommand::RESULT_FILE_EXISTS);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "File \"Grand.upro\" does already exist.");
    EXPECT_TRUE(f.Plan().empty());
    EXPECT_EQ(f.Live(program).GetFileCount(), 1u);
}

// Files are placed in the order given. First keeps location 5 although it was stored for bank 7,
// because the target bank replaces the stored one. Clash names the same location, finds it taken
// and gets the lowest free one, 0; Loose then gets 1. The deletes come first, so the bank's old
// locations are available to the new files.
TEST_F(BankDownload, ReplacesTheBankKeepingStoredLocationsAndFillingTheLowestOthers)
{
    f.PutFile({program, 3, 2}, wxS("Gone1"), 2048);
    f.PutFile({program, 3, 9}, wxS("Gone2"), 2048);
    f.PutFile({program, 4, 0}, wxS("Stays"));
    const CLocalFilePtr first = f.LocalFile(wxS("First.upro"), 7, 5);
    const CLocalFilePtr clash = f.LocalFile(wxS("Clash.upro"), 3, 5);
    const CLocalFilePtr loose = f.LocalFile(wxS("Loose.upro"), -1, -1);

    ASSERT_EQ(DownloadBank({first, clash, loose}, program, 3), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(program);
    const std::string blocks = std::to_string(f.Blocks(program, first->GetMetaData()->GetSize()));
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Delete " + p + "/3/2 2", "Delete " + p + "/3/9 2",
                                 "Download " + p + "/3/5 First " + blocks, "Download " + p + "/3/0 Clash " + blocks,
                                 "Download " + p + "/3/1 Loose " + blocks, "PartState " + p, "End " + p}));
    EXPECT_EQ(CFileManagerTestAccess::GetQueue(f.Manager())->IsDownload(), true);
    EXPECT_EQ(Placeholder(program, 3, 2), "none");
    EXPECT_EQ(Placeholder(program, 3, 5), "First 1");
    EXPECT_EQ(Placeholder(program, 4, 0), "Stays 0");
}

// The whole partition is replaced, so Old is deleted although no file goes to bank 6. The
// downloads follow the order of the banks: B for bank 0 comes before A for bank 4, the reverse of
// the order passed in.
TEST_F(BankDownload, EveryBankSendsEachFileToItsStoredBank)
{
    f.PutFile({program, 6, 6}, wxS("Old"));
    const CLocalFilePtr a = f.LocalFile(wxS("A.upro"), 4, 1);
    const CLocalFilePtr b = f.LocalFile(wxS("B.upro"), 0, 1);

    ASSERT_EQ(DownloadBank({a, b}, program, SDownloadTarget::kEveryBank), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(program);
    const std::string blocks = std::to_string(f.Blocks(program, a->GetMetaData()->GetSize()));
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Delete " + p + "/6/6 1", "Download " + p + "/0/1 B " + blocks,
                                 "Download " + p + "/4/1 A " + blocks, "PartState " + p, "End " + p}));
}

// Files with no bank of the partition to go to are refused by name instead of being left out
// of a download that reports success.
TEST_F(BankDownload, EveryBankRefusesFilesWithoutABankOfThePartition)
{
    f.PutFile({program, 6, 6}, wxS("Old"));
    // Valid by itself, since the banks run from 0 to 7, but the request is refused as a whole.
    // Otherwise the partition would be emptied for one file out of three.
    const CLocalFilePtr good = f.LocalFile(wxS("Good.upro"), 1, 1);
    const CLocalFilePtr noBank = f.LocalFile(wxS("NoBank.upro"), -1, 3);
    const CLocalFilePtr beyond = f.LocalFile(wxS("Beyond.upro"), 8, 3);

    EXPECT_EQ(DownloadBank({good, noBank, beyond}, program, SDownloadTarget::kEveryBank),
              ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_EQ(f.Manager().GetErrorDetail(),
              "These files do not name a bank of the Program partition, so they have no bank to go to:\n"
              "\"NoBank.upro\"\n\"Beyond.upro\"\n\nPlease download them to a bank of your choice.");
    EXPECT_TRUE(f.Plan().empty());
    EXPECT_EQ(Placeholder(program, 6, 6), "Old 0");
}

TEST_F(BankDownload, RefusesMoreFilesThanABankOrThePartitionHolds)
{
    const wxString label = f.Live(program).GetInfo().banks[1].GetLabel();
    std::vector<CLocalFilePtr> seventeen;
    // One more than the 16 locations of a bank, all stored for bank 1.
    for (int i = 0; i < 17; ++i)
        seventeen.push_back(f.LocalFile(wxString::Format(wxS("F%d.upro"), i), 1, i));
    EXPECT_EQ(DownloadBank(seventeen, program, 1), ICommand::RESULT_BANK_TOO_SMALL);
    EXPECT_EQ(f.Manager().GetErrorDetail(),
              "You tried to download 17 files, but bank \"" + label +
                  "\" can only contain a maximum of 16 files.\n\nPlease try again with fewer files.");

    // With every bank the files are counted per bank only once they are sorted into banks.
    EXPECT_EQ(DownloadBank(seventeen, program, SDownloadTarget::kEveryBank), ICommand::RESULT_BANK_TOO_SMALL);
    EXPECT_EQ(f.Manager().GetErrorDetail(),
              "The set of files you are trying to download have destination conflicts.\n17 files want to go in bank \"" +
                  label + "\", but that bank can only contain 16 files.\n\nPlease try again with different set of files.");
    EXPECT_TRUE(f.Plan().empty());
    EXPECT_EQ(f.Live(program).GetFileCount(), 0u);
}

TEST_F(BankDownload, RefusesWithoutATargetOrWhileBusy)
{
    const CLocalFilePtr file = f.LocalFile(wxS("A.upro"), 0, 0);
    struct SCase {
        int files;
        int partition;
        int bank;
        ICommand::EResult result;
        const char* detail;
    };
    // The bank -1 does not stand for every bank, which has its own constant, and 8 is one past the
    // last bank. Partition 33 is refused in the same way as -1.
    const SCase cases[] = {
        {0, program, 0, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: No files to download."},
        {1, -1, 0, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: Download location unspecified."},
        {1, program, -1, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: Download location unspecified."},
        {1, program, 8, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: Download location unspecified."},
        {1, 33, 0, ICommand::RESULT_ARGUMENT_ERROR, "Internal Error: Download location unspecified."},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(DownloadBank(std::vector<CLocalFilePtr>(static_cast<size_t>(c.files), file), c.partition, c.bank),
                  c.result)
            << c.detail;
        EXPECT_EQ(f.Manager().GetErrorDetail(), c.detail);
    }
    // A download in progress makes the manager refuse a new request instead of adding to the
    // running one.
    f.SetState(CFileManager::STATE_DOWNLOAD);
    EXPECT_EQ(DownloadBank({file}, program, 0), ICommand::RESULT_NOT_READY);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Instrument is not ready");
}

TEST_F(BankDownload, ErasesWhatTheFilesNeedBeyondTheFreeSpace)
{
    f.PutFile({piano, 2, 0}, wxS("Gone"), 65536 * 2 - 10);
    const CLocalFilePtr file = f.LocalFile(wxS("New.upno"), 2, 0, 65536 * 3 - 1000);
    const uint32_t blocks = static_cast<uint32_t>(f.Blocks(piano, file->GetMetaData()->GetSize()));
    // One block is free, Gone uses two and none is deleted yet. The new file needs three, so two
    // have to come from Gone. The steps must run as delete, erase, download: the delete only turns
    // the blocks into deleted space, and the erase makes that space usable. The erase names bank 2
    // with location -1, as it belongs to no single file.
    f.SetUsage(piano, 1, 2, 0);

    ASSERT_EQ(DownloadBank({file}, piano, 2), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(piano);
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Delete " + p + "/2/0 2", "Erase " + p + "/2/-1 " + std::to_string(blocks - 1),
                                 "Download " + p + "/2/0 New " + std::to_string(blocks), "PartState " + p, "End " + p}));
}

TEST_F(BankDownload, AsksBeforeReplacingASameNamedFileInAnotherBank)
{
    UniqueProgramNames();
    // Programs counted by location are compared by CRC, so a twin of another CRC differs.
    f.SetFlag(program, SPartitionInfo::FLAG_LOCATION_COUNTED, true);
    f.PutFile({program, 5, 3}, wxS("Twin"));
    f.PutFile({program, 5, 4}, wxS("Keep"));
    f.PutFile({program, 2, 0}, wxS("Here"));
    const CLocalFilePtr twin = f.LocalFile(wxS("Twin.upro"), 2, 1);
    const CLocalFilePtr keep = f.LocalFile(wxS("Keep.upro"), 2, 2);
    // Shares its name with a file in the target bank. That one is deleted along with the bank
    // anyway, so no question is asked about it and two answers are enough for three files.
    const CLocalFilePtr here = f.LocalFile(wxS("Here.upro"), 2, 3);
    CScriptedPrompt prompt;
    // The answers are used in the order of the files. Yes for Twin deletes 5/3 and downloads the
    // new file to 2/1. No for Keep leaves 5/4 alone and drops the local Keep from the download.
    prompt.ExpectMessage(wxS("Bank Download"), Orsk::Prompt::ANSWER_YES)
        .ExpectMessage(wxS("Bank Download"), Orsk::Prompt::ANSWER_NO);
    // The checks receive a pointer, so the prompt has to stay alive until the download has been
    // planned.
    f.Manager().GetCollectionChecks().SetPrompt(&prompt);

    ASSERT_EQ(DownloadBank({twin, keep, here}, program, 2), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(program);
    const std::string blocks = std::to_string(f.Blocks(program, twin->GetMetaData()->GetSize()));
    EXPECT_EQ(f.Plan(), (Strings{"Begin " + p, "Delete " + p + "/5/3 1", "Delete " + p + "/2/0 1",
                                 "Download " + p + "/2/1 Twin " + blocks, "Download " + p + "/2/3 Here " + blocks,
                                 "PartState " + p, "End " + p}));
    EXPECT_EQ(Placeholder(program, 5, 4), "Keep 0");
    ASSERT_EQ(prompt.GetMessages().size(), 2u);
    EXPECT_EQ(prompt.GetMessages()[0].text,
              "The program Twin does already exist in the instrument, but its content differs.\n\n"
              "Do you want to replace this file?");

    // Cancel ends the bank download with nothing planned.
    CFileManagerFixture g;
    // The new fixture starts with its own flags, so both have to be set again for the question to
    // come up.
    g.SetFlag(program, SPartitionInfo::FLAG_DUPLICATE_NAMES, false);
    g.SetFlag(program, SPartitionInfo::FLAG_LOCATION_COUNTED, true);
    g.PutFile({program, 5, 3}, wxS("Twin"));
    CScriptedPrompt cancelling;
    cancelling.ExpectMessage(wxS("Bank Download"), Orsk::Prompt::ANSWER_CANCEL);
    g.Manager().GetCollectionChecks().SetPrompt(&cancelling);
    EXPECT_EQ(g.Manager().DownloadBank(g.Collection({g.LocalFile(wxS("Twin.upro"), 2, 1)}), program, 2),
              ICommand::RESULT_CANCELLED);
    EXPECT_TRUE(g.Plan().empty());
    EXPECT_EQ(g.Live(program).GetFileCount(), 1u);
}

// An instrument that reports more partitions or banks than the tables hold is read only as
// far as they go.
TEST_F(DownloadPlanning, CountsBeyondTheTablesAreNeverIndexed)
{
    CFileManagerTestAccess::SetPartitionCount(f.Manager(), 40);
    SPartitionInfo info = f.Live(program).GetInfo();
    info.bankCount = 40;
    f.Live(program).SetInfo(info);
    // Bank 35 lies below the reported 40, so comparing it with the reported count alone would let
    // it through as an index.
    const CLocalFilePtr far = f.LocalFile(wxS("Far.upro"), 35, 2);

    EXPECT_EQ(f.Manager().DownloadBank(f.Collection({far}), program, SDownloadTarget::kEveryBank),
              ICommand::RESULT_ARGUMENT_ERROR);
    // The snapshot has to begin before the download, so that rolling back can remove the
    // placeholder again. It is taken while the partition count is still 40, which makes saving and
    // restoring keep to the tables as well.
    ASSERT_TRUE(f.Manager().BeginSnapshot());
    ASSERT_EQ(Download(Target(program), {far}), ICommand::RESULT_SUCCESS);
    // The stored bank 35 cannot be used, so the file is treated as having no place: it goes to
    // 0/0, and its stored location 2 is not applied to another bank.
    EXPECT_EQ(Placeholder(program, 0, 0), "Far 1");
    ASSERT_TRUE(f.Manager().RollbackSnapshot());
    EXPECT_EQ(Placeholder(program, 0, 0), "none");
}
