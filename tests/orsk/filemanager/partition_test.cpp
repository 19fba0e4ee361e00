/*
 * Checks the in-memory picture of one partition of an instrument: its files, findable by location
 * and by name, its usage counters and its sync flags. A table of single operations runs against
 * the same small starting partition, and after each one the counters, records and flags are
 * compared and both lookups are tried for every file. Separate tests then cover the description
 * block and its hook, lookups, copies, moves and renames, mostly by reading names back in location
 * order or asking which file answers to a name.
 */
#include <array>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/product/ipostinfohook.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"

using Orsk::FileManager::CPartition;
using Orsk::Product::IPostInfoHook;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// The one partition index used here. It goes into every location and into the description, so the
// two agree.
constexpr int kPartition = 3;

SFileLocation At(int bank, int location)
{
    return SFileLocation(kPartition, bank, location);
}

CFile Named(const SFileLocation& where, const wxString& name)
{
    CFile file(where);
    file.SetName(name);
    return file;
}

// Counters in reply order: files, free, used, deleted, other.
using Usage = std::array<int32_t, 5>;

// The two arguments become the two flags that change behaviour: whether deleted space has to be
// erased before it is free again, and whether several files may carry one name.
SPartitionInfo Description(bool eraseRequired, bool duplicateNames)
{
    SPartitionInfo info;
    info.index = kPartition;
    info.name = wxS("Samp Lib");
    info.bankCount = 2;
    info.banks[0].size = 10;
    info.banks[1].size = 20;
    info.flags[SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN] = eraseRequired ? 1 : 0;
    info.flags[SPartitionInfo::FLAG_DUPLICATE_NAMES] = duplicateNames ? 1 : 0;
    // Two files in 20 blocks, matching the two that Holding() adds. Plain AddFile leaves these
    // counters alone, so they must be right from the start; only the operations that take or imply
    // a block count move them.
    info.usage = {2, 100, 20, 8, 5};
    return info;
}

// A synced partition holding "A" at 0/1 and "B" at 0/2.
CPartition Holding(bool eraseRequired = false, bool duplicateNames = false, bool replaceByName = false)
{
    CPartition partition;
    // The description and the replace-by-name switch come before the files, so the adds already
    // run under the rules the test asked for.
    partition.SetInfo(Description(eraseRequired, duplicateNames));
    if (replaceByName)
        partition.SetReplaceByName();
    partition.AddFile(Named(At(0, 1), wxS("A")));
    partition.AddFile(Named(At(0, 2), wxS("B")));
    // The starting point is synced and unchanged, so a case that alters either flag shows up.
    partition.GetSync().SetSynced(true);
    return partition;
}

// Walks the files in location order, bank first. It also checks that each file is stored under the
// location it carries itself, so every test that lists names checks the keys too.
std::vector<wxString> NamesInOrder(const CPartition& partition)
{
    std::vector<wxString> names;
    for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
        EXPECT_EQ(it->second->GetFileLocation(), it->first);
        names.push_back(it->second->GetName());
    }
    return names;
}

wxString NameFoundFor(const CPartition& partition, const wxString& name, bool ignoreCase = false)
{
    CFile* file = nullptr;
    if (partition.FindFileByName(name, file, ignoreCase) != CPartition::PARTITION_DONE)
        return wxS("(none)");
    // The bank is left out: a file at bank 1, location 3 reads "A@3". Tests therefore give
    // same-named files different location numbers.
    return wxString::Format("%s@%d", file->GetName(), file->GetLocation());
}

struct SBookkeepingCase {
    const char* what;
    // These two shape the starting partition. From the result onwards the fields are what must
    // hold after the operation.
    bool eraseRequired;
    bool replaceByName;
    std::function<int(CPartition&)> operation;
    int result;
    Usage usage;
    // Records actually held, which need not equal the file counter in the usage. Adding under a
    // held name with replace-by-name counts three files but keeps two records.
    size_t records;
    bool changed;
    bool synced;
};

class BookkeepingTest : public testing::TestWithParam<SBookkeepingCase> {};

} // namespace

