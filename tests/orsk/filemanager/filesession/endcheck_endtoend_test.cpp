// The end check of the file commands against the virtual instrument: a command whose plan
// reaches its end ends without a failure, and a plan with one step dropped, misplaced or
// renamed ends with a failure that names what differs, in the user's words.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "sim/contentdependencies.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"
#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/testprofile.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;
namespace Queue = Orsk::FileManager::Queue;

namespace {

// The size is read from the payload after that is made, so the two agree even if the length of 200
// is changed.
Sim::SStoredFile Sound(const std::string& name, uint32_t seed)
{
    Sim::SStoredFile file;
    file.name = name;
    file.typeCode = 0x75706E6F;  // "upno"
    file.data = SoundData(200, seed);
    file.size = static_cast<uint32_t>(file.data.size());
    return file;
}

// The size is written out as 3 and has to follow the data if the bytes change. The dependencies
// arrive by value and are moved into the file.
Sim::SStoredFile Program(const std::string& name, std::vector<SDepSpec> dependencies)
{
    Sim::SStoredFile file;
    file.name = name;
    file.typeCode = 0x756C3670;  // "ul6p"
    file.data = {1, 2, 3};
    file.size = 3;
    file.dependencies = std::move(dependencies);
    return file;
}

// Two pianos, and two programs: Jazz plays the grand by its place, Pop the upright by name.
void Fill(Sim::SInstrumentProfile& profile)
{
    // Looked up before the loop, since both programs' dependencies need the piano partition's
    // index while Program is being filled.
    const int piano = PartitionIndex(profile, "Piano");
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        // Every partition is emptied, so the model's own content plays no part and the instrument
        // starts with four files: two pianos and two programs.
        partition.content.clear();
        if (partition.name == "Piano")
            partition.content = {{{0, 0}, Sound("Grand", 1)}, {{0, 1}, Sound("Upright", 2)}};
        if (partition.name != "Program")
            continue;
        SDepSpec byPlace(piano, 0, 0);
        byPlace.depType = SDepSpec::DEP_BY_LOCATION;
        byPlace.status = SDepSpec::STATUS_PRESENT;
        byPlace.SetName("Grand");
        // This dependency carries a partition and a name but no bank or location, so it is a
        // rename of Upright, not a move, that breaks it. The rename row of the table below relies
        // on this.
        SDepSpec byName;
        byName.status = SDepSpec::STATUS_PRESENT;
        byName.partition = piano;
        byName.SetName("Upright");
        partition.content = {{{0, 0}, Program("Jazz", {byPlace})}, {{0, 1}, Program("Pop", {byName})}};
        // This has to follow the assignment of the content, as it is handed the partition and can
        // work only on files already in it.
        Sim::NameDependenciesInData(partition);
    }
}

// Fill is handed to the end-to-end session as the fixture is constructed, so the instrument
// already holds the four files when SetUp starts the session. The partition indexes are looked up
// after that start and stay -1 until then.
class EndCheckEndToEnd : public testing::Test {
public:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // index of -1 or without a session.
        ASSERT_TRUE(e.Session().Start());
        piano = e.Session().Find(wxS("Piano"));
        program = e.Session().Find(wxS("Program"));
        ASSERT_GE(piano, 0);
        ASSERT_GE(program, 0);
        ASSERT_TRUE(e.Manager().EntriesByPlace());
    }

    // The first waiting step of the type; null when none waits.
    Queue::CEntry* Waiting(int32_t type)
    {
        // The queue may be null, and the loop condition tests it before asking for its size; the
        // result is then null, as when no step matches.
        Queue::CEntryQueue* queue = CFileManagerTestAccess::GetQueue(e.Manager());
        for (size_t i = 0; queue && i < queue->Size(); ++i)
            if (queue->At(i)->GetType() == type)
                return queue->At(i);
        return nullptr;
    }

    CEndToEnd e{"loopback", "lunder6", Fill};
    int piano = -1;
    int program = -1;
};

