// The file-transfer client's flows end to end: the virtual instrument on the loopback link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/loopbacklink.h"
#include "sim/virtualinstrument.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/memorystreams.h"
#include "tests/support/messagelog.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::Bytes;
using Sorvel::Test::CMemoryInput;
using Sorvel::Test::CMemoryOutput;
using Sorvel::Test::PatternBytes;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::_;
using testing::Return;

namespace {

// The generic instrument's partitions: a flash sample library written in 512-byte units,
// a small program partition with dependencies, a settings partition.
constexpr int kSampLib = 0;
// The numbers serve both as the partition in a file location and as the index into the listed
// partitions, so they must match the order in which the instrument lists them.
constexpr int kProgram = 1;

// How a request ended, as the listener heard it: its status's number, -1 while none came.
struct SOutcome {
    // The tests expect 0 for done, 1 for failed and 2 for cancelled. Since -1 lies below all of
    // these, a loop can wait for a completion with status >= 0.
    int status = -1;
    SFileLocation location;
    wxString text;
    // Filled by erases alone; a download or upload leaves both counts at 0.
    uint32_t total = 0;
    uint32_t done = 0;
};

// Holds a virtual instrument, a loopback port and the client under test, all driven by the test's
// own event pump. A test sends a request, pumps until the client's state shows that it ended, and
// then compares what the listener heard with what the instrument stores. Nothing moves between the
// two ends unless something pumps.
class FileTransferFlows : public testing::Test {
protected:
    explicit FileTransferFlows(Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic())
        : m_instrument(std::move(profile)), m_port(m_instrument), m_client(&m_port, &m_listener)
    {
        // Both ends must speak the same version, so it is taken from the instrument's profile, and
        // set before SetUp plugs the cable.
        m_client.SetProtocolVersion(m_instrument.Profile().FileTransferVersion());
        m_instrument.EnableLog(); // InstrumentGot reads it
        // Downloads and uploads complete with the same arguments, so one handler serves both. The
        // unnamed double is ignored.
        auto keep = [this](IFileTransfer::EStatus status, const SFileLocation& location, double, const wxString& text) {
            m_outcome = SOutcome{status, location, text};
        };
        ON_CALL(m_listener, OnDownloadCompleted(_, _, _, _)).WillByDefault(keep);
        ON_CALL(m_listener, OnUploadCompleted(_, _, _, _)).WillByDefault(keep);
        // An erase reports block counts and no location, so it needs a handler of its own and
        // leaves the location at its default.
        ON_CALL(m_listener, OnEraseCompleted(_, _, _, _, _))
            .WillByDefault([this](IFileTransfer::EStatus status, uint32_t total, uint32_t done, double,
                                  const wxString& text) {
                m_outcome = SOutcome{status, {}, text, total, done};
            });
        // Errors pile up until a test clears them, and a single entry makes Await return at once.
        // Only the first of the two texts is kept.
        ON_CALL(m_listener, OnProtocolError(_, _)).WillByDefault([this](const wxString& text, const wxString&) {
            m_errors.push_back(text);
        });
        // These are default actions, not expectations: a test's own EXPECT_CALL that names an
        // action replaces them for that method, and one without an action still runs them.
        ON_CALL(m_listener, OnDisconnected()).WillByDefault([this] { m_disconnected = true; });
    }

    void SetUp() override { Plug(); }

    // Used for the first connection and again by Recover after the cable was pulled.
    void Plug()
    {
        ASSERT_TRUE(m_port.Plug());
        ASSERT_TRUE(PumpUntil([&] { return m_client.GetState() == CFileTransfer::STATE_IDLE; }));
        // Cleared last, once the client is idle again, so that a later true can only come from a
        // new disconnection.
        m_disconnected = false;
    }

    // Pumps until the request running ends, in any way.
    bool Await()
    {
        // Four ends are accepted: idle, failed, a protocol error heard, or disconnected. Idle is
        // also the state before a request, so callers check RESULT_SENT first, and they must look
        // at the state or the outcome afterwards to learn which end it was.
        return PumpUntil([&] {
            const int state = m_client.GetState();
            return state == CFileTransfer::STATE_IDLE || state == CFileTransfer::STATE_FAILED || !m_errors.empty() ||
                   state == CFileTransfer::STATE_DISCONNECTED;
        });
    }

    // A request that must succeed.
    void Must(CFileTransfer::ERequestResult result)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on after the failure is recorded.
        ASSERT_EQ(result, CFileTransfer::RESULT_SENT);
        ASSERT_TRUE(Await());
        // Await also returns true for a failure or a pulled cable; only this check makes the
        // request a success.
        ASSERT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    }

    // Reset, partition list, Begin: the session as the file manager starts it.
    void Open(int partition)
    {
        // Each step is awaited before the next is sent. The partition list comes before any use of
        // GetPartitionInfo, which the tests read after this call.
        Must(m_client.Reset());
        Must(m_client.QueryPartitionList());
        Must(m_client.Begin(partition));
    }

    // Only place, size and name vary between tests; type and category are fixed. The size given
    // here must equal the length of the input that goes with it.
    CFile File(const SFileLocation& where, size_t size, const std::string& name)
    {
        CFile file(where);
        file.SetName(name);
        file.SetSize(static_cast<int32_t>(size));
        file.SetType(Orsk::FileStream::STypeCode("usmp"));
        file.SetCategory(2);
        return file;
    }

    // The input stream lives on this stack frame, so the transfer has to end before the return.
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    SOutcome Download(const SFileLocation& where, const Bytes& data, const std::string& name)
    {
        CMemoryInput input(data);
        // Without the reset, a transfer that ends in a protocol error would return the status of
        // the request before it; with it, the status stays -1.
        m_outcome = {};
        EXPECT_EQ(m_client.Download(File(where, data.size(), name), input), CFileTransfer::RESULT_SENT);
        EXPECT_TRUE(Await());
        return m_outcome;
    }

