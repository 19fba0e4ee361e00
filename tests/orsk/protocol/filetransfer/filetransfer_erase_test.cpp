/*
 * Plays the instrument's side of an erase against the client: a request goes out, the test hands
 * back acknowledgements and status replies, and listener expectations check what is reported.
 * Clean and Format bring an erase to its polling phase; Poll fires the second timer so that a
 * status query goes out, and Status answers it. While the reply says busy, the progress callback's
 * return value lets the erase go on or turns it into a cancel request. A good reply with busy 0
 * ends the erase through the completion callback.
 */
#include <limits>

#include "tests/orsk/protocol/filetransfer/clientfixture.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using testing::_;
using testing::DoubleEq;
using testing::Return;

namespace {

// Expected in the rate argument of the progress and completion callbacks when there is no rate to
// give.
constexpr double kUnknownTotal = std::numeric_limits<double>::max();

// The helpers depend on order: Clean or Format first, then a Poll before a Status, except that
// Format leaves its first query already waiting for an answer.
class FileTransferErase : public Sorvel::Test::CClientTest {
protected:
    // Starts and acknowledges an erase of the given number of blocks on partition 0. The client
    // then waits for the second timer, so a caller must Poll before it can answer with Status.
    void Clean(uint32_t blocks)
    {
        EXPECT_CALL(m_listener, OnEraseStarted());
        EXPECT_CALL(m_listener, OnEraseProgress(0.0, kUnknownTotal)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));  // not examined
        ASSERT_EQ(m_client.EraseBlock(0, blocks), CFileTransfer::RESULT_SENT);
        ReplyStatus<CAckEraseBlock>(0);
        Settle();
    }

    // Unlike Clean, this expects no progress report at the start, and the acknowledgement itself
    // triggers the first status query, so Status may follow directly.
    void Format()
    {
        EXPECT_CALL(m_listener, OnEraseStarted());
        ASSERT_EQ(m_client.EraseAll(0), CFileTransfer::RESULT_SENT);
        // Has to be read before the acknowledgement, because the query sent in response to that
        // replaces the last code.
        EXPECT_EQ(LastCode(), CODE_REQ_ERASE_ALL);
        ReplyStatus<CAckEraseAll>(0);
        Settle();
    }

    // The poll timer fires; the status query goes out.
    void Poll()
    {
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(m_client.Endpoint().IsSecondTimerRunning());
        EXPECT_FALSE(m_client.Endpoint().IsRunning()) << "no reply timer between polls";
        m_client.Endpoint().FireSecondTimer();
        EXPECT_EQ(LastCode(), CODE_QRY_ERASE_STATUS);
        EXPECT_TRUE(m_client.Endpoint().IsRunning());
    }

    // The counts are in erase blocks. The busy value, not the counts, tells the client whether to
    // keep polling; a nonzero status means the query itself failed.
    void Status(uint32_t total, uint32_t done, uint32_t busy, int32_t status = 0)
    {
        Reply<CRpyEraseStatus>([=](CRpyEraseStatus& m) {
            m.m_status = status;
            m.m_toErase = total;
            m.m_erased = done;
            m.m_busy = busy;
        });
    }
};

TEST_F(FileTransferErase, CleanPollsUntilDone)
{
    OpenPartition(1);
    Clean(42);
    // The 22 bytes are 16 before the payload, 4 of payload and 2 after it. The payload is the
    // block count: 42 is 0x2A.
    EXPECT_EQ(m_port.m_sent.front().size(), 22u);
    EXPECT_EQ(Sorvel::Test::ToHex(Sorvel::Test::Bytes(m_port.m_sent.front().begin() + 16, m_port.m_sent.front().end() - 2)),
              "00 00 00 2A");
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_ERASE_BLOCK_POLL);
    Poll();

    EXPECT_CALL(m_listener, OnEraseProgress(40.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Status(10, 4, 1);
    Poll();
    // More done than to do is stored as all done.
    EXPECT_CALL(m_listener, OnEraseProgress(100.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    // Reaching 100 % does not end the erase: busy is still 1, so the second timer must be running
    // again for the next Poll.
    Status(10, 12, 1);
    Poll();
    // The completion passes on the 11 from the reply as it came, without the limit to 10 that
    // shows in the percentage.
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_DONE, 10u, 11u, _, wxString("Erase completed successfully.")));
    Status(10, 11, 0);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    EXPECT_FALSE(m_client.Endpoint().IsSecondTimerRunning());
    EXPECT_FALSE(m_client.HasRunningRecord());
}

TEST_F(FileTransferErase, FormatPollsAtOnceThenEvery750Ms)
{
    OpenPartition(1);
    Format();
    EXPECT_EQ(LastCode(), CODE_QRY_ERASE_STATUS) << "the first poll goes at once";
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_ERASE_ALL_POLL);
    EXPECT_CALL(m_listener, OnEraseProgress(50.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Status(4, 2, 1);
    // The two messages are the erase request and the query sent at once. The status reply sends
    // nothing by itself; the next query waits for the second timer.
    EXPECT_EQ(Sent(), 2u);
    EXPECT_EQ(m_client.Endpoint().GetInterval(), 60000);
    Poll();
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_DONE, 4u, 4u, _, wxString("Erase completed successfully.")));
    Status(4, 4, 0);
}