// The commands build on each other's results. Grand goes from 0/0 to 1/2, Upright at 0/1 becomes
// Studio, and the swap then exchanges these two. Jazz is copied to 0/5 and the copy deleted again.
// Changing one place means changing the later ones too.
TEST_F(EndCheckEndToEnd, CommandsThatReachTheirEndEndWithoutAFailure)
{
    CFileManager& manager = e.Manager();
    ASSERT_EQ(manager.Move({{piano, 0, 0}}, {{piano, 1, 2}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    wxArrayString names;
    names.Add(wxS("Studio"));
    ASSERT_EQ(manager.SetFileProps(ICommand::PROPS_RENAME, {{piano, 0, 1}}, names, {}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    // The swap is not settled before the copy is given, so the copy has to be accepted behind it,
    // and one Settle covers the ends of both.
    ASSERT_EQ(manager.Swap({{piano, 0, 1}}, {{piano, 1, 2}}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(manager.Copy({{program, 0, 0}}, {{program, 0, 5}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    ASSERT_EQ(manager.Delete({{program, 0, 5}}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    EXPECT_THAT(e.Session().Differences(), testing::IsEmpty());
}

// A partition that keeps one file of a name, as Rename and a send say, gets a copy of a free
// name from Duplicate, checked on the instrument.
TEST_F(EndCheckEndToEnd, ACopyInAPartitionOfUniqueNamesTakesAFreeName)
{
    CFileManager& manager = e.Manager();
    ASSERT_TRUE(manager.GetPartition(program)->HasUniqueNames());
    // The same source is named twice for two targets. "Jazz" is taken, so the first copy becomes
    // "Jazz 2", and the second has to take that new name into account and becomes "Jazz 3".
    ASSERT_EQ(manager.Copy({{program, 0, 0}, {program, 0, 0}}, {{program, 0, 5}, {program, 0, 6}}),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    std::vector<std::string> names;
    const auto* live = manager.GetPartition(program);
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it)
        names.push_back(it->second->GetName().ToStdString());
    // The match is ordered and follows the places 0/0, 0/1, 0/5 and 0/6.
    EXPECT_THAT(names, testing::ElementsAre("Jazz", "Pop", "Jazz 2", "Jazz 3"));
    EXPECT_THAT(e.Session().Differences(), testing::IsEmpty());

    // A number too large to count on is part of the name.
    wxArrayString gig;
    gig.Add(wxS("Gig 2024"));
    // Pop becomes "Gig 2024", and its copy must be "Gig 2024 2" rather than "Gig 2025".
    ASSERT_EQ(manager.SetFileProps(ICommand::PROPS_RENAME, {{program, 0, 1}}, gig, {}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    ASSERT_EQ(manager.Copy({{program, 0, 1}}, {{program, 0, 7}}), ICommand::RESULT_SUCCESS)
        << manager.GetErrorDetail();
    ASSERT_TRUE(e.Settle()) << testing::PrintToString(e.Failures());
    Orsk::Protocol::FileTransfer::CFile* copy = nullptr;
    // The pointer starts null and is filled in by the lookup, so the result is asserted before the
    // name is read through it.
    ASSERT_EQ(live->FindFileByLocation({program, 0, 7}, copy), Orsk::FileManager::CPartition::PARTITION_DONE);
    EXPECT_EQ(copy->GetName(), "Gig 2024 2");
}

// One row of the table: a command, the damage done to its plan and the words the failure must
// contain. The test gives the command, spoils the plan while its steps still wait, and lets it
// run.
struct SWrongPlan {
    const char* name;
    // The command, given to the manager.
    std::function<ICommand::EResult(CFileManager&, int piano)> command;
    // What goes wrong with its plan before it runs: true when the step was there to spoil.
    std::function<bool(EndCheckEndToEnd&, int piano)> spoil;
    // Each part is looked for on its own, so their order in the text does not matter.
    std::vector<std::string> named;  // parts of the failure's text
};

class EndCheckWrongPlans : public EndCheckEndToEnd, public testing::WithParamInterface<SWrongPlan> {};

wxArrayString Names(const wxString& name)
{
    wxArrayString names;
    names.Add(name);
    return names;
}

// Every row changes a single step and leaves the others as planned, so the failure shows what that
// one step was responsible for.
const SWrongPlan kWrongPlans[] = {
    {"a relink dropped",
     [](CFileManager& m, int piano) { return m.Move({{piano, 0, 0}}, {{piano, 1, 2}}); },
     [](EndCheckEndToEnd& t, int) {
         // Jazz refers to Grand by its place 0/0. Once Grand has moved to 1/2 without this step,
         // the reference points to an empty place.
         Queue::CEntry* relink = t.Waiting(Queue::TYPE_SET_DEPENDENCY);
         return relink && CFileManagerTestAccess::GetQueue(t.e.Manager())->Remove(relink);
     },
     {"\"Jazz\" now plays nothing", "\"Grand\""}},
    {"a move misplaced",
     [](CFileManager& m, int piano) { return m.Move({{piano, 0, 0}}, {{piano, 1, 2}}); },
     [](EndCheckEndToEnd& t, int piano) {
         // The cast holds because Waiting compared the entry's type first. Grand lands at 1/3,
         // while the relink still aims Jazz at 1/2, so both differences are expected in the text.
         auto* move = static_cast<Queue::CMove*>(t.Waiting(Queue::TYPE_MOVE));
         if (move)
             move->SetDestination({piano, 1, 3});
         return move != nullptr;
     },
     {"\"Grand\"", "instead", "\"Jazz\" now plays nothing"}},
    {"a rename to another name",
     [](CFileManager& m, int piano) {
         return m.SetFileProps(ICommand::PROPS_RENAME, {{piano, 0, 1}}, Names(wxS("Studio")), {});
     },
     [](EndCheckEndToEnd& t, int piano) {
         Queue::CEntryQueue* queue = CFileManagerTestAccess::GetQueue(t.e.Manager());
         Queue::CEntry* rename = t.Waiting(Queue::TYPE_RENAME);
         // The planned rename is taken out before its replacement goes in, and a failed step ends
         // the chain with false. Pop refers to the piano by name, so "Stdio" instead of "Studio"
         // leaves it without one.
         return rename && queue->Remove(rename) &&
                queue->InsertBeforeEnd(std::make_unique<Queue::CRename>(SFileLocation{piano, 0, 1}, wxS("Stdio")));
     },
     {"is called \"Stdio\" instead", "\"Pop\" now plays nothing"}},
    {"a delete dropped",
     [](CFileManager& m, int piano) { return m.Delete({{piano, 0, 1}}); },
     [](EndCheckEndToEnd& t, int) {
         Queue::CEntry* remove = t.Waiting(Queue::TYPE_DELETE);
         return remove && CFileManagerTestAccess::GetQueue(t.e.Manager())->Remove(remove);
     },
     {"\"Upright\"", "which must not be there"}},
};

TEST_P(EndCheckWrongPlans, EndWithAFailureThatNamesTheDifference)
{
    const SWrongPlan& wrong = GetParam();
    // There is no Settle between the command and the spoiling, because the step to be changed must
    // still be waiting in the queue.
    ASSERT_EQ(wrong.command(e.Manager(), piano), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(wrong.spoil(*this, piano));
    EXPECT_FALSE(e.Settle());
    const std::vector<std::string> failures = e.Failures();
    // Exactly one failure is allowed, and the assertion also guards the reads of the first element
    // below.
    ASSERT_EQ(failures.size(), 1u) << testing::PrintToString(failures);
    // GoogleTest writes the property into its XML report, where the full wording can be read even
    // when the test passes.
    RecordProperty("failure", failures[0]);
    EXPECT_THAT(failures[0], testing::HasSubstr("The instrument does not hold what the command was to leave"));
    for (const std::string& part : wrong.named)
        EXPECT_THAT(failures[0], testing::HasSubstr(part));
}

INSTANTIATE_TEST_SUITE_P(Steps, EndCheckWrongPlans, testing::ValuesIn(kWrongPlans),
                         [](const testing::TestParamInfo<SWrongPlan>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a relink dropped" becomes "a_relink_dropped". The cast
                             // keeps negative char values away from isalnum, whose behaviour is
                             // undefined for them.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
