/*
 * Drives the client's download of a file to the instrument against a fake port, a mocked listener
 * and an input stream held in memory. A download runs as create, write blocks, close, and, after a
 * cancel or a failed write, delete. The tests play the instrument by answering those requests and
 * play the port by reporting a frame as sent, which is what releases the next block. The frames
 * the port recorded, the client's state and the listener's calls are then checked. Because a test
 * shares one client across its passes, a pass has to end idle or call ResetState before the next
 * download starts.
 */
#include <limits>

#include <wx/datetime.h>

#include "orsk/protocol/filetransfer/file.h"
#include "tests/orsk/protocol/filetransfer/clientfixture.h"
#include "tests/support/memorystreams.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::Bytes;
using Sorvel::Test::CMemoryInput;
using Sorvel::Test::PatternBytes;
using Sorvel::Test::ToHex;
using testing::_;
using testing::DoubleNear;
using testing::Return;

namespace {

// The rate the listener receives while no rate can be given yet. It is the largest double, so it
// compares exactly and cannot be mistaken for a measured value.
constexpr double kUnknown = std::numeric_limits<double>::max();

// Adds to the client fixture the steps that download tests share: Start takes a transfer to its
// first block, WriteAll or repeated Complete calls move the blocks, and FinishNormally answers the
// write and the close. Start, LastBlock and FinishNormally default to or expect bank 1, location
// 2, so a test with another location checks its frames itself.
class FileTransferDownload : public Sorvel::Test::CClientTest {
protected:
    // A file for bank 1, location 2 of the open partition.
    CFile File(size_t size, const wxString& name = "Grand")
    {
        CFile file({0, 1, 2});
        file.SetName(name);
        file.SetSize(static_cast<int32_t>(size));
        file.SetType(Orsk::FileStream::STypeCode("upno"));
        // The odd 500 ms are there to be lost: the create request carries whole seconds, so this
        // time goes out as 1000000000, or 3B 9A CA 00.
        file.SetTime(wxDateTime(wxLongLong(1000000000500LL)));
        file.SetCategory(5);
        return file;
    }

    // Starts a download of size bytes and acknowledges the create; the listener is asked
    // once, at 0 %, before the first block goes, and answers cancelAtStart.
    void Start(CMemoryInput& input, int32_t bank = 1, int32_t location = 2,
               IFileTransfer::EProgressAnswer cancelAtStart = IFileTransfer::PROGRESS_CONTINUE)
    {
        EXPECT_CALL(m_listener, OnDownloadStarted());
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // and may report further failures that follow from this one.
        ASSERT_EQ(m_client.Download(File(input.m_bytes.size()), input), CFileTransfer::RESULT_SENT);
        // This must be set before the acknowledgement, because the client asks the listener while
        // it handles the reply. On PROGRESS_CONTINUE the first block, or the close of an empty
        // file, has already gone out when Reply returns.
        EXPECT_CALL(m_listener, OnDownloadProgress(0.0, _)).WillOnce(Return(cancelAtStart));
        Reply<CAckFileCreate>([=](CAckFileCreate& m) { m.m_status = 0; m.m_bank = bank; m.m_location = location; });
    }

    // The port finished sending the last frame.
    void Complete() { m_client.Endpoint().OnSendComplete(static_cast<uint32_t>(m_port.m_lastSequence)); }

    // The data of the write block sent last, checked against its header fields.
    Bytes LastBlock(uint32_t offset, uint32_t length)
    {
        // EXPECT is used here rather than ASSERT because a fatal assertion can only stand in a
        // function that returns void.
        const Bytes& frame = m_port.m_sent.back();
        EXPECT_EQ(LastCode(), CODE_REQ_FILE_WRITE);
        // The payload starts at byte 16 with four big-endian 32-bit fields: bank, location, offset
        // and length. The data follows from byte 32 and stops before the two bytes that end the
        // frame. Bank 1 and location 2 are fixed here, so this helper does not fit a relocated
        // file.
        EXPECT_EQ(ToHex(Bytes(frame.begin() + 16, frame.begin() + 32)),
                  "00 00 00 01 00 00 00 02 " + U32Hex(offset) + " " + U32Hex(length));
        return Bytes(frame.begin() + 32, frame.end() - 2);
    }

