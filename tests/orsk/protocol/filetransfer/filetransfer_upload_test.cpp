/*
 * Plays the instrument's side of an upload, in which the client reads a file from the instrument
 * into a stream. The exchange runs in a fixed order: file information, open, block reads, close,
 * with each request sent after the answer before it. Start takes a transfer up to its first read,
 * AnswerRead serves the read found in the last sent frame, and the close reply ends the transfer.
 * The tests check sent payloads, listener calls and the bytes gathered in m_output. Each test
 * opens a partition first, and a failed client is reset before it uploads again.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "orsk/protocol/filetransfer/file.h"
#include "tests/orsk/protocol/filetransfer/clientfixture.h"
#include "tests/support/memorystreams.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::Bytes;
using Sorvel::Test::CMemoryOutput;
using Sorvel::Test::PatternBytes;
using testing::_;
using testing::DoubleNear;
using testing::Return;

namespace {

class FileTransferUpload : public Sorvel::Test::CClientTest {
protected:
    // Asks for the file at bank 1, location 2 and answers its information and the open.
    void Start(uint32_t size)
    {
        // The first number of the location stays on this side: the request carries only bank 1 and
        // location 2. A failing ASSERT here leaves Start but not the calling test, which then runs
        // on.
        ASSERT_EQ(m_client.Upload({0, 1, 2}, m_target, m_output), CFileTransfer::RESULT_SENT);
        EXPECT_EQ(LastCode(), CODE_QRY_FILE_INFO);
        EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02");
        EXPECT_CALL(m_listener, OnUploadStarted());
        Reply<CRpyFileInfo>([size](CRpyFileInfo& m) {
            m.m_status = 0;
            m.m_bank = 1;
            m.m_location = 2;
            m.m_size = size;
            m.m_typeCode = 0x75736D70;  // "usmp"
            m.m_fileVersion = 2;
            m.m_time = 1000000000;
            m.m_category = 3;
            std::strcpy(m.m_name, "Choir");
            m.m_fileStatus = 0;
            m.m_locationCount = 4;
        });
        EXPECT_EQ(LastCode(), CODE_REQ_FILE_OPEN);
        ReplyStatus<CAckFileOpen>(0);
        Settle();
    }

    // Answers the read outstanding with the bytes the file holds there.
    void AnswerRead(const Bytes& file)
    {
        const Bytes& frame = m_port.m_sent.back();
        ASSERT_EQ(LastCode(), CODE_REQ_FILE_READ);
        // Offset and length are copied out before Reply, because the answer makes the client send
        // its next frame. That changes m_sent and may leave the frame reference dangling.
        const uint32_t offset = Read32(frame, 24);
        const uint32_t length = Read32(frame, 28);
        Reply<CAckFileRead>([&](CAckFileRead& m) {
            m.m_status = 0;
            m.m_bank = 1;
            m.m_location = 2;
            m.m_offset = offset;
            m.m_length = length;
            m.m_data = file.data() + offset;
        });
    }

    // Reads a big-endian number. In a read request the payload starts at byte 16 with bank and
    // location, so the offset stands at 24 and the length at 28.
    static uint32_t Read32(const Bytes& frame, size_t at)
    {
        return static_cast<uint32_t>(frame[at] << 24 | frame[at + 1] << 16 | frame[at + 2] << 8 | frame[at + 3]);
    }

    // Must be called before the reply that ends the upload, since a mock expectation only counts
    // for later calls. The third argument of the callback is left unchecked.
    void ExpectCompleted(IFileTransfer::EStatus status, const char* text)
    {
        EXPECT_CALL(m_listener, OnUploadCompleted(status, SFileLocation(0, 1, 2), _, wxString(text)));
    }

    // Target and output are fixture members because the client goes on filling them after Upload
    // has returned, as the replies come in.
    CFile m_target;
    CMemoryOutput m_output;
};

TEST_F(FileTransferUpload, ReadsTheFileBlockByBlock)
{
    // With messages of at most 4096 bytes and units of 512, a block is 7 * 512 = 3584 (0xE00)
    // bytes; an eighth unit would leave no room for the header. The 10000 bytes thus come as 3584,
    // 3584 and 2832 (0xB10), and the progress is 35.84, 71.68 and 100 percent.
    m_port.m_maxMessageSize = 4096;
    OpenPartition(512);
    const Bytes file = PatternBytes(10000);
    Start(10000);
    EXPECT_EQ(m_target.GetName(), "Choir");
    EXPECT_EQ(m_target.GetFileLocation(), SFileLocation(0, 1, 2));
    EXPECT_EQ(m_target.GetType().ToString(), "usmp");
    EXPECT_EQ(m_target.GetSize(), 10000);
    // The partition was opened without the CRC flag, so the target reports -1 instead of a
    // checksum.
    EXPECT_EQ(m_target.GetCRC(), -1);
    // The instrument counts seconds and wxDateTime milliseconds, hence the factor of 1000.
    EXPECT_EQ(m_target.GetTime().GetValue(), wxLongLong(1000000000000LL));
    EXPECT_EQ(m_target.GetLocationCount(), 0) << "left alone";

    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02 00 00 00 00 00 00 0E 00");
    EXPECT_CALL(m_listener, OnUploadProgress(DoubleNear(35.84, 1e-9), _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    AnswerRead(file);
    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02 00 00 0E 00 00 00 0E 00");
    EXPECT_CALL(m_listener, OnUploadProgress(DoubleNear(71.68, 1e-9), _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    AnswerRead(file);
    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02 00 00 1C 00 00 00 0B 10");
    EXPECT_CALL(m_listener, OnUploadProgress(100.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    AnswerRead(file);
    EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE);
    ExpectCompleted(IFileTransfer::STATUS_DONE, "Success");
    ReplyStatus<CAckFileClose>(0);
    EXPECT_EQ(m_output.m_bytes, file);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

TEST_F(FileTransferUpload, EdgeSizesArriveWhole)
{
    OpenPartition(1);
    const size_t block = m_client.GetMaxBlockSize();
    // The sizes sit on both sides of each boundary: block - 1 and block fit in one read, block + 1
    // needs a second read for a single byte. The output is shared by all rounds and must be
    // emptied before each.
    for (size_t size : {size_t{0}, size_t{1}, block - 1, block, block + 1}) {
        const Bytes file = PatternBytes(size);
        m_output.m_bytes.clear();
        Start(static_cast<uint32_t>(size));
        // An empty file is asked for once, with length 0, and is whole at once.
        EXPECT_CALL(m_listener, OnUploadProgress(_, _)).WillRepeatedly(Return(IFileTransfer::PROGRESS_CONTINUE));
        // gmock tries the newest matching expectation first, so this one overrides the general one
        // above and demands exactly one call with 100. The size 0 has to avoid a division by zero
        // in the percentage. In later rounds the newly set general expectation takes precedence
        // over this used-up one.
        if (size == 0)
            EXPECT_CALL(m_listener, OnUploadProgress(100.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
        while (LastCode() == CODE_REQ_FILE_READ)
            AnswerRead(file);
        ExpectCompleted(IFileTransfer::STATUS_DONE, "Success");
        ReplyStatus<CAckFileClose>(0);
        Settle();
        EXPECT_EQ(m_output.m_bytes, file) << size;
    }
}

TEST_F(FileTransferUpload, CancelDropsTheBlockAndCloses)
{
    OpenPartition(1);
    const Bytes file = PatternBytes(100);
    Start(100);
    // The listener is asked before the block is written, so its answer can still keep the block
    // out of the stream. The cancelled result comes only once the close is acknowledged, because
    // the file is still open on the instrument.
    EXPECT_CALL(m_listener, OnUploadProgress(100.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
    AnswerRead(file);
    EXPECT_EQ(LastCode(), CODE_REQ_FILE_CLOSE);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_UPLOAD_CANCEL_CLOSE);
    EXPECT_TRUE(m_output.m_bytes.empty()) << "the block of the cancel is not written";
    ExpectCompleted(IFileTransfer::STATUS_CANCELLED, "Upload was cancelled");
    ReplyStatus<CAckFileClose>(0);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// A read answered with nothing would ask for the same block for ever; one answered with
// more than asked, or at another offset, would overshoot or scramble the file.
TEST_F(FileTransferUpload, ReadAnswerMustBeTheBlockAskedFor)
{
    OpenPartition(1);
    // Enough bytes behind every answer below, the overlong ones included.
    const Bytes file = PatternBytes(201);
    struct SCase {
        uint32_t offset;
        uint32_t length;
        const char* text;
    };
    const SCase cases[] = {
        {0, 0, "The instrument sent 0 bytes at offset 0 for 200 bytes at offset 0"},
        {0, 201, "The instrument sent 201 bytes at offset 0 for 200 bytes at offset 0"},
        {8, 100, "The instrument sent 100 bytes at offset 8 for 200 bytes at offset 0"},
    };
    for (const SCase& c : cases) {
        Start(200);
        ExpectCompleted(IFileTransfer::STATUS_FAILED, c.text);
        Reply<CAckFileRead>([&](CAckFileRead& m) {
            m.m_status = 0;
            m.m_offset = c.offset;
            m.m_length = c.length;
            m.m_data = file.data();
        });
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
        EXPECT_TRUE(m_output.m_bytes.empty());
        // A failed client stays in STATE_FAILED, unlike a finished or cancelled one, which returns
        // to idle by itself. The reset readies it for the next round.
        m_client.ResetState();
    }

    // A shorter block than asked is fine: the rest is asked for next.
    Start(200);
    // 100 of 200 bytes give 50 percent, and the next request asks for offset 100 (0x64) and the
    // remaining 100 bytes.
    EXPECT_CALL(m_listener, OnUploadProgress(50.0, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    Reply<CAckFileRead>([&](CAckFileRead& m) {
        m.m_status = 0;
        m.m_length = 100;
        m.m_data = file.data();
    });
    EXPECT_EQ(LastPayload(), "00 00 00 01 00 00 00 02 00 00 00 64 00 00 00 64");
}

TEST_F(FileTransferUpload, FailureTextsOfEachStep)
{
    OpenPartition(1);
    ASSERT_EQ(m_client.Upload({0, 1, 2}, m_target, m_output), CFileTransfer::RESULT_SENT);
    // No OnUploadStarted is expected here: the start is announced once the file information has
    // arrived, even if the open is then refused, as in the next step.
    ExpectCompleted(IFileTransfer::STATUS_FAILED, "The instrument could not describe the file: Not found");
    ReplyStatus<CRpyFileInfo>(STATUS_NOT_FOUND);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();

    ASSERT_EQ(m_client.Upload({0, 1, 2}, m_target, m_output), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnUploadStarted());
    Reply<CRpyFileInfo>([](CRpyFileInfo& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_size = 10; });
    ExpectCompleted(IFileTransfer::STATUS_FAILED, "The instrument could not open the file: File open error");
    ReplyStatus<CAckFileOpen>(STATUS_FILE_OPEN_ERROR);
    m_client.ResetState();

    Start(10);
    ExpectCompleted(IFileTransfer::STATUS_FAILED, "The instrument could not read the file: File read error");
    ReplyStatus<CAckFileRead>(STATUS_FILE_READ_ERROR);
    m_client.ResetState();

    const Bytes file = PatternBytes(10);
    Start(10);
    // The stream takes only 3 of the 10 bytes. Progress is still reported first, since the write
    // follows the listener's answer.
    m_output.m_limit = 3;
    EXPECT_CALL(m_listener, OnUploadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE));
    ExpectCompleted(IFileTransfer::STATUS_FAILED, "Unable to write to stream");
    AnswerRead(file);
    m_client.ResetState();
    // The largest size_t lifts the limit again, so that the writes below succeed.
    m_output.m_limit = static_cast<size_t>(-1);

    // A refused close fails the upload either way, even after a cancel; only the text tells which
    // close it was.
    for (const IFileTransfer::EProgressAnswer answer : {IFileTransfer::PROGRESS_CONTINUE, IFileTransfer::PROGRESS_CANCEL}) {
        Start(10);
        EXPECT_CALL(m_listener, OnUploadProgress(_, _)).WillOnce(Return(answer));
        AnswerRead(file);
        ExpectCompleted(IFileTransfer::STATUS_FAILED, answer == IFileTransfer::PROGRESS_CANCEL ? "The instrument could not close the file after the cancel: File close error"
                                  : "The instrument could not close the file: File close error");
        ReplyStatus<CAckFileClose>(STATUS_FILE_CLOSE_ERROR);
        Settle();
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
        m_client.ResetState();
    }
}

// The checksum from the file information reaches the target only because the partition is flagged
// as having valid ones. The target is already filled at this point, before the open is answered.
TEST_F(FileTransferUpload, CrcComesWithThePartitionsCrcFlag)
{
    m_client.SetProtocolVersion(10);
    OpenPartition(1, 0x10000, {SPartitionRecord::FLAG_CRC_VALID});
    ASSERT_EQ(m_client.Upload({0, 1, 2}, m_target, m_output), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnUploadStarted());
    Reply<CRpyFileInfo>([](CRpyFileInfo& m) { m.m_status = 0; m.m_bank = 1; m.m_location = 2; m.m_crc = 0x1234; });
    EXPECT_EQ(m_target.GetCRC(), 0x1234);
}

} // namespace
