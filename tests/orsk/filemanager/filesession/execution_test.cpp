// Running the working queue against the scripted client: each step's request, the client's
// callbacks in and out of their states, step results on the live partitions and the
// recovery after a failure.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/isessionreplyhook.h"
#include "orsk/filemanager/queue/progress.h"
#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::CLivePartitions;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Strings = std::vector<std::string>;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using Orsk::Protocol::FileTransfer::IFileTransfer;
namespace Queue = Orsk::FileManager::Queue;

namespace {

// What the file manager passes up to the session.
class CHookRecorder : public Orsk::FileManager::ISessionReplyHook {
public:
    void OnPartitionListReceived() override { log.push_back("PartitionListReceived"); }
    // Logged as partition, bank and location, for example "InvalidateFile 1/2/3".
    void OnInvalidateFile(const SFileLocation& l) override
    {
        log.push_back("InvalidateFile " + std::to_string(l.partition) + "/" + std::to_string(l.bank) + "/" +
                      std::to_string(l.location));
    }
    // A bank of -1 in the log means that the notice was for the whole partition.
    void OnInvalidatePartition(int32_t partition, int32_t bank) override
    {
        log.push_back("InvalidatePartition " + std::to_string(partition) + " " + std::to_string(bank));
    }
    // Of the three numbers only the version is recorded; the other two are not looked at by these
    // tests.
    void OnContentVersion(uint32_t version, uint32_t, uint32_t) override
    {
        log.push_back("ContentVersion " + std::to_string(version));
    }
    Strings log;
};

// Puts four files of 1500 bytes, P0 to P3, at locations 0 to 3 of bank 0, and hooks the recorder
// to the manager. The scripted client answers nothing by itself: a test gives each reply by hand
// and then looks at what the manager sent in return. In the expected texts, # stands for the
// number of the program partition.
class Execution : public Sorvel::Test::CProgramPartitionTest {
protected:
    Execution()
    {
        for (int l = 0; l < 4; ++l)
            f.PutFile(At(0, l), wxString::Format(wxS("P%d"), l), 1500);
        CFileManagerTestAccess::SetHook(f.Manager(), &hook);
    }

    // Taking the log empties it, so each comparison sees the requests made since the previous
    // call. An extra call in the middle of a test would swallow requests that a later one expects.
    Strings Sent() { return f.m_client->TakeLog(); }
    CScriptedFileTransfer& Client() { return *f.m_client; }
    // The instrument's answer to a state read: the partition as the file manager has it.
    void AnswerState() { ASSERT_TRUE(Client().CompletePartitionState(IFileTransfer::STATUS_DONE, f.Live(program).GetInfo())); }
    // The files are the test's own, while the partition's figures come from the manager's picture.
    // The assertion is fatal only for this helper: on a failure it returns here and the calling
    // test goes on.
    void AnswerStateWithFiles(const CFileMap& files)
    {
        ASSERT_TRUE(Client().CompletePartitionStateWithFiles(IFileTransfer::STATUS_DONE, files, f.Live(program).GetInfo()));
    }
    // Gives "-" for an empty place, so a test can compare names without checking for a file first.
    wxString NameAt(int bank, int location)
    {
        CFile* file = nullptr;
        return f.Live(program).FindFileByLocation(At(bank, location), file) == 0 ? file->GetName() : wxString("-");
    }
    // Null where the manager's picture has no file. The tests use it to read the transfer flag of
    // a download's placeholder.
    CFile* FileAt(int bank, int location)
    {
        CFile* file = nullptr;
        return f.Live(program).FindFileByLocation(At(bank, location), file) == 0 ? file : nullptr;
    }

    CHookRecorder hook;
};

} // namespace

// Follows a delete from its begin to its end. The next request goes out when the reply to the one
// before arrives, so every Complete is followed by a look at exactly one new request.
TEST_F(Execution, RunsAPlanStepByStepInsideItsBracket)
{
    ASSERT_EQ(f.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Sent(), S({"Begin #"}));
    ASSERT_TRUE(Client().Complete());
    // The count follows the replies rather than the requests: it rises to 1 when the begin is
    // answered and returns to 0 when the end is.
    EXPECT_EQ(f.Live(program).GetBracket().GetBeginCount(), 1);
    EXPECT_EQ(Sent(), S({"Delete #/0/1"}));
    ASSERT_TRUE(Client().Complete());
    // After a delete the partition's state is read without its file list, as the manager already
    // took the file out of its own picture.
    EXPECT_EQ(Sent(), S({"QueryPartitionState #"}));
    AnswerState();
    EXPECT_EQ(Sent(), S({"End #"}));
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(f.Live(program).GetBracket().GetBeginCount(), 0);
    EXPECT_TRUE(f.Manager().IsIdle());
    EXPECT_TRUE(f.Plan().empty());

    const Strings states = f.m_listener.Lines("StateChanged");
    // The plan as a whole reports one Busy and one Ready, not a pair for each step.
    EXPECT_THAT(states, ElementsAre("StateChanged -2 1 Busy", "StateChanged -2 0 Ready"));
    // The match is exact, so the state read between delete and end must not report an operation of
    // its own. The first number differs for each kind of step: 0 for begin, 5 for delete and 1 for
    // end.
    EXPECT_THAT(f.m_listener.Lines("OperationDone"),
                ElementsAre(S("OperationDone 0 0 #/-1/-1 Begin completed successfully."),
                            S("OperationDone 5 0 #/-1/-1 Delete completed successfully."),
                            S("OperationDone 1 0 #/-1/-1 End completed successfully.")));
    EXPECT_THAT(f.m_listener.Lines("Progress"), Contains(S("Progress # 12 100%")));
}

