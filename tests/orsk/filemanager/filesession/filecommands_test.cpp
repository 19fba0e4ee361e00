/*
 * Drives the file manager's commands with a session state set by hand and compares the queued
 * steps, the live partition and the listener's lines with what is expected. A plan is read back as
 * text, with one bracket from Begin to End for a partition, and "#" in an expected line stands for
 * the number of the program partition. Tables hold a command and its outcome per row, and rows
 * that must not see each other's queue build a fixture of their own. Tests about a running plan
 * first queue a download and then set the download state, so that later commands meet a queue
 * already at work. The last group calls the checks a collection passes before it is queued, and
 * reads their result code together with the text meant for the user.
 */
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/prompt/smessage.h"
#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"
#include "tests/support/memorystreams.h"
#include "tests/support/scriptedprompt.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Strings = std::vector<std::string>;
using Locations = ICommand::Locations;
using SDepSpec = ICommand::SDepSpec;

namespace {

class FileCommands : public Sorvel::Test::CProgramPartitionTest {
protected:
    // Fills locations 0 to 3 of bank 0 with P0 to P3, 1500 bytes each. Several expectations rest
    // on this: deleting one of them shows 2 as its last figure, and the first free location of the
    // bank is 4.
    FileCommands()
    {
        for (int l = 0; l < 4; ++l)
            f.PutFile({program, 0, l}, wxString::Format(wxS("P%d"), l), 1500);
    }

    // Reads the live partition, not the plan. FindFileByLocation returns 0 when it finds a file,
    // and any other result becomes "-", which the tests use as the sign of an empty location.
    wxString NameAt(int bank, int location)
    {
        CFile* file = nullptr;
        return f.Live(program).FindFileByLocation(At(bank, location), file) == 0 ? file->GetName() : wxString("-");
    }
    // A download queued and, as far as the file manager knows, running.
    void StartDownload(const std::vector<CLocalFilePtr>& files)
    {
        // Location -1 leaves the choice to the manager, which takes the first free one: bank 1 is
        // empty here, so a first file lands at 1/0 and a second at 1/1. A failed assertion returns
        // from this helper only, and the calling test goes on.
        ASSERT_EQ(f.Manager().Download(SDownloadTarget(At(1, -1)), f.Collection(files), ICommand::REPLACE_NONE),
                  ICommand::RESULT_SUCCESS);
        // Must come after the download is queued. With this state set, the commands that follow
        // find a plan under way.
        f.SetState(CFileManager::STATE_DOWNLOAD);
    }

};

} // namespace

TEST_F(FileCommands, PlanTheirStepsInsideOneBracketAndShowTheirEffects)
{
    struct SCase {
        std::function<ICommand::EResult(CFileManager&)> command;
        Strings plan;
    };
    // Each row pairs a command with its complete plan. Deleting 0/1 shows the figure 2 for its
    // 1500 bytes, while the empty location 3/3 still gets a step, with 0. The last row shows that
    // an empty list succeeds and queues nothing, not even a bracket.
    const SCase cases[] = {
        {[&](CFileManager& m) { return m.Delete({At(0, 1), At(3, 3)}); },
         S({"Begin #", "Delete #/0/1 2", "Delete #/3/3 0", "PartState #", "End #"})},
        {[&](CFileManager& m) { return m.Swap({At(0, 0)}, {At(0, 2)}); },
         S({"Begin #", "Swap #/0/0 #/0/2", "PartState #", "End #"})},
        {[&](CFileManager& m) { return m.Move({At(0, 0), At(0, 1)}, {At(2, 0), At(2, 1)}); },
         S({"Begin #", "Move #/0/0 #/2/0", "Move #/0/1 #/2/1", "PartState #", "End #"})},
        {[&](CFileManager& m) { return m.Convert({At(0, 3)}); }, S({"Begin #", "Convert #/0/3", "PartState #", "End #"})},
        {[&](CFileManager& m) {
             // Names and categories are matched to the files by index: 0/0 gets category 5 and
             // name A, 0/1 gets 6 and B. The steps go file by file, with the category before the
             // name.
             return m.SetFileProps(ICommand::PROPS_RENAME | ICommand::PROPS_CATEGORY, {At(0, 0), At(0, 1)},
                                   wxArrayString(2, std::array<wxString, 2>{wxS("A"), wxS("B")}.data()), {5, 6});
         },
         S({"Begin #", "SetCategory #/0/0 5", "Rename #/0/0 A", "SetCategory #/0/1 6", "Rename #/0/1 B", "PartState #",
            "End #"})},
        {[&](CFileManager& m) { return m.GetDependency({At(0, 0), At(0, 1)}); },
         S({"Begin #", "GetDependency #/0/0", "GetDependency #/0/1", "PartState #", "End #"})},
        {[&](CFileManager& m) { return m.SetDependency(At(0, 0), {SDepSpec(0, 0, 0)}); },
         S({"Begin #", "SetDependency #/0/0 1", "PartState #", "End #"})},
        {[&](CFileManager& m) { return m.Convert({}); }, {}},
    };
    for (const SCase& c : cases) {
        // A new manager per row keeps one row's steps out of the next row's plan. The rows address
        // partitions by the number found in the outer fixture, so both fixtures must number them
        // alike.
        CFileManagerFixture g;
        for (int l = 0; l < 4; ++l)
            g.PutFile({program, 0, l}, wxString::Format(wxS("P%d"), l), 1500);
        EXPECT_EQ(c.command(g.Manager()), ICommand::RESULT_SUCCESS);
        EXPECT_EQ(g.Plan(), c.plan);
    }

    // The planned effects reach the live partition and the listener at once.
    EXPECT_EQ(f.Manager().Swap({At(0, 0)}, {At(0, 2)}), ICommand::RESULT_SUCCESS);
    // P2 came from location 2. Nothing has been sent at this point, so the live partition shows
    // the outcome of the plan rather than an answer from the instrument.
    EXPECT_EQ(NameAt(0, 0), "P2");
    EXPECT_EQ(f.m_listener.Lines("PartitionUpdated").size(), 1u);
}