    // The mirror of Download: the client fills in the file's description in target and writes its
    // bytes to output, and both belong to the caller.
    SOutcome Upload(const SFileLocation& where, CFile& target, CMemoryOutput& output)
    {
        m_outcome = {};
        EXPECT_EQ(m_client.Upload(where, target, output), CFileTransfer::RESULT_SENT);
        EXPECT_TRUE(Await());
        return m_outcome;
    }

    // Returns nullptr when nothing is stored there. The pointer leads into the instrument's own
    // content, so look it up again after a request that changes that content.
    const Sim::SStoredFile* Stored(int partition, int32_t bank, int32_t location)
    {
        return m_instrument.Content().Find(partition, {bank, location});
    }

    // Whether the instrument has taken the nth frame of the code from the computer.
    bool InstrumentGot(int32_t code, int nth = 1)
    {
        // Counts from the start of the log or the last ClearLog, so frames of an earlier transfer
        // count too unless the log was cleared.
        int seen = 0;
        for (const auto& entry : m_instrument.Log()) {
            const Bytes& f = entry.frame;
            // The length test comes first because it guards the reads up to byte 15. The code
            // stands in bytes 12 to 15, high byte first: 00 00 01 02 reads as 0x102, or 258.
            if (entry.direction == Sim::CVirtualInstrument::FROM_COMPUTER && f.size() >= 16 &&
                (f[12] << 24 | f[13] << 16 | f[14] << 8 | f[15]) == code)
                ++seen;
        }
        return seen >= nth;
    }

    // Members are destroyed in reverse order, so the client goes first, while the port and the
    // listener it points to still exist. Keep this order. NiceMock keeps calls without an
    // expectation silent.
    testing::NiceMock<Sorvel::Test::CFileTransferListener> m_listener;
    Sim::CVirtualInstrument m_instrument;
    Sim::CLoopbackPort m_port;
    CFileTransfer m_client;
    SOutcome m_outcome;
    // Must be emptied before the next request after an error, or Await would end before that
    // request does.
    std::vector<wxString> m_errors;
    bool m_disconnected = false;
};

// The sizes where transfers break: nothing, one byte, a block and either side of it, and
// a whole message of the device.
std::vector<size_t> EdgeSizes(uint32_t block, uint32_t maxMessage)
{
    // For a block of 48640 this gives 0, 1, 48639, 48640, 48641 and the message size, so the step
    // from one block to two is crossed by a single byte.
    return {0, 1, block - 1, block, block + 1, maxMessage};
}

// Sends each size down, compares the bytes the instrument stored, reads the file back and compares
// again. Checking both ends keeps an error on the way down from being hidden by a matching one on
// the way up.
TEST_F(FileTransferFlows, EdgeSizesTravelByteExactBothWays)
{
    const uint32_t maxMessage = m_instrument.Profile().maxMessageSize;
    const uint32_t maxBlock = m_client.GetMaxBlockSize();
    for (int partition : {kSampLib, kProgram}) {
        Open(partition);
        const uint32_t unit = m_client.GetPartitionInfo(partition).transferUnit;
        // A block must hold whole transfer units, so the maximum is rounded down. With a maximum
        // of 49110 and units of 512, 49110 % 512 is 470 and the block is 48640. With a unit that
        // divides the maximum, nothing is lost.
        const uint32_t block = maxBlock - maxBlock % unit;
        int location = 0;
        for (size_t size : EdgeSizes(block, maxMessage)) {
            const Bytes data = PatternBytes(size);
            // Built before the name's line advances the counter, so the first file lies at
            // location 0 and is called Edge0.
            const SFileLocation where(partition, 0, location);
            const std::string name = "Edge" + std::to_string(location++);
            const SOutcome down = Download(where, data, name);
            ASSERT_EQ(down.status, 0) << size << ": " << down.text;
            const Sim::SStoredFile* stored = Stored(partition, 0, where.location);
            // Fatal, because the lines below dereference the pointer.
            ASSERT_NE(stored, nullptr);
            EXPECT_TRUE(stored->IsComplete());
            EXPECT_EQ(stored->data, data) << partition << ": " << size;

            CFile target;
            CMemoryOutput output;
            const SOutcome up = Upload(where, target, output);
            ASSERT_EQ(up.status, 0) << size << ": " << up.text;
            EXPECT_EQ(output.m_bytes, data) << partition << ": " << size;
            EXPECT_EQ(target.GetName(), name);
            EXPECT_EQ(target.GetSize(), static_cast<int32_t>(size));
            // The file keeps its CRC as a signed number, so it is cast before it is compared with
            // the instrument's unsigned one.
            EXPECT_EQ(static_cast<uint32_t>(target.GetCRC()), stored->Crc()) << "the CRC is valid from version 10";
        }
        // Ends the session on this partition before the loop opens the next one.
        Must(m_client.End(partition));
    }
    // The byte comparisons cannot show a request sent out of order or malformed; the instrument's
    // own list of broken rules must be empty as well.
    EXPECT_THAT(m_instrument.Violations(), testing::IsEmpty());
}