    // Puts the high byte first, as the frames do: 3584 is 0x0E00 and gives "00 00 0E 00".
    static std::string U32Hex(uint32_t value)
    {
        return ToHex({static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }

    // Writes every block, answering each progress callback with 0; the bytes that arrived.
    Bytes WriteAll()
    {
        // Collects the data from the recorded frames rather than from the input, so comparing the
        // result with the source shows that no block was lost, repeated or out of order. The first
        // block must already be out, which Start sees to.
        Bytes written;
        EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillRepeatedly(Return(IFileTransfer::PROGRESS_CONTINUE));
        while (m_client.GetState() == CFileTransfer::STATE_DOWNLOAD_WRITE && LastCode() == CODE_REQ_FILE_WRITE) {
            // The data has to be copied before Complete, since that call can put a new frame at
            // the back.
            const Bytes& frame = m_port.m_sent.back();
            written.insert(written.end(), frame.begin() + 32, frame.end() - 2);
            const size_t before = Sent();
            Complete();
            // After the last block the state is still STATE_DOWNLOAD_WRITE and the last frame is
            // still a write, so the loop condition alone would never end. A completion that sends
            // nothing marks the end of the data.
            if (Sent() == before)
                break;
        }
        return written;
    }

    // Takes a download whose blocks have all been sent through the write acknowledgement, the
    // close and the report to the listener. It may be called only after the last block's
    // completion, because a write acknowledged sooner counts as a failure.
    void FinishNormally()
    {
        ReplyStatus<CAckFileWrite>(0);
        EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE);
        EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_DONE, SFileLocation(0, 1, 2), _, wxString("Success")));
        ReplyStatus<CAckFileClose>(0);
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
        EXPECT_FALSE(m_client.HasRunningRecord());
    }
};

// With messages of 4096 bytes a block can hold 4054 bytes. A unit of 512 fits seven times, giving
// 7 * 512 = 3584, while a unit of 4054 fits exactly once and 4055 not at all.
TEST_F(FileTransferDownload, BlockSizeIsAMultipleOfTheTransferUnit)
{
    struct SCase {
        uint32_t unit;
        int result;
        size_t firstBlock;
    };
    // A unit of 0 means no rounding; one larger than a block leaves no block at all.
    const SCase cases[] = {{512, CFileTransfer::RESULT_SENT, 3584}, {1, CFileTransfer::RESULT_SENT, 4054},
                           {0, CFileTransfer::RESULT_SENT, 4054}, {4054, CFileTransfer::RESULT_SENT, 4054},
                           {4055, CFileTransfer::RESULT_BLOCK_SIZE_ERROR, 0}};
    for (const SCase& c : cases) {
        m_port.m_maxMessageSize = 4096;
        OpenPartition(c.unit);
        CMemoryInput input(PatternBytes(10000));
        if (c.result != CFileTransfer::RESULT_SENT) {
            // The refusal comes from Download itself, before a create is sent, so there is no
            // record to clear and the client stays idle.
            EXPECT_EQ(m_client.Download(File(10000), input), c.result) << c.unit;
            EXPECT_EQ(Sent(), 0u);
            EXPECT_FALSE(m_client.HasRunningRecord());
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
            continue;
        }
        Start(input);
        EXPECT_EQ(LastBlock(0, static_cast<uint32_t>(c.firstBlock)).size(), c.firstBlock) << c.unit;
        // The download is left after its first block, so it has to be dropped before the next unit
        // can be tried.
        m_client.ResetState();
        Settle();
    }
}