TEST_F(FileCommands, RefuseBadArgumentsWithTheirDetail)
{
    struct SCase {
        std::function<ICommand::EResult(CFileManager&)> command;
        ICommand::EResult result;
        // An empty detail means that the text is not checked for this row, not that the manager
        // must leave it empty.
        const char* detail;
    };
    const char* moveSizes = "Internal Error: Either no files to move, or different source and destination list sizes.";
    const char* copySizes = "Internal Error: Either no files to copy, or different source and destination list sizes.";
    // A single name of 33 characters. The array is a temporary that ends with this statement, but
    // wxArrayString copies the strings out of it, so the rows can go on using the list by
    // reference.
    const wxArrayString tooLong(1, std::array<wxString, 1>{wxString(33, 'x')}.data());
    // The rows cover empty lists, lists of unequal length, files from two partitions and numbers
    // out of range. Partition numbers start at 0 and at most 32 are kept, so 32 is the first one
    // past the end and -1 lies below the start.
    const SCase cases[] = {
        {[&](CFileManager& m) { return m.Swap({}, {}); }, ICommand::RESULT_ARGUMENT_ERROR, moveSizes},
        {[&](CFileManager& m) { return m.Swap({At(0, 0)}, {}); }, ICommand::RESULT_ARGUMENT_ERROR, moveSizes},
        {[&](CFileManager& m) { return m.Move({At(0, 0)}, {At(0, 1), At(0, 2)}); }, ICommand::RESULT_ARGUMENT_ERROR,
         moveSizes},
        {[&](CFileManager& m) { return m.Copy({}, {}); }, ICommand::RESULT_ARGUMENT_ERROR, copySizes},
        {[&](CFileManager& m) { return m.Copy({At(0, 0)}, {{program + 1, 0, 0}}); }, ICommand::RESULT_SEVERAL_PARTITIONS,
         "Internal Error: Files to copy are spread over different partitions."},
        {[&](CFileManager& m) { return m.SetFileProps(1, {At(0, 0), {program + 1, 0, 0}}, {}, {}); },
         ICommand::RESULT_SEVERAL_PARTITIONS, ""},
        {[&](CFileManager& m) { return m.SetFileProps(1, {At(0, -1)}, wxArrayString(), {}); },
         ICommand::RESULT_ARGUMENT_ERROR, ""},
        {[&](CFileManager& m) { return m.SetFileProps(1, {At(0, 0)}, tooLong, {}); }, ICommand::RESULT_ARGUMENT_ERROR,
         ""},
        // Fewer names or categories than files.
        {[&](CFileManager& m) { return m.SetFileProps(3, {At(0, 0)}, tooLong, {}); }, ICommand::RESULT_ARGUMENT_ERROR,
         ""},
        {[&](CFileManager& m) { return m.GetDependency({}); }, ICommand::RESULT_ARGUMENT_ERROR, ""},
        {[&](CFileManager& m) { return m.GetDependency({{32, 0, 0}}); }, ICommand::RESULT_ARGUMENT_ERROR, ""},
        {[&](CFileManager& m) { return m.GetDependency({At(0, 0), {program + 1, 0, 0}}); },
         ICommand::RESULT_SEVERAL_PARTITIONS, ""},
        {[&](CFileManager& m) { return m.Erase(32); }, ICommand::RESULT_ARGUMENT_ERROR, ""},
        {[&](CFileManager& m) { return m.Format(-1); }, ICommand::RESULT_ARGUMENT_ERROR, ""},
        {[&](CFileManager& m) { return m.UploadStream(At(0, 0), nullptr); }, ICommand::RESULT_ARGUMENT_ERROR, ""},
    };
    for (const SCase& c : cases) {
        // With a new manager the detail read below can come only from this row's command, and an
        // empty plan proves that the refused command queued nothing.
        CFileManagerFixture g;
        EXPECT_EQ(c.command(g.Manager()), c.result) << c.detail;
        if (*c.detail) {
            EXPECT_EQ(g.Manager().GetErrorDetail(), c.detail);
        }
        EXPECT_TRUE(g.Plan().empty()) << c.detail;
    }
}