TEST_F(FileTransferFlows, DownloadIsPacedBySendCompletion)
{
    Open(kSampLib);
    std::vector<double> percents;
    // The handler must return PROGRESS_CONTINUE each time, since its answer decides whether the
    // transfer goes on.
    EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillRepeatedly([&](double percent, double) {
        percents.push_back(percent);
        return IFileTransfer::PROGRESS_CONTINUE;
    });
    // Three full blocks of the sample library and a rest of 10 bytes: 145930 bytes in four blocks.
    // With the question before the first block that makes five progress calls.
    const Bytes data = PatternBytes(3 * 48640 + 10);
    ASSERT_EQ(Download({kSampLib, 1, 0}, data, "Paced").status, 0);
    // Asked once before the first block, then once per block.
    ASSERT_EQ(percents.size(), 5u);
    // Safe to read only because the size was asserted above; front and back of an empty vector are
    // undefined.
    EXPECT_DOUBLE_EQ(percents.front(), 0.0);
    EXPECT_DOUBLE_EQ(percents.back(), 100.0);
    EXPECT_EQ(Stored(kSampLib, 1, 0)->data, data);
}

TEST_F(FileTransferFlows, RelocatedFileIsReportedAndFollowed)
{
    Open(kProgram);
    // The client asks for bank 0, location 0, but the instrument creates the file in bank 2,
    // location 5.
    m_instrument.FileServer()->PlaceNextCreateAt({2, 5});
    EXPECT_CALL(m_listener, OnFileCreated(SFileLocation(kProgram, 0, 0), SFileLocation(kProgram, 2, 5)));
    // More than one 49110-byte block, so the writes and the close that follow the create have to
    // use the new place too.
    const Bytes data = PatternBytes(70000);
    const SOutcome outcome = Download({kProgram, 0, 0}, data, "Moved");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.location, SFileLocation(kProgram, 2, 5));
    EXPECT_EQ(Stored(kProgram, 2, 5)->data, data);
    // The place first asked for must stay empty, or the file would exist twice.
    EXPECT_EQ(Stored(kProgram, 0, 0), nullptr);
}

TEST_F(FileTransferFlows, CancelledDownloadLeavesNothingBehind)
{
    Open(kSampLib);
    // The first answer is given before any block, the second after the first block, so the cancel
    // strikes with most of the 200000 bytes unsent. The repeated answer serves the second download
    // at the end of this test.
    EXPECT_CALL(m_listener, OnDownloadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL)).WillRepeatedly(Return(IFileTransfer::PROGRESS_CONTINUE));
    const SOutcome outcome = Download({kSampLib, 0, 3}, PatternBytes(200000), "Cancelled");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.text, "Download cancelled");
    EXPECT_EQ(Stored(kSampLib, 0, 3), nullptr);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    // Uses the same location again, which also shows that the cancelled file no longer occupies
    // it.
    EXPECT_EQ(Download({kSampLib, 0, 3}, PatternBytes(10), "Next").status, 0) << "ready for the next request";
}

TEST_F(FileTransferFlows, RefusedWriteClosesDeletesAndReportsIt)
{
    Open(kSampLib);
    // Scripts the instrument's answer to the write request in place of its normal one; the create
    // before it succeeds, so there is a file to remove.
    m_instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_WRITE, STATUS_FILE_WRITE_ERROR);
    const SOutcome outcome = Download({kSampLib, 0, 4}, PatternBytes(200000), "Refused");
    EXPECT_EQ(outcome.status, 1);
    // The text joins what the client was doing with the meaning of the instrument's status.
    EXPECT_EQ(outcome.text, "The instrument could not write the file: File write error");
    EXPECT_EQ(Stored(kSampLib, 0, 4), nullptr);
    // An empty location alone would not tell who cleared it; the log shows that the client sent
    // the delete.
    EXPECT_TRUE(InstrumentGot(CODE_REQ_FILE_DELETE));
}

TEST_F(FileTransferFlows, CancelledUploadClosesTheFile)
{
    Open(kProgram);
    ASSERT_EQ(Download({kProgram, 0, 1}, PatternBytes(120000), "Long").status, 0);
    // Exactly two calls are allowed, so a client that went on asking after the cancel would fail
    // the test. The file takes three blocks (49110 + 49110 + 21780), so the cancel falls in the
    // middle.
    EXPECT_CALL(m_listener, OnUploadProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CONTINUE)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
    CFile target;
    CMemoryOutput output;
    const SOutcome outcome = Upload({kProgram, 0, 1}, target, output);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.text, "Upload was cancelled");
    EXPECT_EQ(output.m_bytes.size(), m_client.GetMaxBlockSize()) << "the block of the cancel is not written";
    Must(m_client.End(kProgram));  // the instrument holds no file open
}