// Follows 10000 bytes through blocks of 3584, 3584 and 2832. The progress is the share of bytes
// whose sending is complete: 3584 of 10000 is 35.84 %, 7168 is 71.68 %.
TEST_F(FileTransferDownload, SendsBlocksPacedBySendCompletion)
{
    m_port.m_maxMessageSize = 4096;
    OpenPartition(512);
    const Bytes data = PatternBytes(10000);
    CMemoryInput input(data);
    EXPECT_CALL(m_listener, OnDownloadStarted());
    ASSERT_EQ(m_client.Download(File(10000), input), CFileTransfer::RESULT_SENT);
    // The create payload in order: bank 1, location 2, size 0x2710 = 10000, the type "upno", the
    // time in seconds, category 5, the name's length 5 and the letters of "Grand".
    EXPECT_EQ(LastPayload(),
              "00 00 00 01 00 00 00 02 00 00 27 10 75 70 6E 6F 3B 9A CA 00 00 00 00 05 00 00 00 05 47 72 61 6E 64");
    EXPECT_CALL(m_listener, OnDownloadProgress(0.0, kUnknown)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Reply<CAckFileCreate>([](CAckFileCreate& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; });
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DOWNLOAD_WRITE);
    EXPECT_FALSE(m_client.Endpoint().IsRunning()) << "no reply timer while blocks go out";

    EXPECT_EQ(LastBlock(0, 3584), Bytes(data.begin(), data.begin() + 3584));
    m_client.Endpoint().OnSendComplete(99);  // not the last write: ignored
    EXPECT_EQ(Sent(), 2u);
    EXPECT_CALL(m_listener, OnDownloadProgress(DoubleNear(35.84, 1e-9), kUnknown)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Complete();
    EXPECT_EQ(LastBlock(3584, 3584), Bytes(data.begin() + 3584, data.begin() + 7168));
    EXPECT_CALL(m_listener, OnDownloadProgress(DoubleNear(71.68, 1e-9), kUnknown)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Complete();
    EXPECT_EQ(LastBlock(7168, 2832), Bytes(data.begin() + 7168, data.end()));
    EXPECT_CALL(m_listener, OnDownloadProgress(100.0, kUnknown)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Complete();
    Complete();  // a repeated completion changes nothing
    // The four frames are the create and three writes. The close has to wait for the instrument's
    // answer to the write, although the last block has left the port.
    EXPECT_EQ(Sent(), 4u) << "nothing more until the instrument acknowledges";
    EXPECT_TRUE(m_client.Endpoint().IsRunning()) << "a lost acknowledgement must not hang the download";
    EXPECT_EQ(m_client.Endpoint().GetInterval(), 60000);
    FinishNormally();
}

// The cable pulled while blocks go out: the download hears it once, gets no completion, and
// nothing more is sent until the instrument connects again. A request whose own frame finds
// the device gone is refused as such, and nobody else is told.
TEST_F(FileTransferDownload, AnInstrumentThatGoesEndsTheDownloadOnceAndTakesNoMoreRequests)
{
    OpenPartition(1);
    CMemoryInput input(PatternBytes(100));
    Start(input);
    ASSERT_EQ(LastCode(), CODE_REQ_FILE_WRITE);
    // Expected exactly once, so the second of the two errors below fails the test if it reaches
    // the listener again.
    EXPECT_CALL(m_listener, OnDeviceGone());
    m_port.NotifyError({Tavik::Port::PORT_DEVICE_GONE, 0});
    m_port.NotifyError({Tavik::Port::PORT_DEVICE_GONE, 0});
    // A completion that arrives after the loss must not move the download on. A progress call of
    // 100 % would match no expectation, since Start allowed only the one at 0 %.
    Complete();
    Settle();
    EXPECT_FALSE(m_client.IsConnected());
    EXPECT_FALSE(m_client.HasRunningRecord());
    const size_t sent = Sent();
    m_client.ResetState();
    // ResetState clears the transfer but does not restore the connection, so a request is still
    // turned away with RESULT_BUSY and no frame is sent.
    EXPECT_EQ(m_client.Delete({0, 1, 2}), CFileTransfer::RESULT_BUSY);
    EXPECT_EQ(Sent(), sent);

    Connect();
    m_port.m_refuseNext = 1;
    m_port.m_refuseAsGone = true;
    // The one OnDeviceGone allowed above is used up, so a second call would fail the test. The
    // caller learns of the loss from the return value alone.
    EXPECT_EQ(m_client.Reset(), CFileTransfer::RESULT_DEVICE_GONE);
    EXPECT_FALSE(m_client.IsConnected());
}

// A block whose own send finds the instrument gone, the first one after the create or a
// later one, ends the download as the loss alone: no completion, no close sent to a device
// that is not there.
TEST_F(FileTransferDownload, ABlockThatFindsTheInstrumentGoneEndsTheDownloadOnlyAsTheLoss)
{
    m_port.m_maxMessageSize = 4096;
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first block" : "later block");
        // Each pass ends with the client disconnected, so the next one has to connect and open the
        // partition again.
        Connect();
        OpenPartition(1);
        CMemoryInput input(PatternBytes(10000));
        if (first) {
            // Start cannot be used for the first block, because it answers the create and would
            // send that block before the port has been told to refuse it.
            EXPECT_CALL(m_listener, OnDownloadStarted());
            ASSERT_EQ(m_client.Download(File(input.m_bytes.size()), input), CFileTransfer::RESULT_SENT);
            EXPECT_CALL(m_listener, OnDownloadProgress(0.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
        } else {
            Start(input);
            EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
        }
        // Set only now, after the create or the first block has gone, so that the refusal meets
        // the block under test and not an earlier frame.
        m_port.m_refuseNext = 1;
        m_port.m_refuseAsGone = true;
        EXPECT_CALL(m_listener, OnDeviceGone());
        const size_t sent = Sent();
        if (first)
            Reply<CAckFileCreate>([](CAckFileCreate& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; });
        else
            Complete();
        Settle();
        // The refused block is not counted as sent, so an unchanged count also shows that no close
        // followed it.
        EXPECT_EQ(Sent(), sent);
        EXPECT_FALSE(m_client.IsConnected());
        EXPECT_FALSE(m_client.HasRunningRecord());
        m_port.m_refuseAsGone = false;
    }
}

// With no data there is no write to acknowledge: the create's answer leads straight to the close,
// after the listener was still asked once at 0 %.
TEST_F(FileTransferDownload, EmptyFileIsCreatedAndClosed)
{
    OpenPartition(1);
    CMemoryInput input({});
    Start(input);
    EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE);
    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02");
    EXPECT_EQ(Sent(), 2u);
    EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_DONE, SFileLocation(0, 1, 2), kUnknown, wxString("Success")));
    ReplyStatus<CAckFileClose>(0);
}

TEST_F(FileTransferDownload, EdgeSizesArriveWhole)
{
    OpenPartition(1);
    // Asked of the client after the partition is open, because the block size depends on the
    // partition's unit as well as on the message size. The sizes below sit around this limit;
    // block + 1, for example, leaves a last block of one byte.
    const size_t block = m_client.GetMaxBlockSize();
    for (size_t size : {size_t{1}, block - 1, block, block + 1, 3 * block}) {
        const Bytes data = PatternBytes(size);
        CMemoryInput input(data);
        Start(input);
        EXPECT_EQ(WriteAll(), data) << size;
        FinishNormally();
    }
}

// The instrument may answer the create with another place than the one asked for. From then on the
// writes, the close and the final report must use the place it named, here bank 3, location 7, or
// they would address the wrong file.
TEST_F(FileTransferDownload, RelocatedFileIsFollowed)
{
    OpenPartition(1);
    CMemoryInput input(PatternBytes(10));
    EXPECT_CALL(m_listener, OnDownloadStarted());
    ASSERT_EQ(m_client.Download(File(10), input), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnFileCreated(SFileLocation(0, 1, 2), SFileLocation(0, 3, 7)));
    EXPECT_CALL(m_listener, OnDownloadProgress(0.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Reply<CAckFileCreate>([](CAckFileCreate& m) { m.m_status = 0; m.m_bank = 3; m.m_location = 7; });
    // Eight bytes in hex with spaces between them take 8 * 3 - 1 = 23 characters, which covers
    // bank and location.
    EXPECT_EQ(LastPayload().substr(0, 23), "00 00 00 03 00 00 00 07");
    EXPECT_CALL(m_listener, OnDownloadProgress(100.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Complete();
    ReplyStatus<CAckFileWrite>(0);
    EXPECT_EQ(LastPayload(), "00 00 00 03 00 00 00 07");
    EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_DONE, SFileLocation(0, 3, 7), _, wxString("Success")));
    ReplyStatus<CAckFileClose>(0);
}

// Runs the four pairings of close and delete answers. A close that reports an incomplete file and
// a delete that finds nothing both still count as a clean cancel, since the partial file is gone
// either way.
TEST_F(FileTransferDownload, CancelClosesAndDeletesThePartialFile)
{
    m_port.m_maxMessageSize = 4096;
    OpenPartition(1);
    for (int32_t closeStatus : {0, static_cast<int32_t>(STATUS_FILE_INCOMPLETE)}) {
        for (int32_t deleteStatus : {0, static_cast<int32_t>(STATUS_NOT_FOUND)}) {
            CMemoryInput input(PatternBytes(10000));
            Start(input);
            EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
            Complete();
            EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE);
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DOWNLOAD_CANCEL_CLOSE);
            EXPECT_TRUE(m_client.Endpoint().IsRunning());
            ReplyStatus<CAckFileWrite>(STATUS_FILE_WRITE_ERROR);  // late: ignored
            // The late write answer must not pass for the answer to the close. The timer still
            // running shows that the client goes on waiting for the close.
            EXPECT_TRUE(m_client.Endpoint().IsRunning());
            ReplyStatus<CAckFileClose>(closeStatus);
            EXPECT_EQ(LastCode(), CODE_REQ_FILE_DELETE);
            EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02");
            EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_CANCELLED, SFileLocation(0, 1, 2), _, wxString("Download cancelled")));
            ReplyStatus<CAckFileDelete>(deleteStatus);
            Settle();
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
        }
    }

    // A cancel given while the file was being created: not one block goes, the empty file
    // is closed and deleted.
    CMemoryInput input(PatternBytes(10000));
    // The frames are counted as a difference, because the loop above has already sent some.
    const size_t before = Sent();
    Start(input, 1, 2, IFileTransfer::PROGRESS_CANCEL);
    EXPECT_EQ(Sent(), before + 2) << "the create and the close";
    EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE);
    ReplyStatus<CAckFileClose>(0);
    EXPECT_EQ(LastCode(), CODE_REQ_FILE_DELETE);
    EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_CANCELLED, SFileLocation(0, 1, 2), _, wxString("Download cancelled")));
    ReplyStatus<CAckFileDelete>(0);
    Settle();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// However the writing fails, the partial file is closed and deleted before the failure