TEST_P(BookkeepingTest, KeepsCountersFlagsAndRecordsInStep)
{
    const SBookkeepingCase& c = GetParam();
    CPartition partition = Holding(c.eraseRequired, false, c.replaceByName);

    // Runs before any other check, since everything below looks at the state it leaves.
    EXPECT_EQ(c.operation(partition), c.result);

    EXPECT_EQ(partition.GetUsage(), c.usage);
    EXPECT_EQ(partition.GetFileCount(), c.records);
    EXPECT_EQ(partition.GetSync().IsChanged(), c.changed);
    EXPECT_EQ(partition.GetSync().IsSynced(), c.synced);
    // Every file can still be found by its location and by its name.
    for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
        CFile* byName = nullptr;
        ASSERT_EQ(partition.FindFileByName(it->second->GetName(), byName, false), 0);
        // Names are compared, not pointers: when two files share a name, the lookup may rightly
        // return the other one.
        EXPECT_EQ(byName->GetName(), it->second->GetName());
    }
}

// The counters are plain signed counts: a file planned into more space than the last report
// showed, then dropped, gives back exactly what it took.
TEST(CPartitionUsage, CountersGoBelowZeroAndComeBack)
{
    CPartition partition = Holding();
    SPartitionInfo info = partition.GetInfo();
    // Only 5 blocks are free here, so a file of 10 has to drive the counter negative.
    info.usage = {2, 5, 20, 0, 0};
    partition.SetInfo(info);

    ASSERT_EQ(partition.AddFileUsage(Named(At(1, 0), wxS("C")), 10), 0);
    // One more file, 5 - 10 = -5 free and 20 + 10 = 30 used. The add succeeds all the same.
    EXPECT_EQ(partition.GetUsage(), (Usage{3, -5, 30, 0, 0}));
    ASSERT_EQ(partition.RemoveQueuedFile(At(1, 0), 10), 0);
    EXPECT_EQ(partition.GetUsage(), (Usage{2, 5, 20, 0, 0}));

    // Freed space that was never counted as deleted: the deleted count goes negative too.
    partition.ReleaseDeleted(3);
    // Releasing 3 gives 5 + 3 = 8 free and 0 - 3 = -3 deleted.
    EXPECT_EQ(partition.GetUsage(), (Usage{2, 8, 20, -3, 0}));
    // The argument is unsigned, so -3 wraps to 2^32 - 3 and must act as -3 again on the 32-bit
    // counters: 8 - 3 = 5 free and -3 + 3 = 0 deleted.
    partition.EraseDone(uint32_t(-3));
    EXPECT_EQ(partition.GetUsage(), (Usage{2, 5, 20, 0, 0}));
}