TEST_F(FileTransferFlows, CleanAndFormatArePolledAndCancelled)
{
    Open(kSampLib);
    // 300000 bytes are about 4.6 erase blocks of 65536, so deleting the file leaves several blocks
    // to clean and the polling has to repeat.
    ASSERT_EQ(Download({kSampLib, 0, 0}, PatternBytes(300000), "Gone").status, 0);
    Must(m_client.Delete({kSampLib, 0, 0}));
    const uint32_t deleted = m_instrument.Content().DeletedBlocks(kSampLib);
    // With one block or none, the clean could end at its first poll and the loop below would prove
    // little.
    ASSERT_GT(deleted, 1u);

    // A clean, one block per poll, the poll timer fired at once.
    m_instrument.FileServer()->SetEraseStep(1);
    std::vector<double> percents;
    EXPECT_CALL(m_listener, OnEraseProgress(_, _)).WillRepeatedly([&](double percent, double) {
        percents.push_back(percent);
        return IFileTransfer::PROGRESS_CONTINUE;
    });
    // The download left status 0 here; without the reset the loop below would not run at all.
    m_outcome = {};
    ASSERT_EQ(m_client.EraseBlock(kSampLib, deleted), CFileTransfer::RESULT_SENT);
    // Each round waits for the client to start its poll timer and then fires it by hand, so the
    // test does not spend the real delay. The loop ends when the completion is heard.
    while (m_outcome.status < 0) {
        // The second condition is needed for the last round, in which the clean completes and no
        // further poll is started.
        ASSERT_TRUE(PumpUntil([&] { return m_client.Endpoint().IsSecondTimerRunning() || m_outcome.status >= 0; }));
        // Asked again because the wait may have ended through the completion, with no timer to
        // fire.
        if (m_client.Endpoint().IsSecondTimerRunning())
            m_client.Endpoint().FireSecondTimer();
    }
    EXPECT_EQ(m_outcome.status, 0);
    EXPECT_EQ(m_outcome.text, "Erase completed successfully.");
    EXPECT_EQ(m_outcome.done, deleted);
    EXPECT_EQ(m_instrument.Content().DeletedBlocks(kSampLib), 0u);
    EXPECT_EQ(percents.front(), 0.0) << "the clean reports 0 % as it starts";
    // One report at the start and about one per poll; with one block cleaned per poll there are at
    // least as many reports as blocks.
    EXPECT_GE(percents.size(), static_cast<size_t>(deleted));
    // Checks and removes the clean's expectation, so that it cannot answer for the format. The
    // default actions stay, and the format still needs them to fill m_outcome.
    testing::Mock::VerifyAndClearExpectations(&m_listener);

    // A format, cancelled at its first progress.
    EXPECT_CALL(m_listener, OnEraseProgress(_, _)).WillOnce(Return(IFileTransfer::PROGRESS_CANCEL));
    m_outcome = {};
    ASSERT_EQ(m_client.EraseAll(kSampLib), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(PumpUntil([&] { return m_outcome.status >= 0; }));
    EXPECT_EQ(m_outcome.status, 2);
    EXPECT_EQ(m_outcome.text, "Format was cancelled.");
    // The client's word is not enough: the instrument itself must have stopped erasing.
    EXPECT_FALSE(m_instrument.FileServer()->IsErasing());
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// Runs the requests one after another on the same few files, so each step relies on the one
// before: One is copied to bank 1, moved on to bank 2 and deleted there at the end, while One and
// Two change places in bank 0. Keep the order when adding a step.
TEST_F(FileTransferFlows, SingleStepOperationsChangeTheInstrument)
{
    Open(kProgram);
    ASSERT_EQ(Download({kProgram, 0, 0}, PatternBytes(100), "One").status, 0);
    ASSERT_EQ(Download({kProgram, 0, 1}, PatternBytes(200), "Two").status, 0);

    // The location reported is the destination, not the source; the move below does the same.
    EXPECT_CALL(m_listener, OnCopyCompleted(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 1, 0), wxString("Success")));
    Must(m_client.Copy({kProgram, 0, 0}, {kProgram, 1, 0}));
    EXPECT_CALL(m_listener, OnMoveCompleted(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 2, 0), wxString("Success")));
    Must(m_client.Move({kProgram, 1, 0}, {kProgram, 2, 0}));
    EXPECT_CALL(m_listener, OnSwapCompleted(IFileTransfer::STATUS_DONE, wxString("Success")));
    Must(m_client.Swap({kProgram, 0, 0}, {kProgram, 0, 1}));
    // Two was stored at location 1, so finding it at location 0 proves the exchange.
    EXPECT_EQ(Stored(kProgram, 0, 0)->name, "Two");
    EXPECT_CALL(m_listener, OnRenameCompleted(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 0, 0), wxString("Success")));
    // The name is given as UTF-8, where the last letter takes the two bytes C3 B6; the instrument
    // must receive it as the single byte F6, as in Latin-1.
    Must(m_client.Rename({kProgram, 0, 0}, wxString::FromUTF8("Tw\xC3\xB6")));
    EXPECT_EQ(Stored(kProgram, 0, 0)->name, "Tw\xF6");
    EXPECT_CALL(m_listener, OnSetCategoryCompleted(IFileTransfer::STATUS_DONE, wxString("Success")));
    Must(m_client.SetCategory({kProgram, 0, 0}, 11));
    EXPECT_EQ(Stored(kProgram, 0, 0)->category, 11);
    EXPECT_CALL(m_listener, OnSetDependency(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 0, 0), wxString("Success")));
    Must(m_client.SetDependency({kProgram, 0, 0}, {SDepSpec(kSampLib, 3, 4)}));
    EXPECT_CALL(m_listener, OnGetDependency(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 0, 0), testing::SizeIs(1), wxString("Success")));
    // Reads back what the step before has set, hence one dependency.
    Must(m_client.GetDependency({kProgram, 0, 0}));
    EXPECT_CALL(m_listener, OnSetFocusCompleted(IFileTransfer::STATUS_DONE, wxString("Success")));
    Must(m_client.SetFocus({kProgram, 0, 1}));
    EXPECT_CALL(m_listener, OnGetFocusCompleted(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 0, 1), wxString("Success")));
    Must(m_client.GetFocus(kProgram));
    EXPECT_CALL(m_listener, OnConvertCompleted(IFileTransfer::STATUS_DONE, SFileLocation(kProgram, 0, 1), wxString("Success")));
    Must(m_client.Convert({kProgram, 0, 1}));
    EXPECT_CALL(m_listener, OnDeleteCompleted(IFileTransfer::STATUS_DONE, wxString("Success")));
    Must(m_client.Delete({kProgram, 2, 0}));
    EXPECT_EQ(Stored(kProgram, 2, 0), nullptr);

    // A refusal: status 1, its text, and the client waits for ResetState.
    EXPECT_CALL(m_listener, OnDeleteCompleted(IFileTransfer::STATUS_FAILED, wxString("The instrument could not delete the file: Not found")));
    // The file was deleted a moment ago, so the instrument answers Not found. Must cannot be used,
    // as it demands an idle client at the end.
    ASSERT_EQ(m_client.Delete({kProgram, 2, 0}), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Await());
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();
    EXPECT_CALL(m_listener, OnMoveCompleted(IFileTransfer::STATUS_FAILED, _, wxString("The instrument could not move the file: Move error")));
    // The file exists and would move, so the error has to be scripted.
    m_instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_MOVE, STATUS_MOVE_ERROR);
    ASSERT_EQ(m_client.Move({kProgram, 0, 0}, {kProgram, 3, 3}), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Await());
    EXPECT_THAT(m_instrument.Violations(), testing::IsEmpty());
}