// is reported, and the failure is the writing's, whatever the delete answers.
TEST_F(FileTransferDownload, WriteFailureClosesDeletesAndReports)
{
    m_port.m_maxMessageSize = 4096;
    OpenPartition(1);
    struct SCase {
        const char* name;
        std::function<void(CMemoryInput&)> fail;
        const char* text;
    };
    // Each entry makes the write fail once Start has sent the first block of 4054 bytes. The
    // stream is a parameter because every pass creates its own.
    const SCase cases[] = {
        {"instrument refuses", [this](CMemoryInput&) { ReplyStatus<CAckFileWrite>(STATUS_FILE_WRITE_ERROR); },
         "The instrument could not write the file: File write error"},
        {"stream runs dry",
         [this](CMemoryInput& input) {
             // The limit lies behind the first block, which ends at 4054, and before the end of
             // the second at 8108, so the second read comes up short.
             input.m_limit = 5000;
             EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
             Complete();
         },
         "Read from stream failed"},
        {"acknowledged too early", [this](CMemoryInput&) { ReplyStatus<CAckFileWrite>(0); },
         "The instrument confirmed the file after 4054 of 10000 bytes"},
        {"port refuses a block",
         [this](CMemoryInput&) {
             // Just one frame is refused, the second block, so the close that cleans up still gets
             // through. The refusal is not marked as a lost device, which would end the download
             // without a close.
             m_port.m_refuseNext = 1;
             EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
             Complete();
         },
         "Unable to send to synth"},
    };
    for (const SCase& c : cases) {
        for (int32_t deleteStatus : {0, static_cast<int32_t>(STATUS_FILE_DELETE_ERROR)}) {
            CMemoryInput input(PatternBytes(10000));
            Start(input);
            c.fail(input);
            EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE) << c.name;
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DOWNLOAD_FAILED_CLOSE);
            ReplyStatus<CAckFileClose>(STATUS_FILE_INCOMPLETE);
            EXPECT_EQ(LastCode(), CODE_REQ_FILE_DELETE);
            EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_FAILED, SFileLocation(0, 1, 2), _, wxString(c.text)));
            ReplyStatus<CAckFileDelete>(deleteStatus);
            Settle();
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED) << c.name;
            // A failed download stays in STATE_FAILED, unlike a cancelled one, which returns to
            // idle by itself.
            m_client.ResetState();
        }
    }
}

