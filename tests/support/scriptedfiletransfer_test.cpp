/*
 * Exercises the scripted file-transfer client from both ends: requests go in through its request
 * methods, replies are played back through its completion calls, and a mocked listener receives
 * the resulting callbacks. Each test gets a fresh, connected client with no partition open, so a
 * test that needs a partition first sends Begin and completes it. Playbacks that have to be
 * rejected are wrapped in EXPECT_NONFATAL_FAILURE, which passes only when the wrapped statement
 * records one non-fatal failure containing the given text.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/filetransferlistener.h"
#include "tests/support/memorystreams.h"
#include "tests/support/scriptedfiletransfer.h"

using Sorvel::Test::CScriptedFileTransfer;
using testing::_;
using testing::ElementsAre;
using testing::InSequence;
using testing::NiceMock;
using testing::Return;

namespace {

using SFileLocation = CScriptedFileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::IFileTransfer;

class ScriptedFileTransferTest : public testing::Test {
protected:
    // Declared before the client, which is constructed with a reference to it; members are built
    // in declaration order and destroyed in reverse. NiceMock keeps callbacks without an
    // expectation quiet.
    NiceMock<Sorvel::Test::CFileTransferListener> m_listener;
    CScriptedFileTransfer m_client{m_listener};
};

} // namespace

// The admission rules of the real client: one request at a time, partition-bound requests
// only inside the bracket of their partition.
TEST_F(ScriptedFileTransferTest, AdmitsRequestsByTheRealClientsRules)
{
    EXPECT_EQ(m_client.Delete(SFileLocation(1, 0, 1)), CScriptedFileTransfer::RESULT_PARTITION_ERROR);  // no bracket open
    // Nothing is outstanding here and Begin needs no open partition, so the number 32 alone causes
    // the refusal.
    EXPECT_EQ(m_client.Begin(32), CScriptedFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.End(1), CScriptedFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.Begin(1), CScriptedFileTransfer::RESULT_SENT);
    EXPECT_EQ(m_client.QueryPartitionList(), CScriptedFileTransfer::RESULT_BUSY);  // Begin still waits
    ASSERT_TRUE(m_client.Complete());
    EXPECT_EQ(m_client.GetOpenPartition(), 1);
    EXPECT_EQ(m_client.QueryPartitionState(2), CScriptedFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.Rename(SFileLocation(1, 0, 2), wxS("New")), CScriptedFileTransfer::RESULT_SENT);
    ASSERT_TRUE(m_client.Complete(IFileTransfer::STATUS_FAILED));
    EXPECT_EQ(m_client.End(1), CScriptedFileTransfer::RESULT_BUSY);  // failed until reset
    // Clears the failure but not the bracket: partition 1 is still open, so the End that was just
    // refused as busy is now sent.
    m_client.ResetState();
    EXPECT_EQ(m_client.End(1), CScriptedFileTransfer::RESULT_SENT);
    ASSERT_TRUE(m_client.Complete());
    EXPECT_EQ(m_client.GetOpenPartition(), -1);

    // Refused requests leave no entry, so only three of the nine attempts appear.
    EXPECT_THAT(m_client.TakeLog(), ElementsAre("Begin 1", "Rename 1/0/2 New", "End 1"));
}

TEST_F(ScriptedFileTransferTest, PlaybackThatTheClientCouldNotProduceFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(m_client.Complete(), "no request waits");
    ASSERT_EQ(m_client.Reset(), CScriptedFileTransfer::RESULT_SENT);
    // A rejected playback does not use up the request: Reset is still waiting after both
    // mismatches, which is why the Complete below succeeds.
    EXPECT_NONFATAL_FAILURE(m_client.CompletePartitionList(IFileTransfer::STATUS_DONE, {}), "Reset waits");
    EXPECT_NONFATAL_FAILURE(m_client.DownloadProgress(10), "Reset waits");
    ASSERT_TRUE(m_client.Complete());
    m_client.Disconnect();
    EXPECT_NONFATAL_FAILURE(m_client.InvalidateFile(0, 0, 1), "disconnected");
    // The earlier Reset has been completed, so busy here comes from the disconnected state and not
    // from a waiting request.
    EXPECT_EQ(m_client.Reset(), CScriptedFileTransfer::RESULT_BUSY);
    EXPECT_FALSE(m_client.IsConnected());
}

TEST_F(ScriptedFileTransferTest, StartedCallbacksComeFromInsideTheRequest)
{
    Sorvel::Test::CMemoryInput input(std::vector<uint8_t>(10));
    CScriptedFileTransfer::CFile file(SFileLocation(2, 0, 4));
    file.SetName(wxS("Grand"));
    {
        // Set up before any request, because Download and EraseBlock call the listener before they
        // return. The sequence also fixes the order across the two transfers.
        InSequence order;
        EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, 2, wxString("Success")));
        EXPECT_CALL(m_listener, OnDownloadStarted());
        EXPECT_CALL(m_listener, OnFileCreated(SFileLocation(2, 0, 4), SFileLocation(2, 1, 0)));
        EXPECT_CALL(m_listener, OnDownloadProgress(50.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
        // The completion names 2/1/0, where FileCreated placed the file, and not the requested
        // 2/0/4.
        EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_CANCELLED, SFileLocation(2, 1, 0), _, wxString("Download cancelled")));
        EXPECT_CALL(m_listener, OnEraseStarted());
        // The test never plays an erase progress, so this zero report has to come from the client
        // itself, between the start and the completion.
        EXPECT_CALL(m_listener, OnEraseProgress(0.0, _));
        EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_FAILED, 40u, 30u, _, _));
    }
    m_client.Begin(2);
    m_client.Complete();
    ASSERT_EQ(m_client.Download(file, input), CScriptedFileTransfer::RESULT_SENT);
    m_client.FileCreated(SFileLocation(2, 1, 0));
    // The cancel answer is handed back and remembered, but the download keeps waiting until the
    // cancelled completion is played.
    EXPECT_EQ(m_client.DownloadProgress(50), IFileTransfer::PROGRESS_CANCEL);
    EXPECT_TRUE(m_client.IsCancelRequested());
    m_client.CompleteDownload(IFileTransfer::STATUS_CANCELLED);
    EXPECT_TRUE(m_client.IsIdle());  // a cancel leaves the client usable
    ASSERT_EQ(m_client.EraseBlock(2, 40), CScriptedFileTransfer::RESULT_SENT);
    m_client.CompleteErase(IFileTransfer::STATUS_FAILED, 40, 30);
    EXPECT_TRUE(m_client.IsFailed());
}

TEST_F(ScriptedFileTransferTest, RefusesTheNextRequestWhenTold)
{
    m_client.RefuseNext(CScriptedFileTransfer::RESULT_ERROR);
    EXPECT_EQ(m_client.Reset(), CScriptedFileTransfer::RESULT_ERROR);
    EXPECT_TRUE(m_client.TakeLog().empty());
    // The scripted refusal applies once; the same request now goes through.
    EXPECT_EQ(m_client.Reset(), CScriptedFileTransfer::RESULT_SENT);
}

TEST_F(ScriptedFileTransferTest, UploadFillsTheCallersRecordAndStream)
{
    m_client.Begin(0);
    m_client.Complete();
    CScriptedFileTransfer::CFile target;
    Sorvel::Test::CMemoryOutput output;
    ASSERT_EQ(m_client.Upload(SFileLocation(0, 1, 2), target, output), CScriptedFileTransfer::RESULT_SENT);
    // The upload is already outstanding, yet progress is rejected until the file has been
    // described.
    EXPECT_NONFATAL_FAILURE(m_client.UploadProgress(10), "before UploadStarted");
    // Location 0/9/9 differs from the requested 0/1/2 on purpose, so the checks below show that
    // the name is copied while the requested location stays.
    CScriptedFileTransfer::CFile info(SFileLocation(0, 9, 9));
    info.SetName(wxS("Organ"));
    EXPECT_CALL(m_listener, OnUploadStarted());
    EXPECT_CALL(m_listener, OnUploadCompleted(IFileTransfer::STATUS_DONE, SFileLocation(0, 1, 2), _, wxString("Success")));
    m_client.UploadStarted(info);
    m_client.CompleteUpload(IFileTransfer::STATUS_DONE, {1, 2, 3});
    EXPECT_EQ(target.GetName(), "Organ");
    EXPECT_EQ(target.GetFileLocation(), SFileLocation(0, 1, 2));
    EXPECT_EQ(output.m_bytes.size(), 3u);
}