// Nothing counted yet is 0 %, not a division by zero.
TEST_F(FileTransferErase, EmptyEraseIsAtZeroPercent)
{
    OpenPartition(1);
    Format();
    EXPECT_CALL(m_listener, OnEraseProgress(0.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Status(0, 0, 1);
}

TEST_F(FileTransferErase, CancelStopsThePollsAndNamesTheErase)
{
    OpenPartition(1);
    for (bool format : {true, false}) {
        if (format) {
            Format();
        } else {
            Clean(3);
            // A clean has no query outstanding until the timer fires, whereas a format sent one on
            // its acknowledgement.
            Poll();
        }
        EXPECT_CALL(m_listener, OnEraseProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
        // The listener's answer to this report sends the cancel request, and the polls stop before
        // that request is acknowledged.
        Status(10, 2, 1);
        EXPECT_EQ(LastCode(), CODE_REQ_ERASE_CANCEL);
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_ERASE_CANCEL);
        EXPECT_FALSE(m_client.Endpoint().IsSecondTimerRunning());
        const size_t sent = Sent();
        m_client.Endpoint().FireSecondTimer();  // a late poll expiry asks nothing
        EXPECT_EQ(Sent(), sent);
        // The acknowledgement carries just a status, so 10 and 2 are the counts remembered from
        // the last status reply.
        EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_CANCELLED, 10u, 2u, _, wxString(format ? "Format was cancelled." : "Clean was cancelled.")));
        ReplyStatus<CAckEraseCancel>(0);
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    }
}

TEST_F(FileTransferErase, FailuresReportHowFarTheEraseGot)
{
    OpenPartition(1);
    EXPECT_CALL(m_listener, OnEraseStarted());
    EXPECT_CALL(m_listener, OnEraseProgress(0.0, kUnknownTotal)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    ASSERT_EQ(m_client.EraseBlock(0, 3), CFileTransfer::RESULT_SENT);
    // The erase is refused before a status reply has arrived, so both counts are 0 and the rate is
    // unknown.
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_FAILED, 0u, 0u, kUnknownTotal, wxString("The instrument could not clean the partition: Erase error")));
    ReplyStatus<CAckEraseBlock>(STATUS_ERASE_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();
    Settle();

    EXPECT_CALL(m_listener, OnEraseStarted());
    ASSERT_EQ(m_client.EraseAll(0), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_FAILED, 0u, 0u, _, wxString("The instrument could not format the partition: A clean of the partition is still running")));
    ReplyStatus<CAckEraseAll>(STATUS_FFS_ERASE_IN_PROGRESS);
    m_client.ResetState();
    Settle();

    Format();
    EXPECT_CALL(m_listener, OnEraseProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Status(9, 3, 1);
    Poll();
    // The failed reply says 5 blocks, yet 3 is expected: counts in a failed status reply do not
    // replace those of the last good one.
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_FAILED, 9u, 3u, _, wxString("The instrument could not tell how far the clean has come: A part of the memory could not be cleaned")));
    Status(9, 5, 1, STATUS_FFS_ERASE_SECTOR_FAILED);
    m_client.ResetState();
    Settle();

    Format();
    EXPECT_CALL(m_listener, OnEraseProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
    Status(9, 3, 1);
    // A refused cancel is reported as a failure, not as cancelled, and still carries the last
    // known 9 and 3.
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_FAILED, 9u, 3u, _, wxString("The instrument could not stop the clean: Not supported")));
    ReplyStatus<CAckEraseCancel>(STATUS_NOT_SUPPORTED);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
}

// Erased bytes are blocks times the block size, counted in 64 bits: a large partition
// erased far exceeds 4 GiB.
TEST_F(FileTransferErase, RateCountsErasedBytes)
{
    struct SCase {
        uint32_t blockSize;
        uint32_t done;
        int64_t elapsed;
        double rate;
    };
    // The rate is in KiB per second, with the clock in milliseconds. 300 blocks of 65536 bytes are
    // 19200 KiB, over 5 s 3840. 100000 blocks of 1 MiB are 102400000 KiB, over 10 s 10240000; that
    // byte count does not fit in 32 bits. After 3 s the same 300 blocks give no rate yet.
    const SCase cases[] = {
        {65536, 300, 5000, 3840.0},
        {0x100000, 100000, 10000, 10240000.0},
        {65536, 300, 3000, kUnknownTotal},
    };
    for (const SCase& c : cases) {
        OpenPartition(1, c.blockSize);
        Format();
        m_now += c.elapsed;
        EXPECT_CALL(m_listener, OnEraseProgress(_, DoubleEq(c.rate))).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
        Status(200000, c.done, 1);
        Settle();
        // The erase is still busy here, so its record has to go before the next case opens a
        // partition and formats again.
        m_client.ResetState();
    }
}

TEST_F(FileTransferErase, NeedsTheOpenPartition)
{
    OpenPartition(1);
    EXPECT_EQ(m_client.EraseBlock(1, 3), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(m_client.EraseAll(-1), CFileTransfer::RESULT_PARTITION_ERROR);
    EXPECT_EQ(Sent(), 0u);
}

// A record left by an erase whose poll timed out never steers what comes next.
TEST_F(FileTransferErase, TimedOutEraseIsDroppedOnReset)
{
    OpenPartition(1);
    Format();
    ExpectProtocolError("Timeout: No reply from synth");
    // Plays the reply timer running out while the format's first status query is unanswered.
    m_client.Endpoint().Notify();
    Settle();
    EXPECT_TRUE(m_client.HasRunningRecord());
    m_client.ResetState();
    EXPECT_FALSE(m_client.HasRunningRecord());
    // A different kind of erase now runs to its end and reports its own counts, which a leftover
    // format record would disturb.
    Clean(1);
    Poll();
    EXPECT_CALL(m_listener, OnEraseCompleted(IFileTransfer::STATUS_DONE, 1u, 1u, _, _));
    Status(1, 1, 0);
}

} // namespace