// Checks the text for a refusal at the create, the close and the delete. A refused close ends the
// download at once, without a delete, and an earlier write failure keeps its own text even if the
// close fails too.
TEST_F(FileTransferDownload, FailureTextsOfEachStep)
{
    OpenPartition(1);
    CMemoryInput input(PatternBytes(10));

    EXPECT_CALL(m_listener, OnDownloadStarted());
    ASSERT_EQ(m_client.Download(File(10), input), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_FAILED, SFileLocation(0, 1, 2), kUnknown,
                                                wxString("The instrument could not create the file: File exists")));
    Reply<CAckFileCreate>([](CAckFileCreate& m) { m.m_status = STATUS_FILE_EXISTS; });
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    EXPECT_EQ(Sent(), 1u) << "nothing to close";
    m_client.ResetState();
    Settle();

    struct SCase {
        IFileTransfer::EProgressAnswer answer; // to the progress callback
        int32_t writeStatus; // of the acknowledgement, when the write goes on
        int32_t closeStatus;
        const char* text;
    };
    const SCase cases[] = {
        {IFileTransfer::PROGRESS_CONTINUE, 0, STATUS_FILE_CLOSE_ERROR, "The instrument could not close the file: File close error"},
        {IFileTransfer::PROGRESS_CANCEL, 0, STATUS_FILE_CLOSE_ERROR, "The instrument could not close the cancelled file: File close error"},
        {IFileTransfer::PROGRESS_CONTINUE, STATUS_FFS_NOT_ENOUGH_SPACE, STATUS_FILE_CLOSE_ERROR, "The instrument could not write the file: Not enough space"},
    };
    for (const SCase& c : cases) {
        CMemoryInput again(PatternBytes(10));
        Start(again);
        EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(c.answer));
        Complete();
        // After a cancel the close is already out and no write answer is awaited, so writeStatus
        // plays no part in that case.
        if (c.answer == IFileTransfer::PROGRESS_CONTINUE)
            ReplyStatus<CAckFileWrite>(c.writeStatus);
        EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_FAILED, _, _, wxString(c.text)));
        ReplyStatus<CAckFileClose>(c.closeStatus);
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
        m_client.ResetState();
    }

    CMemoryInput last(PatternBytes(10));
    Start(last);
    EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
    Complete();
    ReplyStatus<CAckFileClose>(0);
    // A delete error other than a missing file turns the cancel into a failure, because the
    // partial file may still be on the instrument. After a failed write the same error would leave
    // the write's text in place.
    EXPECT_CALL(m_listener, OnDownloadCompleted(IFileTransfer::STATUS_FAILED, _, _, wxString("The instrument could not delete the cancelled file: File delete error")));
    ReplyStatus<CAckFileDelete>(STATUS_FILE_DELETE_ERROR);
}

