// What the file-layer entries call and how they word a refusal, against a file manager that
// is not connected and so refuses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/protocolmanager/requestqueue/ftentries.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scriptedfiletransfer.h"

using namespace Orsk::ProtocolManager;
using Orsk::FileManager::CFileManager;
using Orsk::FileManager::ICommand;
using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// The tests here never connect the manager, so a command run on it is turned down inside the
// entry's Execute and no reply has to be pumped.
class FTEntries : public testing::Test {
protected:
    // Members are initialised in their order of declaration, so m_client has already had its
    // nullptr when it is handed over here. Declared after m_fileManager, it would get that nullptr
    // later, over whatever had been stored in it by then.
    FTEntries() : m_fileManager(Sorvel::Test::CScriptedFileTransfer::Factory(m_client), CFileManager::SSettings(), nullptr)
    {
    }

    Sorvel::Test::CScriptedFileTransfer* m_client = nullptr;
    CFileManager m_fileManager;
};

// One row of the table below: how to build an entry and what it must say after its refusal.
struct SRefusal {
    const char* name;
    // A maker and not a finished entry, so that the loop can build the entry on the fixture's
    // manager in the turn that checks it.
    std::function<std::unique_ptr<CFTBaseQueueEntry>(CFileManager*)> make;
    const char* message;  // with %s for the result's text
    const char* title;    // empty: no title and no detail
};

TEST_F(FTEntries, ARefusalIsWordedWithTheResultTextAndTheFileManagersDetail)
{
    // The upload and relink makers capture this list by reference. That holds because they are
    // called before the test function returns.
    const ICommand::Locations one{{0, 0, 1}};
    const SRefusal cases[] = {
        {"download",
         [](CFileManager* fm) {
             return std::make_unique<CFTReqDownload>(fm, Orsk::FileManager::SDownloadTarget(SFileLocation(0, 0, 1)),
                                                     Orsk::FileManager::CLocalFileCollection(),
                                                     ICommand::REPLACE_NONE);
         },
         "Unable to download: %s", "Download Failed"},
        {"upload",
         [&](CFileManager* fm) { return std::make_unique<CFTReqUpload>(fm, one, "/no/such/folder", ICommand::BANK_FOLDER_NONE); },
         "Unable to upload: %s", "Upload Failed"},
        {"clean", [](CFileManager* fm) { return std::make_unique<CFTReqErase>(fm, 0); }, "Clean failed: %s",
         "Clean Failed"},
        {"relink",
         [&](CFileManager* fm) {
             return std::make_unique<CFTReqSetDependency>(fm, one.front(), std::vector<ICommand::SDepSpec>());
         },
         "SetDependency failed: %s", "Relink Failed"},
        {"get focus", [](CFileManager* fm) { return std::make_unique<CFTReqGetFocus>(fm, 0); },
         "Unable to get focus: %s", ""},
        {"invalidate partition", [](CFileManager* fm) { return std::make_unique<CFTReqInvalidate>(fm, 0); },
         "InvalidatePartition failed: %s", ""},
    };
    for (const SRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh entry for the row, on the same manager as the rows before it.
        std::unique_ptr<CFTBaseQueueEntry> entry = c.make(&m_fileManager);
        // The check is fatal because the wording means nothing unless the entry was refused. It
        // leaves the whole test, so the rows after a failing one are not tried.
        ASSERT_EQ(entry->Execute(), CQueueEntry::EXECUTE_REFUSED);
        // Without this, a result left at success would still agree with the next line, which
        // builds its text from that same result.
        ASSERT_NE(entry->GetResult(), ICommand::RESULT_SUCCESS);
        // The expected text comes from the entry's own result, so this fixes the wording around %s
        // and not which result the refusal gives. The next test names the result for a download.
        EXPECT_EQ(entry->GetMessage(), wxString::Format(c.message, ICommand::ResultText(entry->GetResult())));
        EXPECT_EQ(entry->GetTitle(), c.title);
        // The manager is shared by the rows, so its detail is compared before the next entry runs.
        // A row with an empty title, such as "get focus", expects an empty detail too.
        EXPECT_EQ(entry->GetDetail(), *c.title ? m_fileManager.GetErrorDetail() : wxString());
        // An accepted entry of these kinds has to be waited for, since its end comes in a later
        // call.
        EXPECT_FALSE(entry->IsSynchronous());
    }
}

TEST_F(FTEntries, ADownloadRefusedForAnIdleInstrumentCarriesTheWhy)
{
    CFTReqDownload entry(&m_fileManager, Orsk::FileManager::SDownloadTarget(SFileLocation(2, 0, 0)),
                         Orsk::FileManager::CLocalFileCollection(), ICommand::REPLACE_SAME_NAME);
    // An entry that has not run must not read as a success.
    EXPECT_EQ(entry.GetResult(), ICommand::RESULT_GENERIC_ERROR) << "until it ran";
    ASSERT_EQ(entry.Execute(), CQueueEntry::EXECUTE_REFUSED);
    EXPECT_EQ(entry.GetResult(), ICommand::RESULT_NOT_READY);
    EXPECT_EQ(entry.GetMessage(), "Unable to download: Instrument is not ready");
    // For this refusal the detail is the same sentence that the message carries after its colon.
    EXPECT_EQ(entry.GetDetail(), "Instrument is not ready");
    // The partition is the first number of the target location (2, 0, 0).
    EXPECT_EQ(entry.GetPartition(), 2);
}