// The synchronisation of a session in every protocol version the client speaks.
class FileTransferSync : public FileTransferFlows, public testing::WithParamInterface<uint8_t> {
protected:
    // Profile is static because it runs before the base class is built; GetParam is static too and
    // already holds the test's parameter.
    FileTransferSync() : FileTransferFlows(Profile()) {}

    static Sim::SInstrumentProfile Profile()
    {
        // The parameter is the protocol version, which the base constructor then hands to the
        // client as well.
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(GetParam());
        profile.contentVersion = 4;
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            // One object is filled, copied into the list and altered for the next file, so Brass
            // and Strings share the size, data and time of Organ.
            Sim::SStoredFile file;
            file.name = "Organ";
            file.size = 3;
            file.data = {1, 2, 3};
            // In seconds. The client's time counts milliseconds, so the test expects this number
            // times 1000.
            file.time = 1000000000;
            file.dependencies = {SDepSpec(kSampLib, 1, 2)};
            partition.content.push_back({{0, 2}, file});
            file.name = "Brass";
            // Without this Brass and Strings would inherit the dependency of Organ.
            file.dependencies.clear();
            partition.content.push_back({{3, 0}, file});
            file.name = "Strings";
            partition.content.push_back({{3, 9}, file});
        }
        return profile;
    }
};

// Walks a whole session, from reset through partition list, file list and single file to End, and
// checks at each step what the version can deliver. Expectations that depend on the version
// compare against it in place, so one body serves all versions.
TEST_P(FileTransferSync, ListsPartitionsBanksAndFiles)
{
    const int version = GetParam();
    EXPECT_CALL(m_listener, OnContentVersion(4u));
    Must(m_client.Reset());
    Must(m_client.QueryContentVersion());

    EXPECT_CALL(m_listener, OnPartitionListCompleted(IFileTransfer::STATUS_DONE, _, 3u, wxString("Success")))
        .WillOnce([&](int, const SPartitionInfo* info, uint32_t, const wxString&) {
            EXPECT_EQ(info[kSampLib].name, "Samp Lib");
            EXPECT_EQ(info[kSampLib].bankCount, 26u);
            // Twenty-six banks are lettered from A, so index 25 is Z.
            EXPECT_EQ(info[kSampLib].banks[25].GetName(), "Z");
            EXPECT_EQ(info[kSampLib].transferUnit, 512u);
            EXPECT_EQ(info[kSampLib].eraseBlockSize, 65536u);
            EXPECT_EQ(info[kProgram].name, "Program");
            EXPECT_EQ(info[kProgram].banks[7].size, 16);
            // Programs are counted in locations, sounds in bytes. Deleted flash space awaits a
            // clean; below version 5 that is derived from how the space is counted and comes
            // out as later versions send it.
            EXPECT_TRUE(info[kProgram].HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED));
            EXPECT_FALSE(info[kSampLib].HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED));
            EXPECT_TRUE(info[kSampLib].HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN));
            EXPECT_FALSE(info[kProgram].HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN));
            // Dependencies arrive with version 6 and the CRC with version 10; in older versions
            // the flags must be clear, not left to chance.
            EXPECT_EQ(info[kProgram].HasFlag(SPartitionInfo::FLAG_DEPENDENCIES), version >= 6);
            EXPECT_EQ(info[kProgram].HasFlag(SPartitionInfo::FLAG_CRC_VALID), version >= 10);
        });
    Must(m_client.QueryPartitionList());
    EXPECT_CALL(m_listener, OnInvalidateEnable(IFileTransfer::STATUS_DONE, kProgram));
    Must(m_client.InvalidateEnable(kProgram, true));
    Must(m_client.Begin(kProgram));

    // The instrument cannot describe the first file: it is listed as a broken placeholder.
    m_instrument.FileServer()->AnswerStatus(CODE_QRY_FILE_INFO, STATUS_FILE_ERROR);
    EXPECT_CALL(m_listener, OnPartitionState(IFileTransfer::STATUS_DONE, _, _, wxString("Success")))
        .WillOnce([&](int, const CFileMap& files, const SPartitionInfo& partition, const wxString&) {
            ASSERT_EQ(files.Size(), 3u);
            // The broken file counts as well: it occupies its location even if it could not be
            // described.
            EXPECT_EQ(partition.usage[0], 3) << "three files";
            const CFile* first = files.Find({kProgram, 0, 2});
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->GetName(), "(Unknown name)");
            EXPECT_EQ(first->GetFileStatus(), CFile::FILE_BROKEN);
            const CFile* brass = files.Find({kProgram, 3, 0});
            ASSERT_NE(brass, nullptr);
            EXPECT_EQ(brass->GetName(), "Brass");
            EXPECT_EQ(brass->GetTime().GetValue(), wxLongLong(1000000000000LL));
            // Brass has no dependencies, yet from version 6 on they count as known and empty.
            // Before that they are marked as not fetched, which is a different statement.
            EXPECT_EQ(brass->GetDependencyStatus(), version >= 6 ? CFile::DEPENDENCIES_VALID : CFile::DEPENDENCIES_NOT_FETCHED);
            EXPECT_NE(files.Find({kProgram, 3, 9}), nullptr);
        });
    Must(m_client.QueryPartitionStateAndFileList(kProgram));

    // The scripted error was used up by the file list, so the file shown there as broken is now
    // described properly.
    EXPECT_CALL(m_listener, OnFileInfoCompleted(IFileTransfer::FILE_INFO_FOUND, _, wxString("Success"))).WillOnce([&](int, const CFile& file, const wxString&) {
        EXPECT_EQ(file.GetName(), "Organ");
        if (version >= 6) {
            ASSERT_EQ(file.GetDependencies().size(), 1u);
            EXPECT_EQ(file.GetDependencies()[0].partition, kSampLib);
        }
        // A version without a CRC leaves -1 as the mark for unknown.
        EXPECT_EQ(file.GetCRC(), version >= 10 ? static_cast<int32_t>(Stored(kProgram, 0, 2)->Crc()) : -1);
    });
    Must(m_client.GetFileInfo({kProgram, 0, 2}));
    // An empty location is no failure: the request succeeds, the client goes idle, and only the
    // first argument tells that there was no file.
    EXPECT_CALL(m_listener, OnFileInfoCompleted(IFileTransfer::FILE_INFO_NOT_FOUND, _, wxString("Success"))).WillOnce([](int, const CFile& file, const wxString&) {
        EXPECT_EQ(file.GetName(), "(Unknown name)");
    });
    Must(m_client.GetFileInfo({kProgram, 5, 5}));
    Must(m_client.End(kProgram));
    EXPECT_THAT(m_instrument.Violations(), testing::IsEmpty());
}