TEST_F(FileTransferDownload, CreateCarriesTimeAndNameAsTheInstrumentStoresThem)
{
    OpenPartition(1);
    struct SCase {
        wxDateTime time;
        const char* field;
    };
    // The field holds whole seconds, and FF FF FF FF stands for a time that cannot be given. 999
    // ms becomes 0 and 2147483646999 ms becomes 0x7FFFFFFE, but one millisecond more would be
    // 0x7FFFFFFF and is sent as no time, like a negative or invalid one.
    const SCase cases[] = {
        {wxDateTime(wxLongLong(999)), "00 00 00 00"},
        {wxDateTime(wxLongLong(-1)), "FF FF FF FF"},
        {wxInvalidDateTime, "FF FF FF FF"},
        {wxDateTime(wxLongLong(2147483646999LL)), "7F FF FF FE"},
        {wxDateTime(wxLongLong(2147483647000LL)), "FF FF FF FF"},
    };
    for (const SCase& c : cases) {
        CFile file = File(0, wxString::FromUTF8("Caf\xC3\xA9") + wxString('x', 200));
        file.SetTime(c.time);
        CMemoryInput input({});
        EXPECT_CALL(m_listener, OnDownloadStarted());
        ASSERT_EQ(m_client.Download(file, input), CFileTransfer::RESULT_SENT);
        const std::string payload = LastPayload();
        // A byte takes three characters in the text, so the time at byte 16 starts at character
        // 48, and the name's length at byte 24 starts at character 72.
        EXPECT_EQ(payload.substr(48, 11), c.field);
        EXPECT_EQ(payload.substr(72, 23), "00 00 00 7F 43 61 66 E9") << "Latin-1, cut to 127 bytes and the terminator";
        // The create is never answered, so the pending download has to be dropped before the next
        // time is tried.
        m_client.ResetState();
        Settle();
    }
}

