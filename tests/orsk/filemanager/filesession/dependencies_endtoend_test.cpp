// Dependency lists as the virtual instrument keeps and reports them, read by the file
// manager and judged by the dependency views: an entry follows what the instrument holds.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/util/util.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"
#include "tests/support/userenvironment.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CPartition;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SFileLocation;
using testing::IsEmpty;

namespace {

// Sets up programs, pianos and samples on the instrument and compares its dependency reports with
// what it holds. Changes made through Put or Access are unknown to the file manager until ReadAll
// has run, and At then gives the file as the manager knows it.
class DependenciesEndToEnd : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e.Session().Start());
        program = e.Session().Find(wxS("Program"));
        piano = e.Session().Find(wxS("Piano"));
        samples = e.Session().Find(wxS("Samp Lib"));
        ASSERT_GE(program, 0);
        ASSERT_GE(piano, 0);
        ASSERT_GE(samples, 0);
    }

    void Put(int partition, Sim::SFileKey key, const std::string& name, std::vector<SDepSpec> dependencies = {})
    {
        e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            Sim::SStoredFile file;
            file.name = name;
            file.typeCode = 0x756C3670;  // "ul6p"
            file.size = 3;
            file.data = {1, 2, 3};
            file.dependencies = std::move(dependencies);
            instrument.FrontPanelAdd(partition, key, file);
        });
    }

    // Refers to a sound by name alone, with no location, unlike SDepSpec(samples, 0, 0), which
    // points at a place. The status set here is only what is sent: the tests expect the instrument
    // to report its own judgement.
    static SDepSpec ByName(int partition, const char* name)
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = partition;
        entry.SetName(name);
        return entry;
    }

    // An entry that refers to nothing but keeps its place in the list, so the entries after it
    // keep their index.
    static SDepSpec Empty()
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_NONE;
        return entry;
    }

    // Re-reads the partitions and the programs' dependency lists.
    void ReadAll(const std::vector<SFileLocation>& programs)
    {
        // Each refresh starts only when the work before it is done. The dependency lists are
        // requested last, once the program files they belong to have been read again.
        for (int partition : {program, piano, samples}) {
            ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
            ASSERT_EQ(e.Manager().RefreshPartition(partition), ICommand::RESULT_SUCCESS);
        }
        ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
        ASSERT_EQ(e.Manager().GetDependency(programs), ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    }

    // There must be a file at the location, as the pointer is not checked. The reference is into
    // the manager's own data, so the tests call this again after each ReadAll instead of keeping
    // an old one.
    const CFile& At(const SFileLocation& where)
    {
        CFile* file = nullptr;
        e.Manager().GetPartition(where.partition)->FindFileByLocation(where, file);
        return *file;
    }

    // Declared before the session so that it is built first and destroyed last: the user
    // environment is in place for the session's whole life.
    CUserEnvironment home;
    CEndToEnd e{GetParam(), "lunder6"};
    int program = -1;
    int piano = -1;
    int samples = -1;
};

} // namespace