// The values stand on both sides of each step: 4 and 5 for the deleted space, 5 and 6 for the
// dependencies, 9 and 10 for the CRC.
INSTANTIATE_TEST_SUITE_P(Versions, FileTransferSync, testing::Values(3, 4, 5, 6, 9, 10));

// Below version 5 one instrument's program partition says nothing of its deleted space; the
// client knows it by the device's product string.
class FileTransferProductRule : public FileTransferFlows, public testing::WithParamInterface<const char*> {
protected:
    FileTransferProductRule() : FileTransferFlows(Profile()) {}

    static Sim::SInstrumentProfile Profile()
    {
        // Version 4 lies just below the version that sends the information itself, so the client
        // has to derive it.
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(4);
        profile.productString = GetParam();
        // The flag is set on every partition, so a difference between partitions in the test must
        // come from the client's rule and not from the profile.
        for (Sim::SPartitionProfile& partition : profile.partitions)
            partition.flags[Sim::SPartitionProfile::FLAG_BASIC_10] = true;
        return profile;
    }
};

TEST_P(FileTransferProductRule, DeletedSpaceOfTheNamedProgramPartition)
{
    // Converted to a string first, because comparing the bare pointers would not compare the text.
    const bool named = std::string(GetParam()) == "Ulvo Dremo";
    Must(m_client.QueryPartitionList());
    EXPECT_EQ(m_client.GetPartitionInfo(kProgram).HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN), named);
    // The sample library carries the same flag and must give false for both products, so the
    // exception does not spread to it.
    EXPECT_FALSE(m_client.GetPartitionInfo(kSampLib).HasFlag(SPartitionInfo::FLAG_DELETED_AWAITS_CLEAN));
}

// The second name begins with the whole of the first, so a match by prefix would fail here.
INSTANTIATE_TEST_SUITE_P(Products, FileTransferProductRule, testing::Values("Ulvo Dremo", "Ulvo Dremo 2"));

// One fault at one request of a transfer: the instrument's reply is lost (the reply timer
// runs out), the cable is pulled as the request arrives, or the reply is cut short.
enum EFault { FAULT_TIME_OUT, FAULT_UNPLUG, FAULT_BAD_REPLY };

// The request's count and the reply's count are separate because not every request is answered. In
// a download of three blocks the writes share one reply, so the third write has only the reply to
// the create before its own.
struct SFaultCase {
    EFault fault;
    int32_t code;   // the request the fault strikes
    int nth;        // which one of that code
    int replies;    // replies the instrument sends before the one struck
    // The text the client must report. It is empty for a pulled cable, where the listener hears a
    // disconnection and no text is compared.
    const char* error;
};

// A test arms the fault, sends its request, calls Strike to let the fault happen and check the
// report, and then Recover to start a new session and prove that the client still works.
class FileTransferFaults : public FileTransferFlows, public testing::WithParamInterface<SFaultCase> {
protected:
    // Arms the fault; replies before the struck one pass unchanged.
    void Arm(const SFaultCase& c)
    {
        // This fault is triggered by a request's arrival, so it counts requests and needs no
        // replies let through.
        if (c.fault == FAULT_UNPLUG) {
            m_instrument.UnplugAtFrame(kProtocolId, c.code, c.nth);
            return;
        }
        // Faults are used up one per reply in the order they were added. These pass-through
        // entries therefore shift the real fault: with replies at 2, the third reply is struck.
        for (int i = 0; i < c.replies; ++i)
            m_instrument.InjectFault([](Bytes frame) { return std::vector<Bytes>{frame}; });
        if (c.fault == FAULT_TIME_OUT) {
            m_instrument.DropNextReply();
        } else {
            // The reply still arrives, only shortened, so the client must report it as unreadable
            // and not run into the time-out.
            m_instrument.InjectFault([](Bytes frame) {
                frame.resize(20);  // the header and two bytes: too short for the status
                return std::vector<Bytes>{Sorvel::Test::Reseal(frame)};
            });
        }
    }