TEST_F(FileTransferDownload, RateIsKnownAfterThreeSeconds)
{
    OpenPartition(1);
    const size_t size = 6 * 1024 * 1024;
    CMemoryInput input(PatternBytes(size));
    Start(input);
    std::vector<double> rates;
    EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillRepeatedly([&](double, double rate) {
        rates.push_back(rate);
        return IFileTransfer::PROGRESS_CONTINUE;
    });
    // Rounded up, so that a last, partly filled block is counted and gets its completion too.
    const size_t blocks = (size + m_client.GetMaxBlockSize() - 1) / m_client.GetMaxBlockSize();
    for (size_t i = 0; i < blocks; ++i) {
        // The clock moves by 2 s at the first block and again at the last, so the first report
        // comes 2 s in and the last one 4 s in.
        if (i == 0 || i + 1 == blocks)
            m_now += 2000;
        Complete();
    }
    ASSERT_EQ(rates.size(), blocks);
    EXPECT_EQ(rates.front(), kUnknown) << "2 s in: not yet known";
    // 6 MiB in 4 s is 6144 / 4 = 1536 KiB per second.
    EXPECT_DOUBLE_EQ(rates.back(), 1536.0);
    FinishNormally();
}

// A download interrupted by a time-out leaves its record until the client is reset; the
// next transfer starts clean and a cancel finds only its own record.
TEST_F(FileTransferDownload, TimeOutLeavesTheClientReadyAfterReset)
{
    OpenPartition(1);
    CMemoryInput input(PatternBytes(100));
    Start(input);
    EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Complete();
    ExpectProtocolError("Timeout: No reply from synth");
    // Fires the reply timer by hand. It is running because the single block of 100 bytes is
    // complete and the write's acknowledgement is still awaited.
    m_client.Endpoint().Notify();
    Settle();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    EXPECT_TRUE(m_client.HasRunningRecord());
    m_client.ResetState();
    EXPECT_FALSE(m_client.HasRunningRecord());

    // A file of another size than the first, so data or counts left over from the interrupted
    // download would show in the comparison.
    const Bytes data = PatternBytes(300);
    CMemoryInput next(data);
    Start(next);
    EXPECT_EQ(WriteAll(), data);
    FinishNormally();
}

} // namespace