TEST_P(DependenciesEndToEnd, EntriesFollowWhatTheInstrumentHolds)
{
    // "Jazz" uses both sounds, "Rock" only the piano and "Pad" only the sample. The piano is
    // referred to by name and the sample by location, so both kinds of reference are followed.
    Put(piano, {0, 0}, "Grand");
    Put(samples, {0, 0}, "Strings");
    Put(program, {0, 0}, "Jazz", {ByName(piano, "Grand"), Empty(), SDepSpec(samples, 0, 0)});
    Put(program, {0, 1}, "Rock", {ByName(piano, "Grand")});
    Put(program, {0, 2}, "Pad", {SDepSpec(samples, 0, 0)});
    const SFileLocation jazz{program, 0, 0};
    ReadAll({jazz, {program, 0, 1}, {program, 0, 2}});

    std::vector<SDepSpec> resolved, missing;
    ASSERT_EQ(Orsk::FileManager::Util::SplitDependencies(e.Manager(), At(jazz), resolved, missing),
              Orsk::FileManager::Util::SPLIT_DONE);
    // The empty entry counts as resolved, which makes three: piano, empty, sample.
    EXPECT_EQ(resolved.size(), 3u);
    EXPECT_THAT(missing, IsEmpty());
    // This entry was given only a location, so the text has to come from the file stored there.
    const SDepSpec& sampleEntry = At(jazz).GetDependencies().at(2);
    EXPECT_EQ(Orsk::FileManager::Util::CDepInfo(e.Manager(), sampleEntry, wxS("Program"), wxS("sample")).GetText(),
              "Strings");

    std::vector<SFileLocation> users;
    ASSERT_EQ(Orsk::FileManager::Util::FindReferencingFiles(e.Manager(), {piano, 0, 0}, users),
              Orsk::FileManager::Util::REFERENCES_DONE);
    // "Rock" names its piano without a location and is still found by the piano's location.
    EXPECT_EQ(users, (std::vector<SFileLocation>{jazz, {program, 0, 1}}));
    users.clear();
    ASSERT_EQ(Orsk::FileManager::Util::FindReferencingFiles(e.Manager(), {samples, 0, 0}, users),
              Orsk::FileManager::Util::REFERENCES_DONE);
    EXPECT_EQ(users, (std::vector<SFileLocation>{jazz, {program, 0, 2}}));

    // The piano and the sample leave the instrument: it reports both entries missing.
    e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FrontPanelDelete(piano, {0, 0});
        instrument.FrontPanelDelete(samples, {0, 0});
    });
    ReadAll({jazz});
    const std::vector<SDepSpec>& reported = At(jazz).GetDependencies();
    ASSERT_EQ(reported.size(), 3u);
    // An entry made by name can still say what is missing. The sample entry further down has only
    // a location and can merely say that the place is empty: bank 0, slot 0, shown counting from
    // one as 1:1.
    EXPECT_EQ(reported[0].status, SDepSpec::STATUS_MISSING);
    EXPECT_STREQ(reported[0].GetName(), "Grand") << "the name stays with the entry";
    EXPECT_EQ(reported[0].nameHash, Orsk::Util::HashString("Grand")) << "with the id of the sound it names";
    EXPECT_EQ(Orsk::FileManager::Util::CDepInfo(e.Manager(), reported[0], wxS("Piano"), wxS("piano")).GetMissingText(),
              "Grand");
    EXPECT_EQ(reported[1].status, SDepSpec::STATUS_NONE);
    EXPECT_EQ(reported[2].status, SDepSpec::STATUS_MISSING);
    EXPECT_EQ(Orsk::FileManager::Util::CDepInfo(e.Manager(), reported[2], wxS("Program"), wxS("sample")).GetText(),
              "(1:1 is empty)");
    // Still holds the three entries of the first split. The other list was expected to be empty
    // then, so it needs no clearing.
    resolved.clear();
    ASSERT_EQ(Orsk::FileManager::Util::SplitDependencies(e.Manager(), At(jazz), resolved, missing),
              Orsk::FileManager::Util::SPLIT_DONE);
    // Only the empty entry is left as resolved, and the piano and the sample are now missing.
    EXPECT_EQ(resolved.size(), 1u);
    EXPECT_EQ(missing.size(), 2u);

    // A piano of that name coming back makes the entry present again.
    Put(piano, {1, 3}, "Grand");
    ReadAll({jazz});
    // The new piano sits at another location, {1, 3} instead of {0, 0}, so the entry is matched by
    // its name and not by where the sound used to be.
    EXPECT_EQ(At(jazz).GetDependencies()[0].status, SDepSpec::STATUS_PRESENT);
}

// A list the program sends is kept as it was written and reported with the statuses of now.
TEST_P(DependenciesEndToEnd, ListsSetByTheProgramAreKept)
{
    Put(piano, {0, 0}, "Grand");
    Put(program, {0, 0}, "Jazz");
    const SFileLocation jazz{program, 0, 0};
    SDepSpec gone = ByName(piano, "Upright");
    // Set by hand after the name, not calculated from it. Finding 0x1234 again later shows that
    // the hash was kept as sent and not worked out anew.
    gone.nameHash = 0x1234;
    ASSERT_EQ(e.Manager().SetDependency(jazz, {ByName(piano, "Grand"), gone, Empty()}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    // Looks at the instrument's own copy first, so that a list stored wrongly can be told from one
    // reported wrongly. The null check comes before the entries are read and leaves only this
    // lambda when it fails.
    e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
        const auto* stored = instrument.Content().Find(program, {0, 0});
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->dependencies.size(), 3u);
        EXPECT_STREQ(stored->dependencies[1].GetName(), "Upright");
        EXPECT_EQ(stored->dependencies[1].nameHash, 0x1234u);
    });
    ReadAll({jazz});
    const std::vector<SDepSpec>& reported = At(jazz).GetDependencies();
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].status, SDepSpec::STATUS_PRESENT);
    // Sent as present but reported as missing, since no piano called "Upright" was ever stored.
    // The name and hash are the sender's, while the status is the instrument's.
    EXPECT_EQ(reported[1].status, SDepSpec::STATUS_MISSING);
    EXPECT_EQ(reported[1].nameHash, 0x1234u);
    EXPECT_EQ(reported[2].status, SDepSpec::STATUS_NONE);
}

// Both links run the same tests and must give the same reports.
INSTANTIATE_TEST_SUITE_P(Links, DependenciesEndToEnd, testing::Values("loopback", "usb"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