// In this table a result of 0 is done, 1 no file there, 2 nothing to remove and 3 location taken.
// Removing 10 blocks moves them to free (100 to 110), or to deleted (8 to 18) where an erase is
// required; a queued file's blocks go to free in both modes. EraseDone and ReleaseDeleted move the
// same counters, but only EraseDone ends the synced state. A removal that finds no file still
// marks the partition changed and unsynced, while a refused add, move or swap leaves both flags
// alone.
INSTANTIATE_TEST_SUITE_P(
    CPartition, BookkeepingTest,
    testing::Values(
        SBookkeepingCase{"add at a free location", false, false,
                         [](CPartition& p) { return p.AddFileUsage(Named(At(1, 0), wxS("C")), 5); },
                         0, {3, 95, 25, 8, 5}, 3, true, false},
        SBookkeepingCase{"add at an occupied location is refused whole", false, false,
                         [](CPartition& p) { return p.AddFileUsage(Named(At(0, 1), wxS("C")), 5); },
                         3, {2, 100, 20, 8, 5}, 2, false, true},
        SBookkeepingCase{"add under a held name keeps both without replace-by-name", false, false,
                         [](CPartition& p) { return p.AddFileUsage(Named(At(1, 0), wxS("A")), 5); },
                         0, {3, 95, 25, 8, 5}, 3, true, false},
        SBookkeepingCase{"add under a held name replaces it with replace-by-name", false, true,
                         [](CPartition& p) { return p.AddFileUsage(Named(At(1, 0), wxS("A")), 5); },
                         0, {3, 95, 25, 8, 5}, 2, true, false},
        SBookkeepingCase{"remove frees the blocks", false, false,
                         [](CPartition& p) { return p.RemoveFileUsage(At(0, 1), 10); },
                         0, {1, 110, 10, 8, 5}, 1, true, false},
        SBookkeepingCase{"remove where deleted space must be erased", true, false,
                         [](CPartition& p) { return p.RemoveFileUsage(At(0, 1), 10); },
                         0, {1, 100, 10, 18, 5}, 1, true, false},
        SBookkeepingCase{"remove at an empty location", true, false,
                         [](CPartition& p) { return p.RemoveFileUsage(At(1, 4), 10); },
                         2, {2, 100, 20, 8, 5}, 2, true, false},
        SBookkeepingCase{"a queued file's blocks always come back free", true, false,
                         [](CPartition& p) { return p.RemoveQueuedFile(At(0, 2), 10); },
                         0, {1, 110, 10, 8, 5}, 1, true, false},
        SBookkeepingCase{"erase done", true, false,
                         [](CPartition& p) { p.EraseDone(8); return 0; },
                         0, {2, 108, 20, 0, 5}, 2, true, false},
        SBookkeepingCase{"deleted space released", true, false,
                         [](CPartition& p) { p.ReleaseDeleted(8); return 0; },
                         0, {2, 108, 20, 0, 5}, 2, true, true},
        SBookkeepingCase{"counters are not bounded at zero", false, false,
                         [](CPartition& p) {
                             // Traced from {2, 100, 20, 8, 5}: each removal takes one file and 50
                             // blocks, giving 150 free and -30 used, then 200 free and -80 used.
                             // Erasing 9 makes 209 free and 8 - 9 = -1 deleted.
                             p.RemoveFileUsage(At(0, 1), 50);
                             p.RemoveFileUsage(At(0, 2), 50);
                             p.EraseDone(9);
                             // The file at 0/1 is already gone, so this returns 2 and must leave
                             // the counters as they are.
                             return p.RemoveQueuedFile(At(0, 1), 1);
                         },
                         2, {0, 209, -80, -1, 5}, 0, true, false},
        SBookkeepingCase{"move", false, false,
                         [](CPartition& p) { return p.MoveFile(At(0, 1), At(1, 7)); },
                         0, {2, 100, 20, 8, 5}, 2, true, false},
        SBookkeepingCase{"move from an empty location", false, false,
                         [](CPartition& p) { return p.MoveFile(At(0, 3), At(1, 7)); },
                         1, {2, 100, 20, 8, 5}, 2, false, true},
        SBookkeepingCase{"move onto another file is refused", false, false,
                         [](CPartition& p) { return p.MoveFile(At(0, 1), At(0, 2)); },
                         3, {2, 100, 20, 8, 5}, 2, false, true},
        SBookkeepingCase{"swap", false, false,
                         [](CPartition& p) { return p.SwapFiles(At(0, 1), At(0, 2)); },
                         0, {2, 100, 20, 8, 5}, 2, true, false},
        SBookkeepingCase{"swap with an empty location", false, false,
                         [](CPartition& p) { return p.SwapFiles(At(0, 1), At(0, 3)); },
                         1, {2, 100, 20, 8, 5}, 2, false, true},
        SBookkeepingCase{"rename keeps the picture synced", false, false,
                         [](CPartition& p) { return p.Rename(At(0, 1), wxS("Z")); },
                         0, {2, 100, 20, 8, 5}, 2, true, true},
        SBookkeepingCase{"rename to the same name changes nothing", false, false,
                         [](CPartition& p) { return p.Rename(At(0, 1), wxS("A")); },
                         0, {2, 100, 20, 8, 5}, 2, false, true},
        SBookkeepingCase{"replace a file", false, false,
                         [](CPartition& p) { return p.ReplaceFile(Named(At(0, 1), wxS("Q")), true); },
                         0, {2, 100, 20, 8, 5}, 2, true, true},
        SBookkeepingCase{"replace without add removes", false, false,
                         [](CPartition& p) { return p.ReplaceFile(Named(At(0, 1), wxS("Q")), false); },
                         0, {2, 100, 20, 8, 5}, 1, true, true},
        SBookkeepingCase{"category of a missing file", false, false,
                         [](CPartition& p) { return p.SetCategory(At(0, 5), 7); },
                         1, {2, 100, 20, 8, 5}, 2, false, true},
        SBookkeepingCase{"needs file list", false, false,
                         [](CPartition& p) {
                             // Asking for a new file list ends the synced state but is not a
                             // change to the partition. The lambda turns the flag into the usual 0
                             // for success.
                             p.GetSync().MarkNeedsFileList();
                             return p.GetSync().NeedsFileList() ? 0 : 1;
                         },
                         0, {2, 100, 20, 8, 5}, 2, false, false}),
    [](const testing::TestParamInfo<SBookkeepingCase>& info) {
        // Test names may hold only letters, digits and underscores, so everything else becomes an
        // underscore: "a queued file's blocks" turns into "a_queued_file_s_blocks". Descriptions
        // must stay distinct after that, because the names have to be unique.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CPartition, NewPartitionHasTheDefaultDescription)
{
    const CPartition partition;
    EXPECT_EQ(partition.GetName(), wxS("Undefined"));
    EXPECT_EQ(partition.GetInfo().index, -1);
    EXPECT_EQ(partition.GetInfo().bankCount, 0u);
    // Walks the entire bank table, although the bank count is 0, so the unused entries are known
    // to be filled in as well.
    for (const auto& bank : partition.GetInfo().banks) {
        EXPECT_EQ(bank.GetLabel(), wxS("Undefined"));
        EXPECT_EQ(bank.GetName(), wxS("Undefined"));
        EXPECT_EQ(bank.size, 0);
    }
    EXPECT_EQ(partition.GetLocationCount(), 0);
    EXPECT_EQ(partition.GetUsage(), (Usage{0, 0, 0, 0, 0}));
    // Unique names are the default; a partition allows duplicates only after a description says
    // so.
    EXPECT_TRUE(partition.HasUniqueNames());
    EXPECT_FALSE(partition.GetSync().IsValid() || partition.GetSync().IsChanged() || partition.GetSync().IsSynced() ||
                 partition.HasListener() || partition.GetSync().NeedsFileList() || partition.IsBankBound() ||
                 partition.HasChangeNotification());
    EXPECT_EQ(partition.GetFileCount(), 0u);
}

TEST(CPartition, PropertiesAreTheReportedBlock)
{
    SPartitionInfo info = Description(true, false);
    // Three different values, so that a mix-up between the fields would be noticed.
    info.eraseBlockSize = 4096;
    info.secondProperty = 64;
    info.maxNameLength = 24;
    CPartition partition;
    partition.SetInfo(info);
    const SPartitionInfo& properties = partition.GetProperties();
    EXPECT_EQ(properties.bankCount, 2u);
    EXPECT_EQ(properties.eraseBlockSize, 4096u);
    EXPECT_EQ(properties.secondProperty, 64u);
    EXPECT_EQ(properties.maxNameLength, 24u);
    // The description was made with one flag set, so this does not merely compare zeros.
    EXPECT_EQ(properties.flags, info.flags);
}

// Bank counts come from outside, so the sum has to stay within the table whatever they claim. With
// 100 locations per bank, two banks give 200, and the third adds nothing because its size is
// negative. All 32 give 31 * 100 = 3100, and higher counts give the same.
TEST(CPartition, LocationCountCoversOnlyRealBanks)
{
    struct SCase {
        uint32_t bankCount;
        int64_t expected;
    };
    SPartitionInfo info;
    for (size_t bank = 0; bank < SPartitionInfo::kMaxBanks; ++bank)
        info.banks[bank].size = 100;
    info.banks[2].size = -5;  // an instrument's size above 2^31 - 1
    for (const SCase c : {SCase{0, 0}, SCase{2, 200}, SCase{3, 200}, SCase{32, 3100},
                          SCase{33, 3100}, SCase{0xFFFFFFFF, 3100}}) {
        info.bankCount = c.bankCount;
        CPartition partition;
        partition.SetInfo(info);
        EXPECT_EQ(partition.GetLocationCount(), c.expected) << c.bankCount;
        // The stored count itself is limited, not just the sum, so other loops over the banks can
        // rely on it.
        EXPECT_LE(partition.GetInfo().bankCount, SPartitionInfo::kMaxBanks) << c.bankCount;
    }
}

TEST(CPartition, HookAdjustsEveryNewDescription)
{
    class CLabeller : public IPostInfoHook {
    public:
        void PostInfo(SPartitionInfo& info) override
        {
            // Counts the calls to show that every SetInfo runs the hook, not just the first.
            ++calls;
            info.banks[3].SetLabel(wxS("Clav"));
            info.bankCount = 99;  // a careless hook cannot widen the bank table either
        }
        int calls = 0;
    } hook;

    CPartition partition;
    // Set before the first description, since the hook acts while a description is being taken in.
    partition.SetListener(&hook);
    partition.SetInfo(Description(false, false));
    partition.SetInfo(Description(false, false));
    EXPECT_EQ(hook.calls, 2);
    // Bank 3 lies beyond the two banks of the description, yet its label is kept.
    EXPECT_EQ(partition.GetInfo().banks[3].GetLabel(), wxS("Clav"));
    // The limit is applied after the hook has run, so its 99 is cut down as well.
    EXPECT_EQ(partition.GetInfo().bankCount, SPartitionInfo::kMaxBanks);

    const CPartition copy(partition);
    // A copy refers to the same hook object. The hook is declared before both partitions and so
    // outlives them.
    EXPECT_EQ(copy.GetListener(), &hook);
}

TEST(CPartition, LookupByLocation)
{
    const CPartition partition = Holding();
    CFile* file = nullptr;
    EXPECT_EQ(partition.FindFileByLocation(At(0, 2), file), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetName(), wxS("B"));
    EXPECT_EQ(partition.FindFileByLocation(At(0, 3), file), 1);
    // A failed lookup by location clears the pointer, so the earlier result cannot be used by
    // mistake. The lookup by name behaves differently and leaves it untouched.
    EXPECT_EQ(file, nullptr);
}

TEST(CPartition, LookupByName)
{
    CPartition unique = Holding();
    unique.AddFile(Named(At(1, 0), wxS("abc")));
    // This partition allows duplicate names, which makes the lookup pick among several candidates.
    // It ends up with "B" at 0/2, 1/5 and 0/0.
    CPartition duplicates = Holding(false, true);
    duplicates.AddFile(Named(At(1, 5), wxS("B")));
    duplicates.AddFile(Named(At(0, 0), wxS("B")));  // added last, smallest location

    EXPECT_EQ(NameFoundFor(unique, wxS("abc")), wxS("abc@0"));
    EXPECT_EQ(NameFoundFor(unique, wxS("ABC")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(unique, wxS("ABC"), true), wxS("abc@0"));
    // Only whole names match, with or without regard to case. A prefix such as "ab" does not find
    // "abc".
    EXPECT_EQ(NameFoundFor(unique, wxS("ab")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(unique, wxS("ab"), true), wxS("(none)"));
    // The smallest location wins, not the order of adding, and ignoring case gives the same
    // answer.
    EXPECT_EQ(NameFoundFor(duplicates, wxS("B")), wxS("B@0"));
    EXPECT_EQ(NameFoundFor(duplicates, wxS("b"), true), wxS("B@0"));

    // A marker that is only compared, never dereferenced. It shows that a failed lookup by name
    // does not write to the pointer at all, so callers must check the result first.
    CFile* untouched = reinterpret_cast<CFile*>(0x1);
    EXPECT_EQ(unique.FindFileByName(wxS("missing"), untouched, false), 1);
    EXPECT_EQ(untouched, reinterpret_cast<CFile*>(0x1));
}

TEST(CPartition, RefusedAddLeavesBothIndexesAsTheyWere)
{
    CPartition partition = Holding();
    EXPECT_EQ(partition.AddFile(Named(At(0, 1), wxS("Intruder"))), CPartition::PARTITION_OCCUPIED);

    // The refused record was never kept, so an entry for it in the name index would point at
    // nothing.
    EXPECT_EQ(NameFoundFor(partition, wxS("Intruder")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("A@1"));
    // Removing the file that holds the location leaves nothing behind under either name.
    EXPECT_EQ(partition.RemoveFile(At(0, 1)), 0);
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(partition, wxS("Intruder")), wxS("(none)"));
    EXPECT_EQ(partition.RemoveFile(At(0, 1)), CPartition::PARTITION_NOT_REMOVED);
}

TEST(CPartition, SameNamedFilesWithoutReplaceByName)
{
    CPartition partition = Holding();
    // The partition claims unique names, but without replace-by-name the second "A" is kept beside
    // the first. The name index has to cope with both.
    partition.AddFile(Named(At(1, 3), wxS("A")));
    EXPECT_EQ(partition.GetFileCount(), 3u);
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("A@1"));  // the earlier one

    // When the earlier leaves, the later one answers for the name.
    partition.RemoveFile(At(0, 1));
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("A@3"));
    partition.RemoveFile(At(1, 3));
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("(none)"));
}

TEST(CPartition, ReplaceByNameAppliesToAddsNotToCopiesOrFileLists)
{
    CPartition partition = Holding(false, false, true);
    partition.AddFile(Named(At(1, 3), wxS("A")));
    // The new "A" at 1/3 pushed out the one at 0/1, which leaves "B" at 0/2 in front.
    EXPECT_EQ(NamesInOrder(partition), (std::vector<wxString>{wxS("B"), wxS("A")}));
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("A@3"));

    // The instrument's list is what it holds, even two files of one name.
    CFileMap list;
    list.Insert(std::make_unique<CFile>(Named(At(0, 1), wxS("X"))));
    list.Insert(std::make_unique<CFile>(Named(At(0, 4), wxS("X"))));
    // Replace-by-name is still switched on. Were the list taken in by ordinary adds, the second
    // "X" would push out the first.
    partition.SetFiles(list);
    EXPECT_EQ(NamesInOrder(partition), (std::vector<wxString>{wxS("X"), wxS("X")}));

    // The same holds for copying: both records must arrive, even though the setting is copied too.
    const CPartition copy(partition);
    EXPECT_EQ(NamesInOrder(copy), (std::vector<wxString>{wxS("X"), wxS("X")}));
    EXPECT_EQ(NameFoundFor(copy, wxS("X")), wxS("X@1"));
}