TEST_F(FileCommands, SetDependencyChecksEveryDependencyInOrder)
{
    // Builds a dependency from plain numbers so that a row can be wrong in one field. The name
    // goes through SetName, the other fields are set directly.
    const auto dependency = [](int32_t status, int32_t depType, int32_t partition, int32_t bank, int32_t location,
                               const char* name) {
        SDepSpec spec;
        spec.status = status;
        spec.depType = depType;
        spec.partition = partition;
        spec.bank = bank;
        spec.location = location;
        spec.SetName(name);
        return spec;
    };
    const int piano = f.Find(wxS("Piano"));
    struct SCase {
        SFileLocation target;
        std::vector<SDepSpec> dependencies;
        const char* detail;
    };
    // The rows follow the order of the checks. Kind 0 is refused for an empty name, while kind 1
    // passes with one and is refused for its partition, bank or location. The limits show in
    // pairs: bank 4 and location 16 fail, whereas 3/15 passes in the last row. There the error
    // comes from the second entry, whose status 4 is reported before its other bad fields, so a
    // good first entry does not end the checking.
    const SCase cases[] = {
        {At(0, 0), {}, "Argument error (no deps)"},
        {At(0, -1), {dependency(0, 0, piano, -1, -1, "Grand")}, "Argument error (spec)"},
        {At(0, 0), {dependency(4, 0, piano, -1, -1, "Grand")}, "Argument error (status)"},
        {At(0, 0), {dependency(0, 0, piano, -1, -1, "")}, "Argument error (name)"},
        {At(0, 0), {dependency(0, 1, -1, 0, 0, "")}, "Argument error (partition)"},
        {At(0, 0), {dependency(0, 1, piano, 4, 0, "")}, "Argument error (location)"},
        {At(0, 0), {dependency(0, 1, piano, 0, 16, "")}, "Argument error (location)"},
        {At(0, 0), {dependency(0, 1, piano, 3, 15, ""), dependency(4, 0, -1, -1, -1, "")}, "Argument error (status)"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(f.Manager().SetDependency(c.target, c.dependencies), ICommand::RESULT_ARGUMENT_ERROR) << c.detail;
        EXPECT_EQ(f.Manager().GetErrorDetail(), c.detail);
    }
    // A missing dependency and one of another kind pass without their fields being looked at.
    EXPECT_EQ(f.Manager().SetDependency(At(0, 0), {dependency(1, 0, -1, -1, -1, ""), dependency(3, 1, -1, -1, -1, "")}),
              ICommand::RESULT_SUCCESS);
    EXPECT_FALSE(f.Plan().empty());
}

TEST_F(FileCommands, PlannedCommandsWaitForTheSessionToBeReady)
{
    // Set by hand, because the fixture otherwise accepts commands, as the other tests show.
    f.SetState(CFileManager::STATE_NOT_READY);
    EXPECT_EQ(f.Manager().Delete({At(0, 0)}), ICommand::RESULT_NOT_READY);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Instrument is not ready");
    EXPECT_EQ(f.Manager().Erase(program), ICommand::RESULT_NOT_READY);
    EXPECT_EQ(f.Manager().RefreshPartition(program), ICommand::RESULT_NOT_READY);
    // The refusal has to come before the planned effects are applied: P0 is still in the live
    // partition and the queue stays empty.
    EXPECT_EQ(NameAt(0, 0), "P0");
    EXPECT_TRUE(f.Plan().empty());
}

TEST_F(FileCommands, DirectCommandsReplaceTheWorkingQueue)
{
    const int piano = f.Find(wxS("Piano"));
    // The last figure, 30, comes back at the end of the Erase line below.
    f.SetUsage(piano, 100, 20, 30);
    struct SCase {
        std::function<ICommand::EResult(CFileManager&)> command;
        Strings plan;
    };
    // Declared outside the table because a row passes its address, so it has to outlive the calls
    // made in the loop.
    CMemoryOutput stream;
    const std::string p = std::to_string(piano);
    // Erase and Format end with a state read. The two focus commands and the stream upload have
    // none, and a refresh reads the state and the file list in one step.
    const SCase cases[] = {
        {[&](CFileManager& m) { return m.Erase(piano); }, {"Begin " + p, "Erase " + p + "/-1/-1 30", "PartState " + p, "End " + p}},
        {[&](CFileManager& m) { return m.Format(piano); }, {"Begin " + p, "Format " + p + " 152", "PartState " + p, "End " + p}},
        {[&](CFileManager& m) { return m.SetFocus({piano, 1, 2}); }, {"Begin " + p, "SetFocus " + p + "/1/2", "End " + p}},
        {[&](CFileManager& m) { return m.GetFocus(piano); }, {"Begin " + p, "GetFocus " + p, "End " + p}},
        {[&](CFileManager& m) { return m.RefreshPartition(piano); },
         {"Begin " + p, "PartStateAndFileList " + p, "End " + p}},
        {[&](CFileManager& m) { return m.UploadStream({piano, 1, 2}, &stream); },
         {"Begin " + p, "UploadStream " + p + "/1/2 0", "End " + p}},
    };
    for (const SCase& c : cases) {
        // A direct command drops what a snapshot had gathered.
        ASSERT_TRUE(f.Manager().BeginSnapshot());
        ASSERT_EQ(f.Manager().Delete({At(0, 0)}), ICommand::RESULT_SUCCESS);
        EXPECT_EQ(c.command(f.Manager()), ICommand::RESULT_SUCCESS);
        // The Delete of 0/0 gathered above must be absent. The comparison covers the whole plan,
        // so a leftover step or a second bracket would fail it.
        EXPECT_EQ(f.Plan(), c.plan);
        // The result is not looked at, which leaves open whether the direct command has already
        // ended the snapshot. With the idle state set next, each row starts from the same point.
        f.Manager().RollbackSnapshot();
        f.SetState(CFileManager::STATE_IDLE);
    }
}

TEST_F(FileCommands, RefreshingEveryPartitionReadsThoseWithAListener)
{
    const int piano = f.Find(wxS("Piano"));
    CFileManagerFixture g;
    // The fixture's listener marks partition 0.
    g.Manager().AddCallback(piano, &g.m_listener);
    EXPECT_EQ(g.Manager().RefreshAllPartitions(), ICommand::RESULT_SUCCESS);
    const std::string p = std::to_string(piano);
    // Partitions without a listener do not appear at all. The two that have one are read in the
    // order of their numbers, each inside its own bracket.
    EXPECT_EQ(g.Plan(), (Strings{"Begin 0", "PartStateAndFileList 0", "End 0", "Begin " + p,
                                 "PartStateAndFileList " + p, "End " + p}));
}

// A command issued while a plan runs joins the bracket of its partition, before the
// partition's state is read; another partition gets a bracket of its own.
TEST_F(FileCommands, JoinTheRunningBracketBeforeItsStateRead)
{
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1);
    StartDownload({file});
    const int piano = f.Find(wxS("Piano"));
    // Put straight into the live partition, so it adds no step to the plan. It gives the second
    // half of the Delete below something to remove.
    f.PutFile({piano, 0, 0}, wxS("Grand"));

    // One Delete may name files of several partitions, unlike Copy, which refuses them.
    ASSERT_EQ(f.Manager().Delete({At(0, 2), {piano, 0, 0}}), ICommand::RESULT_SUCCESS);
    const std::string blocks = std::to_string(f.Blocks(program, file->GetMetaData()->GetSize()));
    const std::string p = std::to_string(piano);
    // The Delete of 0/2 stands after the running download and before PartState, so the state read
    // at the end already counts it. The piano's steps follow in a bracket that opens only after
    // the first one has ended.
    EXPECT_EQ(f.Plan(), (Strings{S("Begin #"), S("Download #/1/0 New ") + blocks, S("Delete #/0/2 2"), S("PartState #"),
                                 S("End #"), "Begin " + p, "Delete " + p + "/0/0 1", "PartState " + p, "End " + p}));
}

