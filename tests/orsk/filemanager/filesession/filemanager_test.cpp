/*
 * Checks what the file manager answers on its own: each test builds one on a scripted client and
 * reads back its state, texts and result codes. No session is started here, so partitions hold
 * only what a test puts into them with SetInfo. The protocol version handed to the scripted client
 * decides which operations count as supported, and the last test changes it through the manager
 * instead.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scriptedfiletransfer.h"

using Orsk::FileManager::CFileManager;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::CRecordingCallback;
using Sorvel::Test::CScriptedFileTransfer;

namespace {

// A file manager on the scripted client, which speaks the given protocol version.
struct SManager {
    explicit SManager(int32_t version = 10)
        : manager(std::make_unique<CFileManager>(CScriptedFileTransfer::Factory(client, version),
                                                 CFileManager::SSettings(), nullptr))
    {
    }

    // The factory fills this in while the manager is being built. It must stay declared before
    // manager: members are initialised in declaration order, so placed after it the nullptr would
    // overwrite the pointer.
    CScriptedFileTransfer* client = nullptr;
    std::unique_ptr<CFileManager> manager;
};

} // namespace

TEST(FileManager, StartsNotReadyWithEmptyPartitionsAndTheDefaultDetail)
{
    SManager m;
    ASSERT_NE(m.client, nullptr);
    EXPECT_FALSE(m.manager->IsReady());
    EXPECT_FALSE(m.manager->IsIdle());
    EXPECT_EQ(m.manager->GetPartitionCount(), 0);
    // Partition objects exist for 0 to 31 even while the count is 0, so 31 is the last index that
    // gives one.
    ASSERT_NE(m.manager->GetPartition(31), nullptr);
    EXPECT_EQ(m.manager->GetPartition(32), nullptr);
    EXPECT_EQ(m.manager->GetPartition(-1), nullptr);
    EXPECT_EQ(m.manager->GetPartition(0)->GetName(), "Undefined");
    EXPECT_EQ(m.manager->GetErrorDetail(), "No detailed error message available.");
    EXPECT_TRUE(m.client->TakeLog().empty());
}

// The file manager holds exactly one listener; registering it again only marks another
// partition.
TEST(FileManager, HoldsOneListenerForEveryPartition)
{
    SManager m;
    CRecordingCallback listener;
    CRecordingCallback other;

    EXPECT_EQ(m.manager->AddCallback(0, &listener), ICommand::RESULT_SUCCESS);
    EXPECT_EQ(m.manager->AddCallback(3, &listener), ICommand::RESULT_SUCCESS);
    // A second listener is refused even for a partition nobody listens to, and the refusal must
    // leave partition 4 unmarked.
    EXPECT_EQ(m.manager->AddCallback(4, &other), ICommand::RESULT_ARGUMENT_ERROR);

    EXPECT_TRUE(m.manager->GetPartition(0)->HasListener());
    EXPECT_TRUE(m.manager->GetPartition(3)->HasListener());
    EXPECT_FALSE(m.manager->GetPartition(4)->HasListener());
}

TEST(FileManager, SupportsCleanAndFormatFromProtocolVersionFive)
{
    struct SCase {
        int operation;
        bool onVersion4;
        bool onVersion5;
    };
    // Swap and copy are false in both columns, so a rule that simply allowed everything from
    // version 5 on would fail here.
    const SCase cases[] = {
        {Orsk::FileManager::OPERATION_DOWNLOAD, true, true},
        {Orsk::FileManager::OPERATION_UPLOAD, true, true},
        {Orsk::FileManager::OPERATION_UPLOAD_CACHED, true, true},
        {Orsk::FileManager::OPERATION_DELETE, true, true},
        {Orsk::FileManager::OPERATION_CONVERT, true, true},
        {Orsk::FileManager::OPERATION_CLEAN, false, true},
        {Orsk::FileManager::OPERATION_FORMAT, false, true},
        {Orsk::FileManager::OPERATION_SWAP, false, false},
        {Orsk::FileManager::OPERATION_COPY, false, false},
    };
    SManager version4(4);
    SManager version5(5);
    for (const SCase& c : cases) {
        EXPECT_EQ(version4.manager->IsOperationSupported(c.operation), c.onVersion4) << c.operation;
        EXPECT_EQ(version5.manager->IsOperationSupported(c.operation), c.onVersion5) << c.operation;
    }
}

TEST(FileManager, NamesSubFoldersAfterPartitionAndBank)
{
    SManager m;
    SPartitionInfo info;
    info.name = wxS("Program");
    info.bankCount = 3;
    // Banks count from zero: with a bankCount of 3, bank 2 is the last one and 3 is already out of
    // range.
    info.banks[2].size = 10;
    // A slash would split the folder name in two, so it has to come back as an underscore.
    info.banks[2].SetName(wxS("B/x"));
    m.manager->GetPartition(0)->SetInfo(info);
    const wxString separator = wxFileName::GetPathSeparator();

    EXPECT_EQ(m.manager->GetSubFolderName(ICommand::BANK_FOLDER_NAME, 0, 2), "Program" + separator + "B_x");
    info.banks[2].SetLabel(wxS("Bank B/C"));
    m.manager->GetPartition(0)->SetInfo(info);
    EXPECT_EQ(m.manager->GetSubFolderName(ICommand::BANK_FOLDER_LABEL, 0, 2), "Program" + separator + "Bank B_C");
    // A bad bank or partition gives this fixed text, not an empty string.
    EXPECT_EQ(m.manager->GetSubFolderName(ICommand::BANK_FOLDER_NAME, 0, 3), "GetSubFolderNameError");
    EXPECT_EQ(m.manager->GetSubFolderName(ICommand::BANK_FOLDER_NAME, 32, 0), "GetSubFolderNameError");
    EXPECT_EQ(m.manager->GetSubFolderName(ICommand::BANK_FOLDER_NAME, 0, -1), "GetSubFolderNameError");
}

TEST(FileManager, LeavesDownloadsOfCollectionsToTheSession)
{
    SManager m;
    const ICommand::EResult result =
        m.manager->DownloadFiles(Orsk::FileManager::SDownloadTarget(), Orsk::FileManager::CLocalFileCollection(),
                                 ICommand::REPLACE_NONE);
    EXPECT_EQ(result, ICommand::RESULT_NOT_IMPLEMENTED);
    EXPECT_EQ(m.manager->GetResultText(result), "Operation is not supported");
}

TEST(FileManager, PassesTheProtocolVersionToWriteToTheClient)
{
    SManager m(10);
    // The client started at version 10, where clean is supported, so the refusal below shows that
    // the manager goes by the new version.
    m.manager->SetProtocolVersion(4);
    EXPECT_EQ(m.client->GetProtocolVersion(), 4);
    EXPECT_FALSE(m.manager->IsOperationSupported(Orsk::FileManager::OPERATION_CLEAN));
}