    // Lets the fault strike and checks the client's report of it.
    void Strike(const SFaultCase& c)
    {
        if (c.fault == FAULT_TIME_OUT) {
            // Waits until the struck request has reached the instrument; firing the timer earlier
            // would time out another request.
            ASSERT_TRUE(PumpUntil([&] { return InstrumentGot(c.code, c.nth); }));
            // Lets everything already queued take effect, so that only the lost reply is still
            // outstanding.
            PumpPending();
            ASSERT_TRUE(m_client.Endpoint().IsRunning()) << "the wait is guarded";
            // Fires the reply timer by hand instead of waiting for it to run out.
            m_client.Endpoint().Notify();
        }
        ASSERT_TRUE(Await());
        if (c.fault == FAULT_UNPLUG) {
            EXPECT_TRUE(m_disconnected);
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DISCONNECTED);
        } else {
            // Exactly one error: a second report for the same fault would fail here.
            EXPECT_THAT(m_errors, testing::ElementsAre(wxString(c.error)));
            EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
        }
        // Holds only if the test starts with a fresh m_outcome, since a status 0 from an earlier
        // transfer would still stand here.
        EXPECT_NE(m_outcome.status, 0) << "a transfer that broke is never reported done";
    }

    // What the file manager does after a failure; then the client serves the next request.
    void Recover()
    {
        if (m_disconnected)
            Plug();
        m_client.ResetState();
        EXPECT_FALSE(m_client.HasRunningRecord());
        // Must come before Open, whose first Await would otherwise return at once on the old
        // error.
        m_errors.clear();
        Open(kProgram);
    }
};

// A file of three blocks at the program partition's block size.
constexpr size_t kFaultFileSize = 2 * 49110 + 100;

class DownloadFaults : public FileTransferFaults {};

// Breaks a download at one chosen request, checks what the instrument is left with, and then sends
// a whole file in a new session.
TEST_P(DownloadFaults, EndWithTheRightErrorAndLeaveTheClientReady)
{
    const SFaultCase& c = GetParam();
    Open(kProgram);
    // Armed after Open, whose own replies would otherwise use up the fault.
    Arm(c);
    CMemoryInput input(PatternBytes(kFaultFileSize));
    // Sent directly and not through the Download helper, which would wait for the end before
    // Strike could fire the timer.
    ASSERT_EQ(m_client.Download(File({kProgram, 0, 0}, kFaultFileSize, "Faulty"), input), CFileTransfer::RESULT_SENT);
    Strike(c);
    // Pulled before the last block arrived, what stayed behind is not a whole file.
    const Sim::SStoredFile* stored = Stored(kProgram, 0, 0);
    // Limited to a pulled cable before the close. With a lost or cut reply all blocks may well
    // have arrived, and the close is sent after the last write.
    if (stored && c.fault == FAULT_UNPLUG && c.code != CODE_REQ_FILE_CLOSE) {
        EXPECT_FALSE(stored->IsComplete());
    }

    Recover();
    const Bytes data = PatternBytes(kFaultFileSize);
    // Goes to another bank, because the broken download may have left something at the first
    // place.
    const SOutcome again = Download({kProgram, 1, 0}, data, "Whole");
    ASSERT_EQ(again.status, 0) << again.text;
    EXPECT_EQ(Stored(kProgram, 1, 0)->data, data);
}

// In the reply counts, the create is answered first, the three writes together second and the
// close third, which gives 0, 1 and 2. A change to the file's size must keep three blocks, or the
// third write would not occur.
INSTANTIATE_TEST_SUITE_P(
    EveryRequest, DownloadFaults,
    testing::Values(SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_CREATE, 1, 0, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_WRITE, 3, 1, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_CLOSE, 1, 2, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_CREATE, 1, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_WRITE, 1, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_WRITE, 2, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_WRITE, 3, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_CLOSE, 1, 0, ""},
                    SFaultCase{FAULT_BAD_REPLY, CODE_REQ_FILE_CREATE, 1, 0, "The instrument's reply could not be read"},
                    SFaultCase{FAULT_BAD_REPLY, CODE_REQ_FILE_WRITE, 3, 1, "The instrument's reply could not be read"},
                    SFaultCase{FAULT_BAD_REPLY, CODE_REQ_FILE_CLOSE, 1, 2, "The instrument's reply could not be read"}));

class UploadFaults : public FileTransferFaults {};

// Stores a good file first, breaks its upload at one chosen request, and then reads the same file
// again whole.
TEST_P(UploadFaults, EndWithTheRightErrorAndLeaveTheClientReady)
{
    const SFaultCase& c = GetParam();
    Open(kProgram);
    const Bytes data = PatternBytes(kFaultFileSize);
    ASSERT_EQ(Download({kProgram, 0, 0}, data, "Source").status, 0);
    // The download has already sent a close. Left in the log, it would satisfy the wait for the
    // upload's first close before that was sent.
    m_instrument.ClearLog();
    // The download above ended with status 0, which Strike would take for a broken upload reported
    // as done.
    m_outcome = {};
    Arm(c);
    CFile target;
    CMemoryOutput output;
    ASSERT_EQ(m_client.Upload({kProgram, 0, 0}, target, output), CFileTransfer::RESULT_SENT);
    Strike(c);
    // A fault up to the last read loses at least one block, so the output stays short. At the
    // close all the data is already there.
    if (c.code != CODE_REQ_FILE_CLOSE) {
        EXPECT_LT(output.m_bytes.size(), data.size());
    }

    Recover();
    CMemoryOutput again;
    CFile copy;
    ASSERT_EQ(Upload({kProgram, 0, 0}, copy, again).status, 0);
    EXPECT_EQ(again.m_bytes, data);
}