TEST(CPartition, CopyHoldsItsOwnRecords)
{
    CPartition source = Holding();
    // Values other than the defaults, so the checks below can tell that the bracket and the sync
    // state are really copied.
    source.GetBracket().SetBeginCount(2);
    source.GetSync().SetValid(true);
    CPartition copy(source);

    // Both changes are made to the source after copying. If the records were shared, they would
    // show up in the copy.
    source.Rename(At(0, 1), wxS("Renamed"));
    source.RemoveFile(At(0, 2));
    EXPECT_EQ(NamesInOrder(copy), (std::vector<wxString>{wxS("A"), wxS("B")}));
    EXPECT_EQ(NameFoundFor(copy, wxS("A")), wxS("A@1"));
    EXPECT_EQ(copy.GetBracket().GetBeginCount(), 2);
    EXPECT_TRUE(copy.GetSync().IsValid());
    EXPECT_TRUE(copy.GetSync().IsSynced());

    // Putting a snapshot back restores files and names.
    source = copy;
    EXPECT_EQ(NamesInOrder(source), (std::vector<wxString>{wxS("A"), wxS("B")}));
    // Assignment has to bring the name index back too, not just the records; a stale entry for
    // "Renamed" would lead to a file that is gone.
    EXPECT_EQ(NameFoundFor(source, wxS("Renamed")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(source, wxS("B")), wxS("B@2"));
}

TEST(CPartition, MovesAndSwapsReKeyTheFiles)
{
    CPartition partition = Holding();
    // The locations are exchanged, not the names: "B" now sits at 0/1 and is listed first.
    ASSERT_EQ(partition.SwapFiles(At(0, 1), At(0, 2)), 0);
    EXPECT_EQ(NamesInOrder(partition), (std::vector<wxString>{wxS("B"), wxS("A")}));
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("A@2"));

    ASSERT_EQ(partition.MoveFile(At(0, 2), At(1, 9)), 0);
    CFile* file = nullptr;
    // The old location must be empty after the move, and the new one must hold the same file. The
    // record carries its own bank and location, which have to follow the key.
    EXPECT_EQ(partition.FindFileByLocation(At(0, 2), file), 1);
    ASSERT_EQ(partition.FindFileByLocation(At(1, 9), file), 0);
    EXPECT_EQ(file->GetName(), wxS("A"));
    EXPECT_EQ(file->GetBank(), 1);
    EXPECT_EQ(file->GetLocation(), 9);
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("A@9"));
    // Source and target are the same, so the target is occupied by the file itself. That counts as
    // done, unlike a move onto another file, and must not lose the record.
    EXPECT_EQ(partition.SwapFiles(At(0, 1), At(0, 1)), 0);
    EXPECT_EQ(partition.MoveFile(At(0, 1), At(0, 1)), 0);
    EXPECT_EQ(NamesInOrder(partition), (std::vector<wxString>{wxS("B"), wxS("A")}));
}