TEST_F(FileCommands, DeletingAQueuedPlaceholderCancelsItsDownload)
{
    // Both files have the same size, so the one block count worked out below serves for the step
    // of the first and for the space given back by the second.
    const CLocalFilePtr first = f.LocalFile(wxS("First.upro"), -1, -1, 5000);
    const CLocalFilePtr second = f.LocalFile(wxS("Second.upro"), -1, -1, 5000);
    StartDownload({first, second});
    // Taken after the downloads were queued, when their blocks have already been subtracted from
    // the free ones.
    const uint32_t freeBefore = f.Live(program).GetUsage()[SPartitionInfo::USAGE_FREE_BLOCKS];
    const int32_t blocks = f.Blocks(program, second->GetMetaData()->GetSize());
    const size_t updates = f.m_listener.Lines("PartitionUpdated").size();

    ASSERT_EQ(f.Manager().Delete({At(1, 1)}), ICommand::RESULT_SUCCESS);
    // The second download is gone and no Delete took its place, since the instrument never
    // received that file. The first download keeps its place in the bracket.
    EXPECT_EQ(f.Plan(), (Strings{S("Begin #"), S("Download #/1/0 First ") + std::to_string(blocks), S("PartState #"),
                                 S("End #")}));
    EXPECT_EQ(NameAt(1, 1), "-");
    // Cancelling gives back exactly the blocks the placeholder had reserved, and the listener
    // hears of it once.
    EXPECT_EQ(f.Live(program).GetUsage()[SPartitionInfo::USAGE_FREE_BLOCKS], freeBefore + static_cast<uint32_t>(blocks));
    EXPECT_EQ(f.m_listener.Lines("PartitionUpdated").size(), updates + 1);

    // Once a download has left the queue it is deleted on the instrument like any file.
    CFileManagerFixture g;
    const CLocalFilePtr only = g.LocalFile(wxS("Only.upro"), -1, -1);
    ASSERT_EQ(g.Manager().Download(SDownloadTarget({program, 1, -1}), g.Collection({only}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    g.SetState(CFileManager::STATE_DOWNLOAD);
    // The queue is handed out as const, so the cast lets the test take steps off it as if they had
    // been sent.
    auto* queue = const_cast<Orsk::FileManager::Queue::CEntryQueue*>(CFileManagerTestAccess::GetQueue(g.Manager()));
    // Stops with PartState in front, which leaves the bracket open but the download gone. An empty
    // queue ends the loop too, because Front then gives null.
    while (queue->Front() && queue->Front()->GetType() != Orsk::FileManager::Queue::TYPE_PART_STATE)
        queue->TakeFront();
    ASSERT_EQ(g.Manager().Delete({{program, 1, 0}}), ICommand::RESULT_SUCCESS);
    // Only the presence of the step matters here. It proves that the file at 1/0 was no longer
    // taken for a queued placeholder.
    EXPECT_THAT(g.Plan(), testing::Contains(S("Delete #/1/0 1")));
}

TEST_F(FileCommands, QueuedDownloadsStayWhereTheyAre)
{
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1);
    StartDownload({file});
    // The placeholder at 1/0 belongs to a download still in the queue, whose step names that
    // location as its target.
    EXPECT_EQ(f.Manager().Swap({At(1, 0)}, {At(0, 0)}), ICommand::RESULT_NOT_ALLOWED);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Queued downloads are not allowed to be swapped.");
    EXPECT_EQ(f.Manager().Move({At(1, 0)}, {At(2, 0)}), ICommand::RESULT_NOT_ALLOWED);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Queued downloads are not allowed to be moved.");
    // Swapping with an empty location moves nothing that is queued.
    EXPECT_EQ(f.Manager().Swap({At(1, 0)}, {At(5, 5)}), ICommand::RESULT_SUCCESS);
    // The running download does not block files that are already on the instrument.
    EXPECT_EQ(f.Manager().Move({At(0, 0)}, {At(2, 0)}), ICommand::RESULT_SUCCESS);
}

// Copies to "any free location" each get their own location, also within one command.
TEST_F(FileCommands, CopiesToAnyFreeLocationGetDifferentLocations)
{
    // Locations 0 to 3 are taken. The first copy asks for any location in bank 0 and gets 4, the
    // second asks for any bank and gets 0/5 because 4 is already spoken for within this command,
    // and the third names 0/9 and gets it.
    ASSERT_EQ(f.Manager().Copy({At(0, 0), At(0, 1), At(0, 2)}, {At(0, -1), At(-1, -1), At(0, 9)}),
              ICommand::RESULT_SUCCESS);
    EXPECT_EQ(f.Plan(), S({"Begin #", "Copy #/0/0 #/0/4", "Copy #/0/1 #/0/5", "Copy #/0/2 #/0/9", "PartState #",
                           "End #"}));
}

// A full partition refuses the copy and leaves a running plan as it was.
TEST_F(FileCommands, ACopyIntoAFullPartitionLeavesTheRunningPlanAlone)
{
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1);
    StartDownload({file});
    // Fills 8 banks of 16 locations, 128 in all. Locations that already show a name, such as those
    // of P0 to P3 and of the queued download, are left alone.
    for (int b = 0; b < 8; ++b)
        for (int l = 0; l < 16; ++l)
            if (NameAt(b, l) == "-")
                f.PutFile(At(b, l), wxString::Format(wxS("F%d_%d"), b, l));
    // Taken after the filling and before the copy, so a difference can come only from the refused
    // command.
    const Strings before = f.Plan();

    EXPECT_EQ(f.Manager().Copy({At(0, 0)}, {At(-1, -1)}), ICommand::RESULT_PARTITION_LIST_FULL);
    EXPECT_EQ(f.Manager().GetErrorDetail(), "The partition file list is full.\n\nPlease delete a file and try again.");
    EXPECT_EQ(f.Plan(), before);
}

// Each upload waits in a file of its own that nobody can foresee: the owner's hidden prefix,
// "entry_<location>.", 16 random characters, ".temp".
TEST_F(FileCommands, UploadsGoIntoTemporaryFilesOfTheirFolders)
{
    // Replaces the parts that change from run to run with fixed text, so that plans can be
    // compared as strings. A name ending in "entry_1.", 16 characters from a-z and 2-7, and
    // ".temp" becomes ".entry_1.<random>.temp". A name of another shape stays as it is and fails
    // the comparison.
    const auto plan = [](CFileManagerFixture& fixture) {
        Strings lines = fixture.Plan();
        static const std::regex kRandom(R"(\.sorvel-[0-9]+-[0-9]+-entry_([0-9]+)\.[a-z2-7]{16}\.temp$)");
        for (std::string& line : lines)
            line = std::regex_replace(line, kRandom, ".entry_$1.<random>.temp");
        return lines;
    };
    const wxString folder = f.m_folder.GetPath();
    const wxString sep = wxFileName::GetPathSeparator();
    const wxString bank = f.Live(program).GetInfo().banks[0].GetName();
    ASSERT_EQ(f.Manager().Upload({At(0, 1), At(0, 3)}, ICommand::BANK_FOLDER_NAME, folder), ICommand::RESULT_SUCCESS);
    const std::string base = (folder + sep + wxS("Program") + sep + bank + sep).ToStdString();
    EXPECT_EQ(plan(f), (Strings{S("Begin #"), S("Upload #/0/1 ") + base + ".entry_1.<random>.temp",
                                S("Upload #/0/3 ") + base + ".entry_3.<random>.temp", S("PartState #"), S("End #")}));
    // The folders for the partition and the bank exist as soon as the upload is planned, before a
    // file has been transferred.
    EXPECT_TRUE(Orsk::FileSystem::DirExists(folder + sep + wxS("Program") + sep + bank));

    // A bank's upload takes every file of the bank; an empty folder means the working folder.
    CFileManagerFixture g;
    // Put in as 7 and then 2, while the plan below lists 2 before 7: a bank is read in the order
    // of its locations. The file in bank 5 must not appear.
    g.PutFile(At(4, 7), wxS("A"));
    g.PutFile(At(4, 2), wxS("B"));
    g.PutFile(At(5, 0), wxS("C"));
    g.Manager().SetWorkingFolder(folder);
    ASSERT_EQ(g.Manager().UploadBank(program, 4, folder, ICommand::BANK_FOLDER_NONE), ICommand::RESULT_SUCCESS);
    // Without a bank folder the files go directly into the folder given, with no level for the
    // partition either.
    const std::string flat = (folder + sep).ToStdString();
    EXPECT_EQ(plan(g), (Strings{S("Begin #"), S("Upload #/4/2 ") + flat + ".entry_2.<random>.temp",
                                S("Upload #/4/7 ") + flat + ".entry_7.<random>.temp", S("PartState #"), S("End #")}));
}

TEST_F(FileCommands, UploadRefusesFoldersThatAreNotThere)
{
    EXPECT_EQ(f.Manager().Upload({At(0, 1)}, ICommand::BANK_FOLDER_NONE, f.m_folder.Path(wxS("missing"))), ICommand::RESULT_LOCAL_FOLDER_ERROR);
    // A plain file now holds the name that the partition's folder needs, so the folder cannot be
    // made. This gives a file error, whereas the missing target folder above gives a folder error.
    f.m_folder.Write(wxS("Program"), "a file where the folder would go");
    EXPECT_EQ(f.Manager().Upload({At(0, 1)}, ICommand::BANK_FOLDER_NAME, f.m_folder.GetPath()), ICommand::RESULT_LOCAL_FILE_ERROR);
    EXPECT_TRUE(f.Plan().empty());
    // Bank 5 exists but holds no file in this test, and -1 is no bank. Both count as bad
    // arguments.
    EXPECT_EQ(f.Manager().UploadBank(program, 5, f.m_folder.GetPath(), ICommand::BANK_FOLDER_NONE), ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_EQ(f.Manager().UploadBank(program, -1, f.m_folder.GetPath(), ICommand::BANK_FOLDER_NONE), ICommand::RESULT_ARGUMENT_ERROR);
}

TEST_F(FileCommands, SnapshotsGatherCommandsUntilCommittedOrRolledBack)
{
    ASSERT_TRUE(f.Manager().BeginSnapshot());
    // Snapshots do not nest: a second one is refused and the first goes on gathering.
    EXPECT_FALSE(f.Manager().BeginSnapshot());
    ASSERT_EQ(f.Manager().Delete({At(0, 0)}), ICommand::RESULT_SUCCESS);
    ASSERT_EQ(f.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    // Both deletes share one bracket with a single state read. The live partition changes at once,
    // but the listener hears nothing while the snapshot is open.
    EXPECT_EQ(f.Plan(), S({"Begin #", "Delete #/0/0 2", "Delete #/0/1 2", "PartState #", "End #"}));
    EXPECT_EQ(NameAt(0, 0), "-");
    EXPECT_TRUE(f.m_listener.Lines("PartitionUpdated").empty());

    ASSERT_TRUE(f.Manager().RollbackSnapshot());
    EXPECT_FALSE(f.Manager().IsSnapshotActive());
    EXPECT_TRUE(f.Plan().empty());
    EXPECT_EQ(NameAt(0, 0), "P0");
    EXPECT_EQ(NameAt(0, 1), "P1");
    EXPECT_EQ(f.Live(program).GetUsage()[SPartitionInfo::USAGE_FILES], 4u);
    // The rollback reports each partition once, including those that no command had touched.
    EXPECT_EQ(f.m_listener.Lines("PartitionUpdated").size(), static_cast<size_t>(f.Manager().GetPartitionCount()));

    ASSERT_TRUE(f.Manager().BeginSnapshot());
    ASSERT_EQ(f.Manager().Delete({At(0, 3)}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(f.Manager().CommitSnapshot());
    // The first commit closed the snapshot, so there is nothing left to commit.
    EXPECT_FALSE(f.Manager().CommitSnapshot());
    EXPECT_EQ(f.Plan(), S({"Begin #", "Delete #/0/3 2", "PartState #", "End #"}));
    EXPECT_EQ(NameAt(0, 3), "-");
}

TEST(GetSubFolderName, MakesEveryPartOneSafePathComponent)
{
    CFileManagerFixture f;
    const int program = f.Find(wxS("Program"));
    // A copy of the partition's description. Changes to it take effect only when SetInfo puts it
    // back, as each round of the loop does.
    SPartitionInfo info = f.Live(program).GetInfo();
    const wxString sep = wxFileName::GetPathSeparator();
    struct SCase {
        wxString bankName;
        ICommand::EBankFolder bankFolder;
        wxString expected;
    };
    // A name made up of dots alone, or an empty one, becomes underscores. Within a longer name
    // only separators and control characters are replaced, so "a/../b" becomes "a_.._b": its inner
    // dots can no longer form a path component. The zero character is added through wxUniChar
    // because it would end a string literal.
    const SCase cases[] = {
        {wxS("B"), ICommand::BANK_FOLDER_NAME, wxS("B")},
        {wxS(".."), ICommand::BANK_FOLDER_NAME, wxS("__")},
        {wxS(".."), ICommand::BANK_FOLDER_LABEL, wxS("__")},
        {wxS("."), ICommand::BANK_FOLDER_LABEL, wxS("_")},
        {wxS(""), ICommand::BANK_FOLDER_NAME, wxS("_")},
        {wxS("a/../b"), ICommand::BANK_FOLDER_NAME, wxS("a_.._b")},
        {wxS("a\\b"), ICommand::BANK_FOLDER_LABEL, wxS("a_b")},
        {wxString(wxS("x")) + wxUniChar(0) + wxS("y"), ICommand::BANK_FOLDER_LABEL, wxS("x_y")},
        {wxString(wxS("x")) + wxUniChar(0x1B) + wxS("y"), ICommand::BANK_FOLDER_NAME, wxS("x_y")},
    };
    for (const SCase& c : cases) {
        info.banks[2].SetName(c.bankName);
        f.Live(program).SetInfo(info);
        EXPECT_EQ(f.Manager().GetSubFolderName(c.bankFolder, program, 2), wxS("Program") + sep + c.expected) << c.expected;
    }
    info.name = wxS("..");
    f.Live(program).SetInfo(info);
    // Bank 2 still has the name from the last row, hence "x_y". The partition's own name goes
    // through the same replacement.
    EXPECT_EQ(f.Manager().GetSubFolderName(ICommand::BANK_FOLDER_NAME, program, 2), wxS("__") + sep + wxS("x_y"));
}

namespace {

// The checks a download passes before it is queued, on a stage piano.
class QueuedDownloadChecks : public testing::Test {
protected:
    // Writes a container into the test folder and loads it as a local file. The type code inside
    // stays "ul5p" whatever the extension, so "Odd.xyz" differs from a good file in its name only.
    CLocalFilePtr Program(const wxString& relative)
    {
        const wxString path = f.m_folder.Path(relative);
        WriteContainer(path, {"ul5p", 0, 0, 100, "program data"});
        return Orsk::FileManager::CLocalFile::Create(path);
    }
    ICommand::EResult Check(int partition, const std::vector<CLocalFilePtr>& files)
    {
        // Cleared before each call, so that an empty text afterwards means this check wrote none.
        m_text.clear();
        return f.Manager().GetCollectionChecks().Check(f.Collection(files), SDownloadTarget({partition, -1, -1}), m_text);
    }

    CFileManagerFixture f{"lunder5"};
    // Has to be declared after the fixture, because members are initialised in the order of their
    // declaration and this one asks the fixture.
    const int program = f.Find(wxS("Program"));
    wxString m_text;
};

} // namespace

TEST_F(QueuedDownloadChecks, RunInTheOrderTheUserMeetsThem)
{
    ASSERT_GE(program, 0);
    EXPECT_EQ(Check(program, {Program(wxS("Jazz.ul5p"))}), ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(f.Manager().CheckDownload(program, f.Collection({Program(wxS("Jazz.ul5p"))}), m_text));

    // One unsuitable file refuses the whole collection, although the first would have passed
    // alone.
    EXPECT_EQ(Check(program, {Program(wxS("Jazz.ul5p")), Program(wxS("Odd.xyz"))}), ICommand::RESULT_WRONG_TYPE);
    EXPECT_TRUE(m_text.StartsWith(wxS("File extension for \"Odd\" (xyz) is not supported")));

    // The folders differ but the names do not, and the instrument has no use for the local folder.
    EXPECT_EQ(Check(program, {Program(wxS("a/Jazz.ul5p")), Program(wxS("b/Jazz.ul5p"))}),
              ICommand::RESULT_ARGUMENT_ERROR);
    EXPECT_EQ(m_text, "The files your are trying to download contains a duplicate name: \"Jazz\"");
}

// Two files whose names the instrument reads as one are refused together before anything is
// sent, and the user learns which two they are; names that only look alike go through.
TEST_F(QueuedDownloadChecks, FilesThatWouldShareANameOnTheInstrumentAreNamed)
{
    struct SCase {
        const char* first;
        const char* second;
        const char* text;  // empty: both may be sent
    };
    // A percent sign and two hex digits are read as one character: "%23" is "#", so "Twin %239"
    // becomes "Twin #9" and clashes. "Twin %2339" becomes "Twin #39" and does not. Files that
    // already share their local name get the shorter duplicate message, which shows the decoded
    // name.
    const SCase cases[] = {
        {"Twin #9.ul5p", "Twin %239.ul5p",
         "The files \"Twin #9.ul5p\" and \"Twin %239.ul5p\" would both be named \"Twin #9\" on the instrument.\n\n"
         "Please rename one of them, and try again."},
        {"Str%2FPad.ul5p", "Str%2fPad.ul5p",
         "The files \"Str%2FPad.ul5p\" and \"Str%2fPad.ul5p\" would both be named \"Str/Pad\" on the instrument.\n\n"
         "Please rename one of them, and try again."},
        {"a/Jazz.ul5p", "b/Jazz.ul5p", "The files your are trying to download contains a duplicate name: \"Jazz\""},
        {"a/Take%232.ul5p", "b/Take%232.ul5p",
         "The files your are trying to download contains a duplicate name: \"Take#2\""},
        {"Twin #9.ul5p", "Twin %2339.ul5p", ""},
        {"Twin #9.ul5p", "Twin 9.ul5p", ""},
    };
    ASSERT_GE(program, 0);
    for (const SCase& c : cases) {
        // The second name differs in every row, while first names repeat, so it tells which row
        // failed.
        SCOPED_TRACE(c.second);
        const ICommand::EResult result = Check(program, {Program(c.first), Program(c.second)});
        EXPECT_EQ(result, *c.text ? ICommand::RESULT_ARGUMENT_ERROR : ICommand::RESULT_SUCCESS);
        EXPECT_EQ(m_text, c.text);
    }
}

TEST_F(QueuedDownloadChecks, UnusualNamesAreDownloadedOnlyWhenTheUserAgrees)
{
    CScriptedPrompt prompt;
    // The answers are used in this order: the first warning is cancelled, the second accepted.
    prompt.ExpectMessage(wxS("File Name Warning"), Orsk::Prompt::ANSWER_CANCEL)
        .ExpectMessage(wxS("File Name Warning"), Orsk::Prompt::ANSWER_OK);
    f.Manager().GetCollectionChecks().SetPrompt(&prompt);
    // The name with "ä" must pass without a warning. If it raised one, it would use up the
    // scripted Cancel and the result would not be success.
    EXPECT_EQ(Check(program, {Program(wxString::FromUTF8("J\xC3\xA4zz.ul5p"))}), ICommand::RESULT_SUCCESS);
    // The euro sign does raise the warning. The same file is checked twice, so the user's answer
    // alone decides between the two results.
    const CLocalFilePtr file = Program(wxString::FromUTF8("Jazz \xE2\x82\xAC.ul5p"));
    EXPECT_EQ(Check(program, {file}), ICommand::RESULT_CANCELLED);
    EXPECT_EQ(m_text, "Download was cancelled.");
    EXPECT_EQ(Check(program, {file}), ICommand::RESULT_SUCCESS);
}