// A bracket the instrument already has open is neither opened again nor closed by a plan
// that did not open it. One left open, which no run holds and the client no longer has, is
// closed before the plan opens its own.
TEST_F(Execution, BeginAndEndFollowTheBeginCount)
{
    // The count is what the manager believes to be open before the command, and also what it must
    // believe afterwards. With leftOpen the bracket is one that an earlier run did not close.
    struct SCase {
        int32_t count;
        bool leftOpen;
        Strings sent;
    };
    const SCase cases[] = {
        {0, false, S({"Begin #", "Convert #/0/0", "GetFileInfo #/0/0", "QueryPartitionState #", "End #"})},
        {1, false, S({"Convert #/0/0", "GetFileInfo #/0/0", "QueryPartitionState #"})},
        {0, true, S({"End -1", "Begin #", "Convert #/0/0", "GetFileInfo #/0/0", "QueryPartitionState #", "End #"})},
    };
    for (const SCase& c : cases) {
        CFileManagerFixture g;
        g.Live(program).GetBracket().SetBeginCount(c.count);
        // For a count of 1 the client gets a real begin as well, so that both sides agree on the
        // open bracket. The log is emptied below to keep that begin out of the comparison.
        if (c.count > 0)
            g.m_client->Begin(program), g.m_client->Complete();
        // Here the manager's record alone is changed and the client has no bracket, which is why
        // the expected closing request reads "End -1" and not the partition's number.
        if (c.leftOpen)
            g.Live(program).GetBracket().SetBeginCount(1), g.Live(program).GetBracket().LeaveOpen();
        g.m_client->TakeLog();
        ASSERT_EQ(g.Manager().Convert({At(0, 0)}), ICommand::RESULT_SUCCESS);
        Strings sent;
        // The longest case needs six requests. The bound of eight turns a plan that does not come
        // to its end into a failed comparison instead of an endless loop.
        for (int step = 0; step < 8 && !g.Manager().IsIdle(); ++step) {
            const auto* outstanding = g.m_client->Outstanding();
            ASSERT_NE(outstanding, nullptr) << c.count;
            sent.push_back(outstanding->Describe());
            switch (outstanding->kind) {
            // The converted file is reported as not found, and the plan must carry on to the state
            // read all the same.
            case CScriptedFileTransfer::REQ_FILE_INFO: g.m_client->CompleteFileInfo(IFileTransfer::FILE_INFO_NOT_FOUND, CFile()); break;
            case CScriptedFileTransfer::REQ_PARTITION_STATE:
                g.m_client->CompletePartitionState(IFileTransfer::STATUS_DONE, g.Live(program).GetInfo());
                break;
            default: g.m_client->Complete(); break;
            }
        }
        EXPECT_EQ(sent, c.sent) << c.count;
        // In the left-open case the bracket was set to a count of 1, yet 0 is expected: the extra
        // end clears it, and the plan's own begin and end cancel out.
        EXPECT_EQ(g.Live(program).GetBracket().GetBeginCount(), c.count) << c.count;
        EXPECT_FALSE(g.Live(program).GetBracket().IsLeftOpen()) << c.count;
    }
}