TEST(CPartition, RenameMovesTheNameIndexEntry)
{
    CPartition partition = Holding();
    ASSERT_EQ(partition.Rename(At(0, 1), wxS("Piano 1")), 0);
    // The old name must stop answering, otherwise a later lookup would return a file that is now
    // called something else.
    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(partition, wxS("Piano 1")), wxS("Piano 1@1"));
    // There is no file at 1/1, so nothing is renamed and the result is 1.
    EXPECT_EQ(partition.Rename(At(1, 1), wxS("X")), 1);
}

TEST(CPartition, ChangingWhetherNamesAreUniqueKeepsTheIndexTrue)
{
    CPartition partition = Holding();
    // Turns duplicate names on with files already present and off again further down. The removal
    // and the add in between must both be known to the name lookup afterwards, whichever mode they
    // happened in.
    partition.SetInfo(Description(false, true));
    partition.RemoveFile(At(0, 1));
    partition.AddFile(Named(At(0, 5), wxS("C")));
    partition.SetInfo(Description(false, false));

    EXPECT_EQ(NameFoundFor(partition, wxS("A")), wxS("(none)"));
    EXPECT_EQ(NameFoundFor(partition, wxS("B")), wxS("B@2"));
    EXPECT_EQ(NameFoundFor(partition, wxS("C")), wxS("C@5"));
}

