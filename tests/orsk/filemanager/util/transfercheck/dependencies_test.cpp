/*
 * Checks how the dependency entries of a file are shown, resolved, split, searched for and edited
 * against partitions that are held in memory. A test first puts files into the partitions of
 * m_command, then builds SDepSpec entries with the fixture's helpers and hands both to CDepInfo or
 * to one of the free functions. CDepInfo judges a single entry, while SplitDependencies and
 * FindReferencingFiles walk the lists that WithDependencies stores on a file. RenameInDependencies
 * and RelinkDependency change a vector of entries in place, so their tests keep a copy from before
 * to compare with.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/dependencyedit.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/protocol/instrumenttext.h"
#include "orsk/util/util.h"
#include "tests/orsk/filemanager/util/transfercheck/checksfixture.h"
#include "tests/support/userenvironment.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Sorvel::Test::CChecksFixture;

namespace {

// Programs in the program partition playing the pianos and samples of the fixture's
// instrument; the files are placed straight into the live partitions.
class Dependencies : public CChecksFixture {
protected:
    // Bank and location keep what the default constructor gives, as the name is what identifies
    // the file. A test that needs a particular id sets nameHash on the returned copy.
    static SDepSpec ByName(int partition, const char* name, int32_t status = SDepSpec::STATUS_PRESENT)
    {
        SDepSpec entry;
        entry.status = status;
        entry.partition = partition;
        entry.depType = SDepSpec::DEP_BY_NAME;
        entry.SetName(name);
        return entry;
    }

    // The three-argument constructor yields an entry of kind DEP_BY_LOCATION. Bank and location
    // count from 0 here but from 1 in the texts: ByPlace(PIANO, 0, 4) is shown as "1:5".
    static SDepSpec ByPlace(int partition, int bank, int location, int32_t status = SDepSpec::STATUS_PRESENT)
    {
        SDepSpec entry(partition, bank, location);
        entry.status = status;
        return entry;
    }

    // STATUS_NONE marks a slot that refers to nothing. The partition stays at its default, so a
    // test that cares about it has to set it.
    static SDepSpec Empty()
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_NONE;
        return entry;
    }

    // A file at the place whose dependency list has been read from the instrument.
    void WithDependencies(int partition, int bank, int location, const wxString& name,
                          const std::vector<SDepSpec>& dependencies)
    {
        // The file has to exist before the next call, which finds it by its location.
        OnInstrument(partition, bank, location, name, 1);
        // A failed ASSERT_EQ leaves only this helper, which is why it returns void; the calling
        // test still runs on.
        ASSERT_EQ(m_command.GetPartition(partition)->SetDependencies(SFileLocation(partition, bank, location),
                                                                     CFile::DEPENDENCIES_VALID, dependencies),
                  CPartition::PARTITION_DONE);
    }

    // Call this only for a place where a file was put before. The reference is to the partition's
    // own record, so its address can be compared with the pointer that Resolve hands out.
    const CFile& At(int partition, int bank, int location)
    {
        CFile* file = nullptr;
        m_command.GetPartition(partition)->FindFileByLocation(SFileLocation(partition, bank, location), file);
        return *file;
    }

    Sorvel::Test::CUserEnvironment m_home;  // the sound-name tables read their cache from it
};

} // namespace

TEST_F(Dependencies, EntriesAreShownByKindAndStatus)
{
    OnInstrument(PIANO, 0, 2, "Grand", 1);
    // The id of a factory sound is the hash of its name, so an entry with an empty name and this
    // id can still be shown in full.
    const uint32_t factorySample = Orsk::Util::HashString("Classic Harpsichord Solo");
    SDepSpec unknownKind = ByName(PIANO, "Grand");
    // Name and status stay good, so the unknown kind alone makes this case fail.
    unknownKind.depType = 7;
    struct SCase {
        const char* what;
        SDepSpec entry;
        // Decides whether ids are looked up: the same missing sample gets its factory name under
        // "Samp Lib" but not under "Program".
        const char* partitionName;
        const char* text;
        bool resolves;
    } cases[] = {
        {"a present file by name", ByName(PIANO, "Grand"), "Program", "Grand", true},
        {"a name that is not there", ByName(PIANO, "Upright"), "Program", "Upright", false},
        {"a present file by place", ByPlace(PIANO, 0, 2), "Program", "Grand", true},
        {"a place that is empty", ByPlace(PIANO, 0, 4), "Program", "(1:5 is empty)", false},
        {"a place reported empty", ByPlace(PIANO, 1, 0, SDepSpec::STATUS_MISSING), "Program", "(2:1 is empty)", false},
        {"an empty slot by name", Empty(), "Program", "(No piano)", false},
        {"an error status", ByName(PIANO, "Grand", 9), "Program", "ERROR: Status 9", false},
        {"an unknown kind", unknownKind, "Program", "ERROR: Unknown dep type: 7", false},
        {"a missing factory sample", [&] {
             // The name is empty, so the expected text can come from the id alone.
             SDepSpec entry = ByName(SAMPLES, "", SDepSpec::STATUS_MISSING);
             entry.nameHash = factorySample;
             return entry;
         }(), "Samp Lib", "Classic Harpsichord Solo", false},
        {"a missing sample shown in another partition", [&] {
             // Without a table for "Program" and without a name, the text falls back on the word
             // given to CDepInfo. That word is "piano" for all cases, hence "a piano" although the
             // entry is for a sample.
             SDepSpec entry = ByName(SAMPLES, "", SDepSpec::STATUS_MISSING);
             entry.nameHash = factorySample;
             return entry;
         }(), "Program", "a piano the instrument does not name", false},
        {"a missing sample nobody knows", [&] {
             // No table knows the id 12345, so the name in the entry is used.
             SDepSpec entry = ByName(SAMPLES, "Mine", SDepSpec::STATUS_MISSING);
             entry.nameHash = 12345;
             return entry;
         }(), "Samp Lib", "Mine", false},
    };
    for (const SCase& c : cases) {
        // The last argument is the word for the kind of sound, which appears in texts such as "(No
        // piano)".
        const CDepInfo info(m_command, c.entry, c.partitionName, "piano");
        EXPECT_EQ(info.GetText(), c.text) << c.what;
        EXPECT_EQ(info.Resolve(), c.resolves) << c.what;
        // IsPresent says less than Resolve: it is false for an empty slot only. A missing file and
        // the error status 9 both count as present here.
        EXPECT_EQ(info.IsPresent(), c.entry.status != SDepSpec::STATUS_NONE) << c.what;
    }
}

// The sound to fetch for a missing dependency: named by its id where the tables know it, else
// by the name its entry carries, as a program that names its sounds by name gives it.
TEST_F(Dependencies, AMissingSoundIsNamedByItsEntryWhereItsIdIsNotKnown)
{
    const uint32_t factorySample = Orsk::Util::HashString("Classic Harpsichord Solo");
    const auto missing = [](const char* name, uint32_t id) {
        SDepSpec entry = ByName(SAMPLES, name, SDepSpec::STATUS_MISSING);
        // Set apart from the name so that the two can disagree: one case pairs a known id with
        // "Warm Strings" to show which of them wins in a partition without tables.
        entry.nameHash = id;
        return entry;
    };
    // The cases follow the fallbacks in turn: the id, then the name, then the general phrase built
    // from "sample". An id of 0 stands for no id. An entry by place has neither and is described
    // by its place.
    struct SCase {
        const char* what;
        SDepSpec entry;
        const char* partitionName;
        const char* text;
    } cases[] = {
        {"an id the tables know", missing("", factorySample), "Samp Lib", "Classic Harpsichord Solo"},
        {"an id they do not know", missing("Warm Strings", 12345), "Samp Lib", "Warm Strings"},
        {"no id", missing("Warm Strings", 0), "Samp Lib", "Warm Strings"},
        {"a partition without tables", missing("Warm Strings", factorySample), "Program", "Warm Strings"},
        {"nothing that names it", missing("", 12345), "Samp Lib", "a sample the instrument does not name"},
        {"a place that is empty", ByPlace(PIANO, 0, 4), "Program", "(1:5 is empty)"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CDepInfo(m_command, c.entry, c.partitionName, "sample").GetMissingText(), c.text) << c.what;
}

// The pointer passed to Resolve has three outcomes: untouched when the entry is not reported
// present, null when the lookup finds nothing, and the file when it succeeds.
TEST_F(Dependencies, ResolveHandsOutTheFileOnlyForAnEntryReportedPresent)
{
    OnInstrument(PIANO, 0, 2, "Grand", 1);
    // Starts out non-null, so that a pointer left alone can be told from one that was cleared.
    const CFile* found = &At(PIANO, 0, 2);
    // The piano of that name does exist; the status alone keeps it from being resolved.
    const SDepSpec missing = ByName(PIANO, "Grand", SDepSpec::STATUS_MISSING);
    EXPECT_FALSE(CDepInfo(m_command, missing, "Program", "").Resolve(&found));
    EXPECT_EQ(found, &At(PIANO, 0, 2)) << "left alone";

    // Reported present, but no such piano was placed, so the lookup runs and clears the pointer.
    const SDepSpec gone = ByName(PIANO, "Upright");
    EXPECT_FALSE(CDepInfo(m_command, gone, "Program", "").Resolve(&found));
    EXPECT_EQ(found, nullptr);

    const SDepSpec present = ByPlace(PIANO, 0, 2);
    EXPECT_TRUE(CDepInfo(m_command, present, "Program", "").Resolve(&found));
    EXPECT_EQ(found, &At(PIANO, 0, 2));
}

TEST_F(Dependencies, OnlyPartitionsWithDependencyListsAreListed)
{
    // No file named Jazz is placed: the answer depends on the entry's partition and status, not on
    // the file being there.
    const SDepSpec program = ByName(PROGRAM, "Jazz");
    const SDepSpec piano = ByName(PIANO, "Grand");
    const SDepSpec none = ByName(-1, "Grand");
    const SDepSpec empty = [] {
        SDepSpec entry = Empty();
        // The same partition gives true for the first entry, so the empty status must be what
        // gives false here.
        entry.partition = PROGRAM;
        return entry;
    }();
    EXPECT_TRUE(CDepInfo(m_command, program, "Program", "").IsPartitionListed());
    EXPECT_FALSE(CDepInfo(m_command, piano, "Program", "").IsPartitionListed());
    EXPECT_FALSE(CDepInfo(m_command, none, "Program", "").IsPartitionListed());
    EXPECT_FALSE(CDepInfo(m_command, empty, "Program", "").IsPartitionListed());
    // The index is handed out even for a partition that is not listed.
    EXPECT_EQ(CDepInfo(m_command, piano, "Program", "").GetPartitionIndex(), PIANO);
}

TEST_F(Dependencies, ADeepCheckFollowsTheReferencedFilesOwnList)
{
    OnInstrument(PIANO, 0, 0, "Grand", 1);
    OnInstrument(SAMPLES, 0, 0, "Strings", 2);
    // A layer program plays the piano and a sample; the performance plays the layer.
    WithDependencies(PROGRAM, 0, 0, "Layer", {ByName(PIANO, "Grand"), Empty(), ByName(SAMPLES, "Strings")});
    // Differs from the layer above in naming a sample that is not on the instrument, which is
    // enough to fail the deep check while the plain Resolve still succeeds.
    WithDependencies(PROGRAM, 0, 1, "Broken layer", {ByName(PIANO, "Grand"), ByName(SAMPLES, "Choir")});
    const SDepSpec whole = ByName(PROGRAM, "Layer");
    const SDepSpec broken = ByName(PROGRAM, "Broken layer");
    // Fails at the first step, as there is no file whose list could be followed.
    const SDepSpec absent = ByName(PROGRAM, "Nothing");
    EXPECT_TRUE(CDepInfo(m_command, whole, "Program", "program").IsResolvedDeep());
    EXPECT_FALSE(CDepInfo(m_command, broken, "Program", "program").IsResolvedDeep());
    EXPECT_TRUE(CDepInfo(m_command, broken, "Program", "program").Resolve()) << "the layer itself is there";
    EXPECT_FALSE(CDepInfo(m_command, absent, "Program", "program").IsResolvedDeep());
}

// Both output lists keep the order of the file's own list, which the checks by index rely on.
TEST_F(Dependencies, SplittingSeparatesWhatResolvesFromWhatIsMissing)
{
    OnInstrument(PIANO, 0, 0, "Grand", 1);
    WithDependencies(PROGRAM, 0, 0, "Jazz",
                     {ByName(PIANO, "Grand"), Empty(), ByName(SAMPLES, "Choir"), ByPlace(PIANO, 3, 3)});
    std::vector<SDepSpec> resolved, missing;
    EXPECT_EQ(SplitDependencies(m_command, At(PROGRAM, 0, 0), resolved, missing), SPLIT_DONE);
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_STREQ(resolved[0].GetName(), "Grand");
    EXPECT_EQ(resolved[1].status, SDepSpec::STATUS_NONE) << "an empty slot counts as resolved";
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_STREQ(missing[0].GetName(), "Choir");
    // This entry was given no name, so its kind is what identifies it.
    EXPECT_EQ(missing[1].depType, SDepSpec::DEP_BY_LOCATION);

    // A partition beyond the instrument's stops the walk; what was copied stays.
    WithDependencies(PROGRAM, 0, 1, "Odd", {ByName(PIANO, "Grand"), ByName(40, "Far"), ByName(PIANO, "Other")});
    // Emptied so that the sizes below come from the second call alone.
    resolved.clear();
    missing.clear();
    EXPECT_EQ(SplitDependencies(m_command, At(PROGRAM, 0, 1), resolved, missing), SPLIT_BAD_PARTITION);
    // Only "Grand" stands before the entry with partition 40. Had the walk gone on, "Other" would
    // have ended up in the missing list.
    EXPECT_EQ(resolved.size(), 1u);
    EXPECT_TRUE(missing.empty());

    // A list not read yet gives nothing.
    OnInstrument(PROGRAM, 0, 2, "Unread", 3);
    resolved.clear();
    EXPECT_EQ(SplitDependencies(m_command, At(PROGRAM, 0, 2), resolved, missing), SPLIT_NOT_FETCHED);
    EXPECT_TRUE(resolved.empty());
}

TEST_F(Dependencies, FilesThatUseAPianoAreFoundOnceEach)
{
    OnInstrument(PIANO, 0, 0, "Grand", 1);
    OnInstrument(PIANO, 2, 5, "Rhodes", 2);
    // Names the piano twice and must still be listed once.
    WithDependencies(PROGRAM, 0, 0, "Jazz", {ByName(PIANO, "Grand"), ByName(PIANO, "Grand")});
    WithDependencies(PROGRAM, 0, 1, "Rock", {ByName(PIANO, "Rhodes")});
    // Refers to the piano by place and behind an empty slot, which the search has to pass over.
    WithDependencies(PROGRAM, 1, 3, "Ballad", {Empty(), ByPlace(PIANO, 0, 0)});
    // The name matches but the partition does not, so this is no user of the piano.
    WithDependencies(PROGRAM, 1, 4, "Other partition", {ByName(SAMPLES, "Grand")});
    // An entry reported missing does not count as a use, even though a piano of that name exists.
    WithDependencies(PROGRAM, 1, 5, "Gone", {ByName(PIANO, "Grand", SDepSpec::STATUS_MISSING)});
    OnInstrument(PROGRAM, 1, 6, "Unread", 3);

    std::vector<SFileLocation> users;
    EXPECT_EQ(FindReferencingFiles(m_command, {PIANO, 0, 0}, users), REFERENCES_DONE);
    EXPECT_EQ(users, (std::vector<SFileLocation>{{PROGRAM, 0, 0}, {PROGRAM, 1, 3}}));

    users.clear();
    EXPECT_EQ(FindReferencingFiles(m_command, {PIANO, 2, 5}, users), REFERENCES_DONE);
    EXPECT_EQ(users, (std::vector<SFileLocation>{{PROGRAM, 0, 1}}));

    // An empty place and a partition that does not exist give the same result.
    EXPECT_EQ(FindReferencingFiles(m_command, {PIANO, 3, 0}, users), REFERENCES_NO_TARGET);
    EXPECT_EQ(FindReferencingFiles(m_command, {40, 0, 0}, users), REFERENCES_NO_TARGET);
}

namespace {

bool SameEntry(const SDepSpec& a, const SDepSpec& b)
{
    // GetName returns a C string; wrapping one side in std::string compares the characters instead
    // of the pointers.
    return a.status == b.status && a.partition == b.partition && a.depType == b.depType && a.bank == b.bank &&
           a.location == b.location && a.nameHash == b.nameHash && std::string(a.GetName()) == b.GetName();
}

} // namespace

TEST_F(Dependencies, ASubstituteRenamesOnlyTheEntriesThatNameTheOldSound)
{
    SDepSpec byPlace = ByPlace(PIANO, 0, 0);
    // Carries the old name too, so that only its kind keeps it from being renamed. The empty slot
    // below does the same for the status.
    byPlace.SetName("Grand");
    SDepSpec emptySlot = Empty();
    emptySlot.SetName("Grand");
    std::vector<SDepSpec> entries = {ByName(PIANO, "Grand"), ByName(PIANO, "Grand", SDepSpec::STATUS_MISSING),
                                     byPlace, emptySlot, ByName(PIANO, "grand"), ByName(SAMPLES, "Strings")};
    const std::vector<SDepSpec> before = entries;
    // The result is the number of entries changed. The match is exact, so "grand" is left alone.
    EXPECT_EQ(RenameInDependencies(entries, "Grand", NATIVE, "Concert"), 2u);
    for (size_t i : {0u, 1u}) {
        EXPECT_STREQ(entries[i].GetName(), "Concert") << i;
        EXPECT_EQ(entries[i].partition, NATIVE) << i;
        // A rename does not touch the status: the second entry is still marked missing afterwards.
        EXPECT_EQ(entries[i].status, before[i].status) << i;
    }
    for (size_t i = 2; i < entries.size(); ++i)
        EXPECT_TRUE(SameEntry(entries[i], before[i])) << i;
}

TEST_F(Dependencies, NamesAreStoredAsTheInstrumentKeepsThem)
{
    SDepSpec entry;
    // 200 characters are cut to 127.
    SetDependencyName(entry, wxString('x', 200));
    EXPECT_EQ(std::string(entry.GetName()), std::string(127, 'x')) << "127 bytes and the terminator";
    SetDependencyName(entry, wxString::FromUTF8("Flügel €"));
    // The hex escape ends before the "g", which is no hex digit, so "\xFC" is the one byte for
    // "ü".
    EXPECT_EQ(std::string(entry.GetName()), "Fl\xFCgel ?") << "one byte per character, '?' where none fits";
    // Reading the name back restores the "ü" but not the euro sign, which was lost when it was
    // stored.
    EXPECT_EQ(Orsk::Protocol::FromInstrumentText(entry.GetName()), wxString::FromUTF8("Flügel ?"));
}

TEST_F(Dependencies, ARelinkChangesItsRowAndMarksOnlyRealEntriesMissing)
{
    OnInstrument(PIANO, 0, 0, "Grand", 1);
    OnInstrument(PIANO, 1, 2, "Upright", 2);
    SDepSpec noPartition = ByName(-1, "Nowhere");
    SDepSpec errorStatus = ByName(PIANO, "Lost", 4);
    // Row 0 is the one relinked. The others cover a name that is found, one that is not, an empty
    // slot, an empty place, an entry without a partition and one with an error status.
    std::vector<SDepSpec> entries = {ByName(PIANO, "Old"),  ByName(PIANO, "Grand"), ByName(PIANO, "Gone"),
                                     Empty(),               ByPlace(PIANO, 3, 3),   noPartition,
                                     errorStatus};
    const std::vector<SDepSpec> before = entries;
    ASSERT_TRUE(RelinkDependency(m_command, entries, 0, At(PIANO, 1, 2)));
    EXPECT_STREQ(entries[0].GetName(), "Upright");
    EXPECT_EQ(entries[0].status, SDepSpec::STATUS_PRESENT);
    EXPECT_EQ(entries[0].partition, PIANO);
    EXPECT_TRUE(SameEntry(entries[1], before[1])) << "a sound that is there stays present";
    // It came in as present; relinking another row looks it up as well and finds no such piano.
    EXPECT_EQ(entries[2].status, SDepSpec::STATUS_MISSING);
    // Row 4 names place 3/3, where no piano was put, and still keeps its status.
    for (size_t i = 3; i < entries.size(); ++i)
        EXPECT_TRUE(SameEntry(entries[i], before[i])) << "left as it was: " << i;

    // An entry that names a place is pointed at the new place and keeps its name.
    std::vector<SDepSpec> places = {ByPlace(PIANO, 0, 0)};
    places[0].SetName("kept");
    ASSERT_TRUE(RelinkDependency(m_command, places, 0, At(PIANO, 1, 2)));
    EXPECT_EQ(places[0].bank, 1);
    EXPECT_EQ(places[0].location, 2);
    EXPECT_STREQ(places[0].GetName(), "kept");

    std::vector<SDepSpec> unchanged = before;
    // The size is one past the last row and is refused. Nothing else may change either: "Gone" is
    // not marked missing this time.
    EXPECT_FALSE(RelinkDependency(m_command, unchanged, unchanged.size(), At(PIANO, 1, 2)));
    for (size_t i = 0; i < unchanged.size(); ++i)
        EXPECT_TRUE(SameEntry(unchanged[i], before[i])) << i;
}