// Here every read has its own reply: info, open and three reads pass in that order. The third read
// therefore lets four replies through: info, open and two reads.
INSTANTIATE_TEST_SUITE_P(
    EveryRequest, UploadFaults,
    testing::Values(SFaultCase{FAULT_TIME_OUT, CODE_QRY_FILE_INFO, 1, 0, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_OPEN, 1, 1, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_READ, 1, 2, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_READ, 3, 4, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_UNPLUG, CODE_QRY_FILE_INFO, 1, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_OPEN, 1, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_READ, 1, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_READ, 2, 0, ""},
                    SFaultCase{FAULT_UNPLUG, CODE_REQ_FILE_READ, 3, 0, ""},
                    SFaultCase{FAULT_BAD_REPLY, CODE_QRY_FILE_INFO, 1, 0, "The instrument's reply could not be read"},
                    SFaultCase{FAULT_BAD_REPLY, CODE_REQ_FILE_OPEN, 1, 1, "The instrument's reply could not be read"},
                    SFaultCase{FAULT_BAD_REPLY, CODE_REQ_FILE_READ, 2, 3, "The instrument's reply could not be read"}));

// The close after the last read is struck too: the whole file arrived, but a transfer
// whose close failed is not reported done.
INSTANTIATE_TEST_SUITE_P(
    Close, UploadFaults,
    testing::Values(SFaultCase{FAULT_TIME_OUT, CODE_REQ_FILE_CLOSE, 1, 5, "Timeout: No reply from synth"},
                    SFaultCase{FAULT_BAD_REPLY, CODE_REQ_FILE_CLOSE, 1, 5, "The instrument's reply could not be read"}));

// An instrument that sends every reply twice: each copy comes while the next request waits
// for its own reply, and is dropped, so the partition list, a download of several blocks
// and its upload pair every reply with its request.
TEST_F(FileTransferFlows, RepliesThatComeTwiceAreDropped)
{
    // Each call covers one reply, so a hundred are armed in advance, before Open, to take in the
    // start of the session as well.
    for (int i = 0; i < 100; ++i)
        m_instrument.DuplicateNextReply();
    Open(kProgram);
    const Bytes data = PatternBytes(kFaultFileSize);
    ASSERT_EQ(Download({kProgram, 0, 0}, data, "Twice").status, 0);
    CFile target;
    CMemoryOutput output;
    const SOutcome outcome = Upload({kProgram, 0, 0}, target, output);
    ASSERT_EQ(outcome.status, 0) << outcome.text;
    EXPECT_EQ(output.m_bytes, data);
    Must(m_client.Delete({kProgram, 0, 0}));
    Must(m_client.End(kProgram));
    // A copy taken for the answer to the next request would show up as an error here or as wrong
    // bytes above.
    EXPECT_TRUE(m_errors.empty()) << testing::PrintToString(m_errors);
    EXPECT_EQ(Stored(kProgram, 0, 0), nullptr);
}

// An instrument whose read answers do not match the request: the upload fails at once
// instead of looping on empty blocks or overshooting the file.
TEST_F(FileTransferFlows, MisstatedReadLengthFailsTheUpload)
{
    Open(kProgram);
    ASSERT_EQ(Download({kProgram, 0, 0}, PatternBytes(1000), "Short").status, 0);
    // The file has 1000 bytes, so -1000 makes the stated length 0, an empty block that brings no
    // progress, and 1 makes it 1001, more than the file holds.
    for (int32_t delta : {-1000, 1}) {
        m_instrument.FileServer()->MisstateNextReadLength(delta);
        CFile target;
        CMemoryOutput output;
        const SOutcome outcome = Upload({kProgram, 0, 0}, target, output);
        EXPECT_EQ(outcome.status, 1) << delta;
        // Only the start of the text is fixed, as the two cases need not share the rest.
        EXPECT_TRUE(outcome.text.StartsWith("The instrument sent ")) << outcome.text;
        EXPECT_TRUE(output.m_bytes.empty());
        // The failed upload leaves the client waiting for this. The new session skips the
        // partition list, which the client still has from Open.
        m_client.ResetState();
        Must(m_client.Reset());
        Must(m_client.Begin(kProgram));
    }
}

// A lost acknowledgement of the last block no longer hangs the download.
TEST_F(FileTransferFlows, WithheldFinalAcknowledgementTimesOut)
{
    Open(kSampLib);
    m_instrument.FileServer()->WithholdFinalWriteAck();
    CMemoryInput input(PatternBytes(100000));
    ASSERT_EQ(m_client.Download(File({kSampLib, 0, 0}, 100000, "Silent"), input), CFileTransfer::RESULT_SENT);
    // Waiting for a complete file in the instrument ensures that all three blocks (48640 + 48640 +
    // 2720) have arrived, so the acknowledgement is the only thing missing when the timer fires.
    ASSERT_TRUE(PumpUntil([&] { return m_client.Endpoint().IsRunning() && Stored(kSampLib, 0, 0) && Stored(kSampLib, 0, 0)->IsComplete(); }));
    m_client.Endpoint().Notify();
    // Checked without pumping again: the error is reported from within Notify.
    EXPECT_THAT(m_errors, testing::ElementsAre(wxString("Timeout: No reply from synth")));
    // The data is complete in the instrument, yet no completion may be reported, because the
    // client has no confirmation of it.
    EXPECT_EQ(m_outcome.status, -1);
}

} // namespace