// Each completion is taken only while its step waits for it; in any other state it changes
// nothing and nothing is sent.
TEST_F(Execution, CallbacksOutsideTheirStateAreIgnored)
{
    CFileManager& m = f.Manager();
    // The callbacks are called directly on the manager's reply interface, past the scripted
    // client, which has no request outstanding that it could answer.
    IFileTransfer& replies = CFileManagerTestAccess::Replies(m);
    // The order matters: the delete completion has to stay at index 2, because the loop further
    // down leaves out that index while a delete is running.
    const std::vector<std::function<void()>> strays = {
        [&] { replies.OnBeginSent(IFileTransfer::STATUS_DONE, program, wxS("Success")); },
        [&] { replies.OnEndSent(IFileTransfer::STATUS_DONE, program, wxS("Success")); },
        [&] { replies.OnDeleteCompleted(IFileTransfer::STATUS_DONE, wxS("Success")); },
        [&] { replies.OnConvertCompleted(IFileTransfer::STATUS_DONE, At(0, 0), wxS("Success")); },
        [&] { replies.OnDownloadCompleted(IFileTransfer::STATUS_DONE, At(0, 0), 0, wxS("Success")); },
        [&] { replies.OnUploadCompleted(IFileTransfer::STATUS_DONE, At(0, 0), 0, wxS("Success")); },
        [&] { replies.OnEraseCompleted(IFileTransfer::STATUS_DONE, 1, 1, 0, wxS("Success")); },
        [&] { replies.OnMoveCompleted(IFileTransfer::STATUS_DONE, At(0, 0), wxS("Success")); },
        [&] { replies.OnRenameCompleted(IFileTransfer::STATUS_DONE, At(0, 0), wxS("Success")); },
        [&] { replies.OnSwapCompleted(IFileTransfer::STATUS_DONE, wxS("Success")); },
        [&] { replies.OnCopyCompleted(IFileTransfer::STATUS_DONE, At(0, 0), wxS("Success")); },
        [&] { replies.OnPartitionState(IFileTransfer::STATUS_DONE, CFileMap(), SPartitionInfo(), wxS("Success")); },
        [&] { replies.OnPartitionState(IFileTransfer::STATUS_DONE, SPartitionInfo(), wxS("Success")); },
        [&] { replies.OnFileInfoCompleted(IFileTransfer::FILE_INFO_FOUND, CFile(), wxS("Success")); },
        [&] { replies.OnGetDependency(IFileTransfer::STATUS_DONE, At(0, 0), {}, wxS("Success")); },
        [&] { replies.OnSetDependency(IFileTransfer::STATUS_DONE, At(0, 0), wxS("Success")); },
        [&] { replies.OnResetSent(IFileTransfer::STATUS_DONE, wxS("Success")); },
        [&] { replies.OnContentVersion(3); },
        [&] { replies.OnPartitionListCompleted(IFileTransfer::STATUS_DONE, nullptr, 0, wxS("Success")); },
        [&] { replies.OnInvalidateEnable(IFileTransfer::STATUS_DONE, program); },
        [&] { replies.OnSetFocusCompleted(IFileTransfer::STATUS_DONE, wxS("Success")); },
        [&] { replies.OnSetCategoryCompleted(IFileTransfer::STATUS_DONE, wxS("Success")); },
        [&] { replies.OnGetFocusCompleted(IFileTransfer::STATUS_DONE, At(0, 0), wxS("Success")); },
        [&] { CFileManagerTestAccess::Uploads(m).OnCacheCopyFinished(true); },
    };
    // Idle: nothing runs.
    for (const auto& stray : strays)
        stray();
    EXPECT_TRUE(m.IsIdle());
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_THAT(f.m_listener.TakeLog(), IsEmpty());

    // A running delete takes only its own completion.
    ASSERT_EQ(m.Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    // Answers the begin, so that the delete is the step now waiting for its reply.
    ASSERT_TRUE(Client().Complete());
    ASSERT_EQ(Sent(), S({"Begin #", "Delete #/0/1"}));
    f.m_listener.TakeLog();
    // Index 2 is the delete completion, the one callback the running step would accept. The others
    // include completions for begin and end, which must not be mistaken for its own.
    for (size_t i = 0; i < strays.size(); ++i)
        if (i != 2)
            strays[i]();
    // The delete is still the current step after all the strays, and its real completion below
    // then moves the plan on to the state read.
    EXPECT_EQ(CFileManagerTestAccess::GetCurrent(m)->GetType(), Queue::TYPE_DELETE);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_THAT(f.m_listener.Lines("OperationDone"), testing::SizeIs(1));
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(Sent(), S({"QueryPartitionState #"}));
}

// A reset is followed by the partition list, and the session hears of the list once it is in. The
// content version is a separate step that the session asks for afterwards.
TEST_F(Execution, StartsTheSessionAndListsThePartitions)
{
    CFileManagerFixture g;
    CHookRecorder recorder;
    CFileManagerTestAccess::SetHook(g.Manager(), &recorder);
    ASSERT_EQ(g.Manager().GetSessionSteps().ResetSession(), ICommand::RESULT_SUCCESS);
    // The old partitions are dropped as soon as the reset is asked for, before the instrument has
    // replied.
    EXPECT_EQ(g.Manager().GetPartitionCount(), 0);
    EXPECT_EQ(g.m_client->TakeLog(), Strings{"Reset"});
    ASSERT_TRUE(g.m_client->Complete());
    EXPECT_EQ(g.m_client->TakeLog(), Strings{"QueryPartitionList"});
    // Just the middle record is given a name. All three count as partitions, so the index 1 stays
    // the one the instrument uses.
    std::vector<SPartitionInfo> listed(3);
    listed[1].name = wxS("Program");
    listed[1].eraseBlockSize = 2048;
    ASSERT_TRUE(g.m_client->CompletePartitionList(IFileTransfer::STATUS_DONE, listed));
    EXPECT_TRUE(g.Manager().IsIdle());
    EXPECT_EQ(g.Manager().GetPartitionCount(), 3);
    EXPECT_EQ(g.Manager().GetPartitionName(1), "Program");
    EXPECT_EQ(recorder.log, Strings{"PartitionListReceived"});
    EXPECT_THAT(g.m_listener.Lines("StateChanged"), Contains("StateChanged -2 3 Instrument connected."));

    // The content version goes to the session as the instrument sent it.
    ASSERT_EQ(g.Manager().GetSessionSteps().QueryContentVersion(), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(g.m_client->CompleteContentVersion(9));
    EXPECT_EQ(recorder.log.back(), "ContentVersion 9");
    EXPECT_TRUE(g.Manager().IsIdle());

    // Change notices pass through in any state.
    g.m_client->InvalidatePartition(1);
    g.m_client->InvalidateBank(1, 2);
    g.m_client->InvalidateFile(1, 2, 3);
    EXPECT_THAT(recorder.log, testing::IsSupersetOf({"InvalidatePartition 1 -1", "InvalidatePartition 1 2",
                                                      "InvalidateFile 1/2/3"}));
}

// With this version the session start goes straight to the partition list. A query for the content
// version sends nothing and returns "not implemented", yet the hook is still told version 0, so a
// session waiting for the answer gets one.
TEST_F(Execution, ProtocolVersionFourHasNoResetAndNoContentVersion)
{
    CScriptedFileTransfer* client = nullptr;
    CHookRecorder recorder;
    CFileManager::SSettings settings;
    settings.hook = &recorder;
    // The factory sets the client pointer when the manager makes its client, so the pointer can be
    // used only after this line.
    CFileManager manager(CScriptedFileTransfer::Factory(client, 4), settings, nullptr);
    ASSERT_EQ(manager.GetSessionSteps().ResetSession(), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(client->TakeLog(), Strings{"QueryPartitionList"});
    ASSERT_TRUE(client->CompletePartitionList(IFileTransfer::STATUS_DONE, std::vector<SPartitionInfo>(2)));
    EXPECT_EQ(manager.GetSessionSteps().QueryContentVersion(), ICommand::RESULT_NOT_IMPLEMENTED);
    EXPECT_THAT(client->TakeLog(), IsEmpty());
    EXPECT_EQ(recorder.log, (Strings{"PartitionListReceived", "ContentVersion 0"}));
    EXPECT_TRUE(manager.IsIdle());
}

// An instrument that claims more partitions than the 32 kept gets 32.
TEST_F(Execution, APartitionListBeyondThirtyTwoIsCut)
{
    std::vector<SPartitionInfo> records(CLivePartitions::kCount);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].name = wxString::Format(wxS("P%d"), static_cast<int>(i));
    // No list was asked for, and a list callback outside this state is ignored. The state is
    // therefore set by hand before the reply is given.
    CFileManagerTestAccess::SetState(f.Manager(), CFileManager::STATE_PARTITION_LIST);
    // The reply claims 40 records while the array has CLivePartitions::kCount of them. The manager
    // has to cut the count before it copies, or it would read past the end of the array.
    CFileManagerTestAccess::Replies(f.Manager())
        .OnPartitionListCompleted(IFileTransfer::STATUS_DONE, records.data(), 40, wxS("Success"));
    EXPECT_EQ(f.Manager().GetPartitionCount(), CLivePartitions::kCount);
    EXPECT_EQ(f.Manager().GetPartitionName(31), "P31");
    // Indexes run from 0 to 31, so 32 is the first one without a partition, and it gives null
    // rather than a reference to something else.
    EXPECT_EQ(f.Manager().GetPartition(32), nullptr);
    // Recovery and refreshes walk only the partitions kept.
    EXPECT_EQ(f.Manager().RefreshAllPartitions(), ICommand::RESULT_SUCCESS);
}

// Only the file written is read back, not the partition's whole list; then the partition's
// state alone.
TEST_F(Execution, ADownloadReadsBackTheFileItWrote)
{
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1, 200000);
    // The target names bank 1 but no location. The bank is empty, so the file is planned for 1/0.
    ASSERT_EQ(f.Manager().Download(SDownloadTarget(At(1, -1)), f.Collection({file}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(Sent(), S({"Begin #", "Download #/1/0 New"}));
    // The manager already has a placeholder at the target while the data is on its way. Its flag
    // goes from downloading to completed with the reply, and to none once the file has been read
    // back.
    EXPECT_EQ(FileAt(1, 0)->GetTransferFlag(), CFile::TRANSFER_DOWNLOADING);
    EXPECT_THAT(f.m_listener.Lines("OperationStarted"), Contains(S("OperationStarted # 2 Downloading New...")));
    EXPECT_EQ(Client().DownloadProgress(40, 600), IFileTransfer::PROGRESS_CONTINUE);
    ASSERT_TRUE(Client().CompleteDownload(IFileTransfer::STATUS_DONE));
    EXPECT_EQ(FileAt(1, 0)->GetTransferFlag(), CFile::TRANSFER_COMPLETED);
    // The percentage in the second line is the one the client reported. The last line changes the
    // flag from 3 to 4 and shows 100% without a progress report of that value.
    EXPECT_THAT(f.m_listener.Lines("FileChanged"),
                ElementsAre(S("FileChanged # #/1/0 3 0%"), S("FileChanged # #/1/0 3 40%"),
                            S("FileChanged # #/1/0 4 100%")));
    // The line for a finished download ends with the full path of the local file in brackets.
    EXPECT_THAT(f.m_listener.Lines("OperationDone"),
                Contains(S("OperationDone 2 0 #/1/0 Download completed successfully. [") +
                         file->GetFullPath().ToStdString() + "]"));
    EXPECT_EQ(Sent(), S({"GetFileInfo #/1/0"}));
    // A completed download does not mark the picture as outdated, which would bring the whole file
    // list back in.
    EXPECT_FALSE(f.Live(program).GetSync().NeedsFileList());
    // The read-back is answered with the place, name and size the instrument would give for the
    // written file. It takes the place of the placeholder.
    CFile written(At(1, 0));
    written.SetName(wxS("New"));
    written.SetSize(200000);
    ASSERT_TRUE(Client().CompleteFileInfo(IFileTransfer::FILE_INFO_FOUND, written));
    EXPECT_EQ(NameAt(1, 0), "New");
    EXPECT_EQ(FileAt(1, 0)->GetTransferFlag(), CFile::TRANSFER_NONE);
    EXPECT_THAT(Sent(), Contains(S("QueryPartitionState #")));
    EXPECT_THAT(Sent(), Not(Contains(S("QueryPartitionStateAndFileList #"))));
}

// The instrument put the file where another planned download's placeholder sat: that
// placeholder and its download move to the first empty location.
TEST_F(Execution, AFileCreatedElsewhereReaimsTheDisplacedPlaceholder)
{
    // The two downloads are planned for 1/0 and 1/1, so the instrument's report of 1/1 for the
    // first file hits the placeholder of the second.
    const CLocalFilePtr first = f.LocalFile(wxS("First.upro"), -1, -1);
    const CLocalFilePtr second = f.LocalFile(wxS("Second.upro"), -1, -1);
    ASSERT_EQ(f.Manager().Download(SDownloadTarget(At(1, -1)), f.Collection({first, second}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(Sent(), S({"Begin #", "Download #/1/0 First"}));
    ASSERT_TRUE(Client().FileCreated(At(1, 1)));
    EXPECT_EQ(NameAt(1, 1), "First");
    EXPECT_EQ(NameAt(1, 0), "-");
    // Bank 0 holds P0 to P3, so 0/4 is the first empty location. It comes before 1/0, which the
    // first file has just left.
    EXPECT_EQ(NameAt(0, 4), "Second");
    ASSERT_TRUE(Client().CompleteDownload(IFileTransfer::STATUS_DONE));
    // The read-back must ask for the place the instrument reported, not the planned one.
    EXPECT_EQ(Sent(), S({"GetFileInfo #/1/1"}));
    CFile written(At(1, 1));
    written.SetName(wxS("First"));
    ASSERT_TRUE(Client().CompleteFileInfo(IFileTransfer::FILE_INFO_FOUND, written));
    // The waiting download was aimed anew along with its placeholder; otherwise it would still be
    // sent to 1/1 and meet the first file there.
    EXPECT_EQ(Sent(), S({"Download #/0/4 Second"}));

    // A real file at the actual location: the picture is read again instead.
    CFileManagerFixture g;
    // This file is a real one, not the placeholder of a planned download, so there is nothing that
    // could be moved aside. The manager's picture must be wrong, and it asks for the file list.
    g.PutFile(At(2, 3), wxS("There"));
    const CLocalFilePtr only = g.LocalFile(wxS("Only.upro"), -1, -1);
    ASSERT_EQ(g.Manager().Download(SDownloadTarget(At(1, -1)), g.Collection({only}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    g.m_client->Complete();
    ASSERT_TRUE(g.m_client->FileCreated(At(2, 3)));
    EXPECT_TRUE(g.Live(program).GetSync().NeedsFileList());
}

// An erase that frees more than asked spares the erases waiting behind it.
TEST_F(Execution, AnEraseSurplusShrinksTheLaterErases)
{
    const int piano = f.Find(wxS("Piano"));
    f.SetUsage(piano, 100, 20, 80);
    ASSERT_EQ(f.Manager().Erase(piano), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    const std::string p = std::to_string(piano);
    EXPECT_EQ(Sent(), (Strings{"Begin " + p, "EraseBlock " + p + " 80"}));
    Queue::CEntryQueue* queue = CFileManagerTestAccess::GetQueue(f.Manager());
    const SFileLocation where{piano, -1, -1};
    // Pushed to the front one after the other, so the erase of 20 comes next and the one of 50
    // follows it.
    queue->PushFront(std::make_unique<Queue::CErase>(where, 50));
    queue->PushFront(std::make_unique<Queue::CErase>(where, 20));
    const uint32_t freeBefore = f.Live(piano).GetUsage()[SPartitionInfo::USAGE_FREE_BLOCKS];
    // 80 blocks were asked for and 110 erased, a surplus of 30. The erase of 20 is dropped
    // entirely, and the remaining 10 shorten the erase of 50 to 40.
    ASSERT_TRUE(Client().CompleteErase(IFileTransfer::STATUS_DONE, 80, 110));
    EXPECT_EQ(f.Plan(), (Strings{"Erase " + p + "/-1/-1 40", "PartState " + p, "End " + p}));
    // The whole surplus was set against waiting erases, so the free blocks must stay as they were.
    EXPECT_EQ(f.Live(piano).GetUsage()[SPartitionInfo::USAGE_FREE_BLOCKS], freeBefore);
    EXPECT_THAT(f.m_listener.Lines("OperationStarted"), Contains("OperationStarted " + p + " 9 Cleaning..."));

    // Surplus beyond every waiting erase returns deleted space to free space.
    CFileManagerFixture g;
    g.SetUsage(piano, 100, 20, 80);
    ASSERT_EQ(g.Manager().Erase(piano), ICommand::RESULT_SUCCESS);
    g.m_client->Complete();
    // The lambda is called on the spot: it copies the partition's figures, sets the deleted blocks
    // to 10 and hands the copy back to be stored.
    g.Live(piano).SetInfo([&] {
        SPartitionInfo info = g.Live(piano).GetInfo();
        info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] = 10;
        return info;
    }());
    // 86 erased for 80 asked is a surplus of 6. No other erase waits, so it comes off the 10
    // deleted blocks and leaves 4.
    ASSERT_TRUE(g.m_client->CompleteErase(IFileTransfer::STATUS_DONE, 80, 86));
    EXPECT_EQ(g.Live(piano).GetUsage()[SPartitionInfo::USAGE_DELETED_BLOCKS], 4u);
}

// A failure re-reads the partitions of the failed plan, the failed step's bracket closed and
// opened again first; a failure of that only closes the brackets; a failure of that too asks
// the user to reconnect.
TEST_F(Execution, RecoveryReadsAgainThenClosesThenGivesUp)
{
    // The three stages are reached by failing one reply after another: first the delete, then the
    // re-read of the partition, then the end that was to close the bracket.
    ASSERT_EQ(f.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    ASSERT_TRUE(Client().Complete(IFileTransfer::STATUS_FAILED, wxS("Delete failed: File not found (17)")));
    // This answers the end that closes the failed plan's bracket, and the next reply the begin
    // that opens a new one. Only then is the partition read.
    ASSERT_TRUE(Client().Complete());
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(Sent(), S({"Begin #", "Delete #/0/1", "End #", "Begin #", "QueryPartitionStateAndFileList #"}));
    // The client has been put back in order once; otherwise it would refuse the requests of the
    // recovery.
    EXPECT_EQ(Client().GetResetStateCount(), 1);
    // The failure names the file the instrument would not delete.
    EXPECT_EQ(f.Manager().GetErrorDetail(), "\"P1\": Delete failed: File not found (17)");
    EXPECT_THAT(f.m_listener.Lines("StateChanged"),
                Contains("StateChanged -2 5 \"P1\": Delete failed: File not found (17)"));
    EXPECT_THAT(f.m_listener.Lines("OperationDone"),
                Contains(S("OperationDone 5 2 #/-1/-1 Delete failed: \"P1\": Delete failed: File not found (17)")));

    // The re-read fails: only the bracket is closed, and the listener hears no new failure.
    const size_t failures = f.m_listener.m_states.size();
    ASSERT_TRUE(Client().CompletePartitionStateWithFiles(IFileTransfer::STATUS_FAILED, CFileMap(), SPartitionInfo()));
    EXPECT_EQ(Sent(), S({"End #"}));
    EXPECT_EQ(f.m_listener.m_states.size(), failures + 1);  // only "Busy"
    // The first failure stays the one reported. A failure within the recovery must not replace it,
    // since it says nothing about what the user asked for.
    EXPECT_EQ(f.Manager().GetErrorDetail(), "\"P1\": Delete failed: File not found (17)");

    ASSERT_TRUE(Client().Complete(IFileTransfer::STATUS_FAILED));
    // State 6 asks the user to reconnect, and its text repeats the original failure in
    // parentheses.
    EXPECT_EQ(f.m_listener.m_states.back().state, 6);
    EXPECT_EQ(f.m_listener.m_states.back().text,
              "Unable to handle error (\"P1\": Delete failed: File not found (17)).\n\nPlease re-connect the USB-cable and "
              "try again.");
    // Nothing may be left to run after the manager has given up, or it would go on sending over a
    // connection it has declared broken.
    EXPECT_TRUE(f.Plan().empty());
}

// A failure the client reports while nothing runs leaves no client that would refuse what
// the manager, ready, asks next.
TEST_F(Execution, AFailureWhileIdleLeavesTheClientReady)
{
    ASSERT_TRUE(f.Manager().IsIdle());
    // Called for its effect alone: it empties the log before the failure.
    Sent();
    ASSERT_TRUE(Client().ProtocolError(wxS("Message CRC error")));
    // The manager has to clear the client's failed state although it has no plan to recover. The
    // begin sent for the next delete proves that the client accepts requests again.
    EXPECT_FALSE(Client().IsFailed());
    EXPECT_TRUE(f.Manager().IsIdle());
    ASSERT_EQ(f.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Sent(), S({"Begin #"}));
}

TEST_F(Execution, ASuccessfulRecoveryLeavesTheInstrumentsPicture)
{
    ASSERT_EQ(f.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    // The file disappears from the manager's picture as soon as the command is accepted, before
    // any reply. That is why a failed delete needs the instrument's list to bring it back.
    EXPECT_EQ(NameAt(0, 1), "-");
    ASSERT_TRUE(Client().Complete());
    // The delete is outstanding at this point, so it is the request whose reply is lost.
    ASSERT_TRUE(Client().ProtocolError());
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Timeout: No reply from synth");
    // The two replies belong to the end and the begin that come before the re-read.
    ASSERT_TRUE(Client().Complete());
    ASSERT_TRUE(Client().Complete());
    // The instrument still has the file: its list puts it back.
    CFileMap files;
    // The list has all four files, P1 at 0/1 included, as if the delete had not taken place.
    for (int l = 0; l < 4; ++l) {
        auto file = std::make_unique<CFile>(At(0, l));
        file->SetName(wxString::Format(wxS("P%d"), l));
        files.Insert(std::move(file));
    }
    AnswerStateWithFiles(files);
    // Answers the end of the recovery's bracket, which returns the manager to idle with a count of
    // 0.
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(NameAt(0, 1), "P1");
    EXPECT_TRUE(f.Manager().IsIdle());
    EXPECT_EQ(f.m_listener.m_states.back().text, "Ready");
    EXPECT_EQ(f.Live(program).GetBracket().GetBeginCount(), 0);

    // The next plan runs as usual.
    ASSERT_EQ(f.Manager().Delete({At(0, 2)}), ICommand::RESULT_SUCCESS);
    // Drops the requests so far, among them the new plan's begin, so that the next look shows the
    // delete alone.
    Sent();
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(Sent(), S({"Delete #/0/2"}));
}

// Cancelling in the progress report stops the download with no failure text, and the
// partition is read again.
TEST_F(Execution, CancellingADownloadReportsNoFailure)
{
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1, 5000);
    ASSERT_EQ(f.Manager().Download(SDownloadTarget(At(1, -1)), f.Collection({file}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    // The listener's answer to the progress report is passed back to the client as the return
    // value, and this is how a cancel reaches the transfer.
    f.m_listener.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    EXPECT_EQ(Client().DownloadProgress(10), IFileTransfer::PROGRESS_CANCEL);
    // Set back at once, so that the steps of the recovery are not answered with a cancel as well.
    f.m_listener.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    ASSERT_TRUE(Client().CompleteDownload(IFileTransfer::STATUS_CANCELLED));
    // The second number is 1 for a cancelled step, where a completed one has 0 and a failed one 2.
    // The text names the file that was not written.
    EXPECT_THAT(f.m_listener.Lines("OperationDone"), Contains(S("OperationDone 2 1 #/1/0 Download cancelled. Nothing was written. "
                                                                "Not written: \"New\" (removed from the instrument). [") +
                                                              file->GetFullPath().ToStdString() + "]"));
    EXPECT_THAT(f.m_listener.Lines("StateChanged"), testing::Not(Contains(testing::HasSubstr("StateChanged -2 5"))));
    // The cancel goes through the same recovery as a failure, beginning with the end of the open
    // bracket, though no state 5 is reported.
    EXPECT_EQ(Sent(), S({"Begin #", "Download #/1/0 New", "End #"}));
    // Answers the end and then the new begin, after which the partition and its files are asked
    // for.
    ASSERT_TRUE(Client().Complete());
    ASSERT_TRUE(Client().Complete());
    // No broken file was left where the download went: nothing is deleted.
    AnswerStateWithFiles(CFileMap());
    ASSERT_TRUE(Client().Complete());
    // There is no delete between the list and the end, in contrast to a download whose broken file
    // shows up in the list.
    EXPECT_EQ(Sent(), S({"Begin #", "QueryPartitionStateAndFileList #", "End #"}));
    EXPECT_TRUE(f.Manager().IsIdle());
}

// A request the client refuses fails the plan with the client's status text.
// Each refusal of the client reaches the user as a reason in words, with the file it was
// about; nothing more is sent but the closing bracket.
TEST(ExecutionRefusals, ARefusedRequestSaysWhyInWordsAndNamesTheFile)
{
    const struct {
        CScriptedFileTransfer::ERequestResult refusal;
        const char* reason;
    } cases[] = {
        {CScriptedFileTransfer::RESULT_ERROR, "The request could not be sent over the USB connection"},
        {CScriptedFileTransfer::RESULT_BUSY,
         "The instrument is still busy with an earlier request, or is no longer connected"},
        {CScriptedFileTransfer::RESULT_PARTITION_ERROR,
         "The request is for another partition than the one the instrument has open"},
        {CScriptedFileTransfer::RESULT_BLOCK_SIZE_ERROR,
         "The partition's transfer unit is larger than the largest block the instrument takes"},
    };
    // Each refusal gets a fresh fixture, so a failure left by one case cannot affect the next. The
    // trace shows which reason a failed check belongs to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Sorvel::Test::CFileManagerFixture f;
        const int p = f.Find(wxS("Program"));
        f.PutFile({p, 0, 1}, wxS("P1"), 1500);
        ASSERT_EQ(f.Manager().Delete({{p, 0, 1}}), ICommand::RESULT_SUCCESS);
        // The begin is already on its way, so the next request, and the one refused, is the delete
        // sent once the begin is answered.
        f.m_client->RefuseNext(c.refusal);
        ASSERT_TRUE(f.m_client->Complete());
        // The text is put together from the step, the reason and the name of the file, for example
        // "Unable to execute Delete: " followed by the reason and ("P1").
        const wxString text = wxString("Unable to execute Delete: ") + c.reason + " (\"P1\")";
        EXPECT_EQ(f.Manager().GetErrorDetail(), text);
        EXPECT_THAT(f.m_listener.Lines("StateChanged"), Contains("StateChanged -2 5 " + text.ToStdString()));
        const std::string at = std::to_string(p);
        // The refused delete is not in the client's log. The bracket was opened before the refusal
        // and has to be closed again.
        EXPECT_EQ(f.m_client->TakeLog(), (std::vector<std::string>{"Begin " + at, "End " + at}));
    }
}

// The real client reports its success text with a refused begin or end: the failure says
// it failed instead.
TEST_F(Execution, ARefusedBracketIsReportedAsAFailure)
{
    ASSERT_EQ(f.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
    // The status says failed while the reply keeps its default text. The manager has to go by the
    // status and puts "Unknown error" where a reason is missing.
    ASSERT_TRUE(Client().Complete(IFileTransfer::STATUS_FAILED));
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Begin failed: Unknown error");
    EXPECT_THAT(f.m_listener.Lines("StateChanged"), Contains("StateChanged -2 5 Begin failed: Unknown error"));
    EXPECT_THAT(f.m_listener.Lines("StateChanged"), testing::Not(Contains("StateChanged -2 5 Success")));
}

// A download cut by a time-out leaves a broken file on the instrument; the recovery deletes
// it once the re-read has shown it.
TEST_F(Execution, TheRecoveryDeletesTheBrokenFileOfACutDownload)
{
    const CLocalFilePtr file = f.LocalFile(wxS("New.upro"), -1, -1, 5000);
    ASSERT_EQ(f.Manager().Download(SDownloadTarget(At(1, -1)), f.Collection({file}), ICommand::REPLACE_NONE),
              ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    // The reply to the download is lost, so the manager cannot know how much of the file was
    // written. It has to look at the instrument's list first.
    ASSERT_TRUE(Client().ProtocolError());
    ASSERT_TRUE(Client().Complete());
    ASSERT_TRUE(Client().Complete());
    CFileMap files;
    auto broken = std::make_unique<CFile>(At(1, 0));
    broken->SetName(wxS("New"));
    // Status 2 is what marks the file as broken here. It is at 1/0, the place the download was
    // aimed at, so the recovery recognises it as its own remains.
    broken->SetFileStatus(2);
    files.Insert(std::move(broken));
    AnswerStateWithFiles(files);
    ASSERT_TRUE(Client().Complete());
    // The list is read a second time after the delete and comes back empty, which confirms that
    // the broken file is gone.
    AnswerStateWithFiles(CFileMap());
    ASSERT_TRUE(Client().Complete());
    // The whole run in one line: the cut plan up to its download, its bracket closed, a new one
    // opened, the list, the delete, the list again and the end.
    EXPECT_EQ(Sent(), S({"Begin #", "Download #/1/0 New", "End #", "Begin #", "QueryPartitionStateAndFileList #",
                         "Delete #/1/0", "QueryPartitionStateAndFileList #", "End #"}));
    EXPECT_TRUE(f.Manager().IsIdle());
    EXPECT_EQ(NameAt(1, 0), "-");
}

// Whether or not a begin or end whose reply never came happened, the recovery reads the
// partition in a bracket it opens itself.
TEST_F(Execution, ALostBracketReplyCountsAsDone)
{
    // With 0 completions the reply to the begin is lost. With 3, the begin, the delete and the
    // state read are answered and the reply to the end is lost.
    struct SCase {
        int completions;  // replies before the one that is lost
        Strings recovery;
    };
    const SCase cases[] = {
        {0, S({"Begin #", "QueryPartitionStateAndFileList #", "End #"})},
        {3, S({"Begin #", "QueryPartitionStateAndFileList #", "End #"})},
    };
    for (const SCase& c : cases) {
        CFileManagerFixture g;
        ASSERT_EQ(g.Manager().Delete({At(0, 1)}), ICommand::RESULT_SUCCESS);
        for (int i = 0; i < c.completions; ++i) {
            if (g.m_client->Outstanding()->kind == CScriptedFileTransfer::REQ_PARTITION_STATE)
                ASSERT_TRUE(g.m_client->CompletePartitionState(IFileTransfer::STATUS_DONE, g.Live(program).GetInfo()));
            else
                ASSERT_TRUE(g.m_client->Complete());
        }
        // Drops the requests of the plan, as only the recovery is compared.
        g.m_client->TakeLog();
        ASSERT_TRUE(g.m_client->ProtocolError());
        Strings sent;
        // Answers whatever the client has outstanding until nothing more is sent. The file list
        // needs its own kind of reply; the begin and the end take the plain one.
        while (const auto* outstanding = g.m_client->Outstanding()) {
            sent.push_back(outstanding->Describe());
            if (outstanding->kind == CScriptedFileTransfer::REQ_PARTITION_STATE_AND_FILES)
                g.m_client->CompletePartitionStateWithFiles(IFileTransfer::STATUS_DONE, CFileMap(), g.Live(program).GetInfo());
            else
                g.m_client->Complete();
        }
        // The recovery is the same in both cases. It does not start with an end for the lost
        // bracket, but opens one, reads and closes it.
        EXPECT_EQ(sent, c.recovery) << c.completions;
        EXPECT_TRUE(g.Manager().IsIdle());
        EXPECT_EQ(g.Live(program).GetBracket().GetBeginCount(), 0);
    }
}

// A session step that fails leaves the manager and the client ready for the next attempt.
TEST_F(Execution, AFailedSessionStepCanBeTriedAgain)
{
    // The reset itself is answered, and the partition list that follows it is the request that
    // fails.
    ASSERT_EQ(f.Manager().GetSessionSteps().ResetSession(), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Client().Complete());
    EXPECT_EQ(Sent(), (Strings{"Reset", "QueryPartitionList"}));
    ASSERT_TRUE(Client().ProtocolError());
    // A failed session step starts no recovery: the manager is idle at once, and the next log
    // holds the new reset alone.
    EXPECT_TRUE(f.Manager().IsIdle());
    EXPECT_EQ(f.Manager().GetErrorDetail(), "Timeout: No reply from synth");
    ASSERT_EQ(f.Manager().GetSessionSteps().ResetSession(), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(Sent(), Strings{"Reset"});
}