TEST(CPartition, CategoryAndDependencies)
{
    CPartition partition = Holding();
    ASSERT_EQ(partition.SetCategory(At(0, 1), 0x00050001), 0);
    const std::vector<CPartition::SDepSpec> deps{CPartition::SDepSpec(1, 0, 4)};
    ASSERT_EQ(partition.SetDependencies(At(0, 2), CFile::DEPENDENCIES_VALID, deps), 0);
    // The location is empty, so the call reports 1. The flags checked next come from the two
    // successful calls before it.
    EXPECT_EQ(partition.SetDependencies(At(0, 3), CFile::DEPENDENCIES_VALID, deps), 1);
    // Category and dependencies behave like a rename: the partition counts as changed, but its
    // picture of the instrument remains synced.
    EXPECT_TRUE(partition.GetSync().IsChanged());
    EXPECT_TRUE(partition.GetSync().IsSynced());

    CFile* file = nullptr;
    partition.FindFileByLocation(At(0, 1), file);
    EXPECT_EQ(file->GetCategory(), 0x00050001);
    partition.FindFileByLocation(At(0, 2), file);
    EXPECT_EQ(file->GetDependencyStatus(), CFile::DEPENDENCIES_VALID);
    EXPECT_EQ(file->GetDependencies().size(), 1u);
}