TEST_F(FTEntries, OnlyDownloadsCountAsDownloads)
{
    const Orsk::FileManager::CLocalFileCollection none;
    // None of the entries in this test is executed, so the answer must be right from construction
    // on.
    EXPECT_TRUE(CFTReqDownload(&m_fileManager, {}, none, ICommand::REPLACE_NONE).IsDownload());
    EXPECT_TRUE(CFTReqDownloadBank(&m_fileManager, 1, 2, none).IsDownload());
    EXPECT_FALSE(CFTReqUpload(&m_fileManager, {}, "", ICommand::BANK_FOLDER_NONE).IsDownload());
    EXPECT_FALSE(CFTReqPartStates(&m_fileManager).IsDownload());
    // With locations in two partitions, 3 and 5, the entry answers with that of the first.
    EXPECT_EQ(CFTReqInvalidateFile(&m_fileManager, {{3, 1, 4}, {5, 0, 0}}).GetPartition(), 3);
}

TEST_F(FTEntries, ACommitWithoutASnapshotFailsTheRestore)
{
    // Nothing has taken a snapshot on this manager, which is what makes the commit refuse.
    CFTQueuePost entry(&m_fileManager);
    ASSERT_EQ(entry.Execute(), CQueueEntry::EXECUTE_REFUSED);
    // A fixed sentence, unlike the table's messages, with no result text in it.
    EXPECT_EQ(entry.GetMessage(), "Unable to start processing.");
    EXPECT_EQ(entry.GetTitle(), "Restore Failed");
    EXPECT_EQ(entry.GetDetail(), m_fileManager.GetErrorDetail());
    EXPECT_EQ(entry.GetResult(), ICommand::RESULT_GENERIC_ERROR);
}

TEST_F(FTEntries, AHeldBackStateChangeReachesItsReceiverWhenRun)
{
    Sorvel::Test::CRecordingCallback receiver;
    CFTNotifyState entry(&receiver, 3, Orsk::FileManager::ICallback::STATE_READY,
                         Orsk::FileManager::ICallback::STATE_BUSY, "Ready");
    // No completion follows a notice, so a queue that waited for one would stop here.
    EXPECT_TRUE(entry.IsSynchronous());
    // Building the entry must not deliver the change; that would let it overtake the entries
    // queued before it.
    EXPECT_TRUE(receiver.TakeLog().empty());
    EXPECT_EQ(entry.Execute(), CQueueEntry::EXECUTE_ACCEPTED);
    // The partition comes first, then the two states as numbers in the order they were passed,
    // then the text.
    EXPECT_EQ(receiver.TakeLog(), std::vector<std::string>{"StateChangedEx 3 0 1 Ready"});
}

// The instrument's change notices become re-reads in their order: the files before a whole
// partition first, and at the end every file of the list.
TEST_F(FTEntries, ChangeNoticesAreReadAgainInTheirOrder)
{
    const SFileLocation a(0, 1, 2);
    const SFileLocation b(4, 0, 3);
    // The flag marks a notice for a whole partition, whose bank and location are then -1.
    const std::vector<SInvalidation> notices = {{false, a}, {true, SFileLocation(2, -1, -1)}, {false, b}};
    // File a is pending when the notice for partition 2 arrives, so it goes out first as "files
    // 0/1/2". The partition follows, and the closing entry lists a again together with b: "files
    // 0/1/2 4/0/3".
    std::unique_ptr<CRequestQueue> queue = MakeInvalidationQueue(&m_fileManager, notices);
    std::vector<std::string> entries;
    // PopFront hands over ownership, so an entry is gone at the end of its turn and the loop ends
    // with the queue empty.
    while (!queue->IsEmpty()) {
        const std::unique_ptr<CQueueEntry> entry = queue->PopFront();
        if (const auto* files = dynamic_cast<const CFTReqInvalidateFile*>(entry.get())) {
            std::string line = "files";
            for (const SFileLocation& location : files->GetLocations())
                line += " " + std::to_string(location.partition) + "/" + std::to_string(location.bank) + "/" +
                        std::to_string(location.location);
            entries.push_back(line);
        } else if (const auto* partition = dynamic_cast<const CFTReqInvalidate*>(entry.get())) {
            entries.push_back("partition " + std::to_string(partition->GetPartition()));
        }
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"files 0/1/2", "partition 2", "files 0/1/2 4/0/3"}));
    // Without notices there is still a queue object, but no closing entry with an empty file list.
    EXPECT_TRUE(MakeInvalidationQueue(&m_fileManager, {})->IsEmpty());
}

} // namespace
