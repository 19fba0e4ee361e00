/*
 * Exercises the file transfer client's session rules over a scripted port: connecting, one request
 * at a time, replies, timeouts, link errors and disconnection. A request moves the client from
 * idle into a state of its own and starts the reply timer; the matching reply returns it to idle
 * or, for some failures, to a failed state that only ResetState leaves. Tests write the
 * instrument's replies with the client's own endpoint and let time run out by calling Notify on
 * it. The listener is a strict mock, so where no expectation is set the test also proves silence.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "tavik/port/porterror.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::Protocol::FileTransfer;
using namespace Tavik::Protocol::FileTransfer;
using Sorvel::Test::Bytes;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::ToHex;
using testing::_;
using testing::Invoke;
using testing::StrictMock;

namespace {

using CFileTransferCoreListener = Sorvel::Test::CFileTransferListener;

// A scripted port whose device accepts messages of a chosen size.
class CSizedPort : public CScriptedPort {
public:
    uint32_t MaxMessageSize() const override { return m_maxMessageSize; }
    // The client takes its block size from this on connection, so a test sets it before calling
    // Connect.
    uint32_t m_maxMessageSize = 0xC000;
};

// Eighteen bytes, as the first word says (0x12). The third word is the protocol version, here the
// client's default of 10, the fourth the message code, and the last two bytes the trailer.
const char* const kResetFrame = "00 00 00 12 00 00 00 0C 00 00 00 0A 00 00 00 39 A2 BC";

using Request = std::function<CFileTransfer::ERequestResult(CFileTransfer&)>;

// Every request the client offers, with arguments it would accept once connected.
const std::pair<const char*, Request> kRequests[] = {
    {"Reset", [](CFileTransfer& c) { return c.Reset(); }},
    {"QueryContentVersion", [](CFileTransfer& c) { return c.QueryContentVersion(); }},
    {"Begin", [](CFileTransfer& c) { return c.Begin(0); }},
    {"InvalidateEnable", [](CFileTransfer& c) { return c.InvalidateEnable(0, true); }},
};

class FileTransferCore : public testing::Test {
protected:
    void Connect()
    {
        // The expectation comes first because the port calls the listener from inside
        // NotifyConnected.
        EXPECT_CALL(m_listener, OnConnected());
        m_port.NotifyConnected();
        testing::Mock::VerifyAndClearExpectations(&m_listener);
    }

    // The instrument's reply, written by an endpoint of the client's version.
    template <class M>
    void Reply(const std::function<void(M&)>& fill = nullptr)
    {
        // Built on the client's endpoint, so the reply is laid out in the version the client
        // currently speaks. Without a fill function the message goes out with its default fields.
        M reply(&m_client.Endpoint());
        if (fill)
            fill(reply);
        // The 0 says only that the port accepted the frame; a reply the client drops gives 0 as
        // well.
        ASSERT_EQ(m_port.Receive(Sorvel::Test::WriteFrame(reply)), 0);
    }

    template <class M>
    void ReplyStatus(int32_t status)
    {
        Reply<M>([status](M& m) { m.m_status = status; });
    }

    // Begin on a partition, acknowledged.
    void Open(int partition)
    {
        ASSERT_EQ(m_client.Begin(partition), CFileTransfer::RESULT_SENT);
        EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, partition, wxString("Success")));
        Reply<CAckBegin>([partition](CAckBegin& m) { m.m_status = 0; m.m_partition = partition; });
        testing::Mock::VerifyAndClearExpectations(&m_listener);
    }

    // The listener gets a text for the user and a detail. For these errors both are the same; a
    // failed link is the case where they differ.
    void ExpectProtocolError(const wxString& text) { EXPECT_CALL(m_listener, OnProtocolError(text, text)); }

    // The client holds pointers to the port and the listener, so it is declared last and destroyed
    // first.
    CSizedPort m_port;
    StrictMock<CFileTransferCoreListener> m_listener;
    CFileTransfer m_client{&m_port, &m_listener};
};

} // namespace

TEST_F(FileTransferCore, RefusesEveryRequestUntilConnected)
{
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DISCONNECTED);
    for (const auto& [name, request] : kRequests)
        EXPECT_EQ(request(m_client), CFileTransfer::RESULT_BUSY) << name;
    EXPECT_EQ(m_client.End(-1), CFileTransfer::RESULT_BUSY);
    // ResetState ends a failure, not a missing connection: it must not make a disconnected client
    // idle.
    m_client.ResetState();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DISCONNECTED);
    EXPECT_TRUE(m_port.m_sent.empty());
}

TEST_F(FileTransferCore, SizesItsBuffersFromTheDevice)
{
    struct SCase {
        uint32_t maxMessageSize;
        uint32_t maxBlockSize;
    };
    // A block is the message size less 42 bytes, with a ceiling of 1048576. So 4096 gives 4054, 43
    // gives 1, and 1048618 is the first size to reach the ceiling, where 0x7FFFFFFF stays too.
    for (const SCase& c : {SCase{4096, 4054}, SCase{0xC000, 0xC000 - 42}, SCase{43, 1}, SCase{1048617, 1048575},
                           SCase{1048618, 1048576}, SCase{0x7FFFFFFF, 1048576}}) {
        m_port.m_maxMessageSize = c.maxMessageSize;
        // Connecting again without a disconnection in between must size everything anew.
        Connect();
        EXPECT_EQ(m_client.GetMaxBlockSize(), c.maxBlockSize) << c.maxMessageSize;
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    }
}

// A device whose messages cannot hold one byte of a block gets no session, rather than a
// block size that wrapped around and buffers it would overrun.
TEST_F(FileTransferCore, RefusesADeviceTooSmallForOneBlock)
{
    // 42 leaves no room for a single byte. 18 would give 4294967272 as an unsigned difference, so
    // the size has to be checked before subtracting.
    for (uint32_t size : {42u, 18u, 0u}) {
        m_port.m_maxMessageSize = size;
        // Only the error is expected: an OnConnected call here would fail the strict mock.
        ExpectProtocolError("Buffer size error");
        m_port.NotifyConnected();
        testing::Mock::VerifyAndClearExpectations(&m_listener);
        EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DISCONNECTED) << size;
        EXPECT_EQ(m_client.Reset(), CFileTransfer::RESULT_BUSY);
    }
    EXPECT_TRUE(m_port.m_sent.empty());
}

TEST_F(FileTransferCore, SendsOneRequestAtATimeWithItsReplyTimer)
{
    Connect();
    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    ASSERT_EQ(m_port.m_sent.size(), 1u);
    EXPECT_EQ(ToHex(m_port.m_sent[0]), kResetFrame);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_RESET);
    EXPECT_TRUE(m_client.Endpoint().IsRunning());
    // The interval is in milliseconds, so a reply has one minute.
    EXPECT_EQ(m_client.Endpoint().GetInterval(), 60000);

    // Reset is refused along with the others while a reset is under way, and the refusals put no
    // frame on the port.
    for (const auto& [name, request] : kRequests)
        EXPECT_EQ(request(m_client), CFileTransfer::RESULT_BUSY) << name;
    EXPECT_EQ(m_port.m_sent.size(), 1u);

    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_DONE, wxString("Success")));
    ReplyStatus<CAckReset>(STATUS_SUCCESS);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    EXPECT_FALSE(m_client.Endpoint().IsRunning());
}

TEST_F(FileTransferCore, WritesInTheVersionTheInstrumentSpeaks)
{
    // The version given here must appear in the third header word, as 5 instead of the default 10.
    m_client.SetProtocolVersion(5);
    Connect();
    ASSERT_EQ(m_client.Begin(3), CFileTransfer::RESULT_SENT);
    ASSERT_EQ(m_client.GetState(), CFileTransfer::STATE_BEGIN);
    // The trailer is cut off before comparing. The length word still counts it: 16 header bytes, 4
    // for the partition and 2 for the trailer make 0x16.
    EXPECT_EQ(ToHex(Bytes(m_port.m_sent[0].begin(), m_port.m_sent[0].end() - 2)),
              "00 00 00 16 00 00 00 0C 00 00 00 05 00 00 00 04 00 00 00 03");
}

TEST_F(FileTransferCore, BeginAndEndBracketOnePartition)
{
    Connect();
    // These refusals come from the client itself and leave it idle, or the End below would be
    // answered with busy.
    for (int partition : {32, -1, 1000})
        EXPECT_EQ(m_client.Begin(partition), CFileTransfer::RESULT_PARTITION_ERROR) << partition;
    EXPECT_EQ(m_client.End(-1), CFileTransfer::RESULT_SENT) << "nothing open: -1 is current";
    EXPECT_CALL(m_listener, OnEndSent(IFileTransfer::STATUS_DONE, -1, wxString("Success")));
    ReplyStatus<CAckEnd>(STATUS_SUCCESS);

    Open(3);
    EXPECT_EQ(m_client.GetCurrentPartition(), 3);
    // End must name the partition that is open. A wrong number is refused locally and leaves
    // partition 3 open, so the right one still works.
    EXPECT_EQ(m_client.End(2), CFileTransfer::RESULT_PARTITION_ERROR);
    ASSERT_EQ(m_client.End(3), CFileTransfer::RESULT_SENT);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_END);
    EXPECT_CALL(m_listener, OnEndSent(IFileTransfer::STATUS_DONE, 3, wxString("Success")));
    ReplyStatus<CAckEnd>(STATUS_SUCCESS);
    // The partition counts as closed once the acknowledgement is in, and -1 is current again.
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

TEST_F(FileTransferCore, FailureStatusesFailTheClientUntilResetState)
{
    Connect();
    Open(3);
    ASSERT_EQ(m_client.End(3), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnEndSent(IFileTransfer::STATUS_FAILED, 3, wxString("Success")));
    ReplyStatus<CAckEnd>(STATUS_PARTITION_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    // The partition is given up even though the instrument refused to end it.
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);
    // A failed client refuses requests as busy until ResetState, just as one with a request under
    // way does.
    EXPECT_EQ(m_client.Reset(), CFileTransfer::RESULT_BUSY);
    m_client.ResetState();

    ASSERT_EQ(m_client.Begin(4), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_FAILED, 4, wxString("Success")));
    Reply<CAckBegin>([](CAckBegin& m) { m.m_status = STATUS_PARTITION_ERROR; m.m_partition = 4; });
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();
    // Partition 4 never became current, so ending it is refused without a frame being sent.
    EXPECT_EQ(m_client.End(4), CFileTransfer::RESULT_PARTITION_ERROR) << "a failed Begin opens nothing";

    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_FAILED, wxString("Success")));
    ReplyStatus<CAckReset>(STATUS_INTERNAL_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

TEST_F(FileTransferCore, ContentVersionAndInvalidationEnable)
{
    Connect();
    ASSERT_EQ(m_client.QueryContentVersion(), CFileTransfer::RESULT_SENT);
    // ToHex writes three characters per byte, so the message code at byte 12 starts at character
    // 36 and its four bytes take 11.
    EXPECT_EQ(ToHex(m_port.m_sent.back()).substr(36, 11), "00 00 00 3D");
    EXPECT_CALL(m_listener, OnContentVersion(0x20001u));
    Reply<CRpyContentVersion>([](CRpyContentVersion& m) { m.m_contentVersion = 0x20001; });

    ASSERT_EQ(m_client.InvalidateEnable(2, false), CFileTransfer::RESULT_SENT);
    // The payload is two words: the partition 2, then 0 for false.
    EXPECT_EQ(ToHex(Bytes(m_port.m_sent.back().begin() + 16, m_port.m_sent.back().end() - 2)),
              "00 00 00 02 00 00 00 00");
    // A refusal is reported but does not fail the client.
    EXPECT_CALL(m_listener, OnInvalidateEnable(IFileTransfer::STATUS_FAILED, 2));
    Reply<CAckInvalidateEnable>([](CAckInvalidateEnable& m) { m.m_status = STATUS_FILE_ERROR; m.m_partition = 2; });
    // Unlike a refused Begin, End or Reset, this refusal leaves the client idle, so no ResetState
    // is needed.
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// Nothing on the wire tells which request a reply answers: one that nothing waits for is
// dropped, whatever it says, and never passes for the answer of a later request.
TEST_F(FileTransferCore, RepliesNothingWaitsForAreDropped)
{
    // These cover success and failure statuses, unfilled replies, and an acknowledged Begin that
    // would open partition 1 if it were believed.
    const std::function<void()> strays[] = {
        [this] { ReplyStatus<CAckReset>(0); },
        [this] { ReplyStatus<CAckEraseAll>(0); },
        [this] { ReplyStatus<CAckEraseBlock>(STATUS_FILE_ERROR); },
        [this] { Reply<CRpyEraseStatus>(); },
        [this] { Reply<CRpyFileInfo>(); },
        [this] { Reply<CRpyContentVersion>(); },
        [this] { Reply<CAckBegin>([](CAckBegin& m) { m.m_status = 0; m.m_partition = 1; }); },
    };
    Connect();
    for (const auto& stray : strays)
        stray();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);

    // A reply to another request than the one outstanding, and the same reply twice.
    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    // This answers a Begin while a Reset is under way. It must neither complete the reset nor stop
    // its timer.
    Reply<CAckBegin>();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_RESET);
    EXPECT_TRUE(m_client.Endpoint().IsRunning()) << "the reply timer still guards the reset";
    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_DONE, wxString("Success")));
    ReplyStatus<CAckReset>(0);
    // The first acknowledgement used up the wait. A second OnResetSent would exceed the single
    // call expected.
    ReplyStatus<CAckReset>(0);
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

TEST_F(FileTransferCore, RequestsFromTheInstrumentAreIgnored)
{
    Connect();
    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    // These are messages the client itself sends. Arriving from the other side, they change
    // neither state nor timer and reach no callback.
    Reply<CReqReset>();
    Reply<CQryPartList>();
    Reply<CReqFileWrite>();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_RESET);
    EXPECT_TRUE(m_client.Endpoint().IsRunning());
}

TEST_F(FileTransferCore, NoReplyInTimeFailsTheClient)
{
    Connect();
    ASSERT_EQ(m_client.Begin(1), CFileTransfer::RESULT_SENT);
    ExpectProtocolError("Timeout: No reply from synth");
    // Stands for the timer running out, without waiting the full minute.
    m_client.Endpoint().Notify();
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);

    // The late reply of the request given up is dropped: it reports nothing and opens nothing.
    Reply<CAckBegin>([](CAckBegin& m) { m.m_status = 0; m.m_partition = 1; });
    // Had the late acknowledgement been taken, partition 1 would now be open and OnBeginSent would
    // have fired.
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    m_client.ResetState();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
}

// After a time-out the next request's own reply is taken even when the late one never comes,
// and a late reply still on its way behind a reply of the same kind is dropped.
TEST_F(FileTransferCore, ALateReplyNeverPassesForTheNextRequestsOwn)
{
    Connect();
    ASSERT_EQ(m_client.Begin(1), CFileTransfer::RESULT_SENT);
    ExpectProtocolError("Timeout: No reply from synth");
    m_client.Endpoint().Notify();
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    m_client.ResetState();
    ASSERT_EQ(m_client.Begin(2), CFileTransfer::RESULT_SENT);
    // Replies are matched by kind, not by partition. The second Begin asked for 2 but takes the
    // first acknowledgement to arrive, and the listener is told the partition that reply names, 1.
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, 1, testing::_));
    Reply<CAckBegin>([](CAckBegin& m) { m.m_status = 0; m.m_partition = 1; });
    ASSERT_EQ(m_client.QueryPartitionState(1), CFileTransfer::RESULT_SENT);
    // The second begin's reply comes behind the first's: dropped, the state query waits on.
    Reply<CAckBegin>([](CAckBegin& m) { m.m_status = 0; m.m_partition = 2; });
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    // The wait is now for a partition state, so another Begin acknowledgement has nothing to
    // answer and the state stays.
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_PARTITION_STATE);
}

// A frame that failed its checks may have been a stray one, with the reply still on its way:
// the client waits for that reply, and reports the broken frame only when none comes in time.
// A failure of the link itself is reported at once.
TEST_F(FileTransferCore, ABrokenFrameWaitsForTheOwedReply)
{
    // Without a request under way there is no reply a broken frame could have been, so neither
    // this error nor the one after connecting is reported or remembered.
    m_port.NotifyError({Tavik::Port::PORT_CRC_ERROR, 0});  // disconnected: nothing
    Connect();
    m_port.NotifyError({Tavik::Port::PORT_CRC_ERROR, 0});  // idle: nothing
    EXPECT_FALSE(m_client.HasBrokenFrame());

    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    m_port.NotifyError({Tavik::Port::PORT_CRC_ERROR, 0});
    // A second broken frame, of another kind, changes nothing: the client still waits and reports
    // neither.
    m_port.NotifyError({Tavik::Port::PORT_BUFFER_SIZE_ERROR, 0});
    EXPECT_TRUE(m_client.HasBrokenFrame());
    EXPECT_TRUE(m_client.Endpoint().IsRunning());
    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_DONE, wxString("Success")));
    ReplyStatus<CAckReset>(0);
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    // The good reply settles the request and wipes the memory of the broken frames, so a later
    // timeout cannot blame them.
    EXPECT_FALSE(m_client.HasBrokenFrame());
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);

    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    m_port.NotifyError({Tavik::Port::PORT_CRC_ERROR, 0});
    // With a broken frame remembered, running out of time reports that frame's error in place of
    // the usual timeout text.
    ExpectProtocolError("Message CRC error");
    m_client.Endpoint().Notify();
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    EXPECT_FALSE(m_client.HasBrokenFrame());
    m_client.ResetState();

    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    // The link failed: the user reads that, and the port's own words are the detail.
    EXPECT_CALL(m_listener, OnProtocolError(wxString("The USB connection to the instrument failed"), wxString("Scripted port error 19")));
    // Unlike the frame errors above, this one is passed on at once. It does not end the request,
    // though: the state and the timer stay as they were.
    m_port.NotifyError({19, 31});
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_RESET) << "the file manager recovers";
    EXPECT_TRUE(m_client.Endpoint().IsRunning());

    // A link error is not remembered as a broken frame, so the report is the plain timeout.
    ExpectProtocolError("Timeout: No reply from synth");
    m_client.Endpoint().Notify();
    m_port.NotifyError({Tavik::Port::PORT_CRC_ERROR, 0});  // failed: nothing
}

TEST_F(FileTransferCore, InvalidationsPassInEveryState)
{
    auto notices = [this](int partition) {
        // Each round uses its own partition number, so a notice left over from an earlier round
        // would not match.
        EXPECT_CALL(m_listener, OnInvalidatePartition(partition));
        EXPECT_CALL(m_listener, OnInvalidateBank(partition, 3));
        EXPECT_CALL(m_listener, OnInvalidateFile(partition, 3, 4));
        Reply<CInvalidatePart>([partition](CInvalidatePart& m) { m.m_partition = partition; });
        Reply<CInvalidateBank>([partition](CInvalidateBank& m) { m.m_partition = partition; m.m_bank = 3; });
        Reply<CInvalidateFile>([partition](CInvalidateFile& m) { m.m_partition = partition; m.m_bank = 3; m.m_location = 4; });
        // This clears all expectations on the listener, so the one for OnResetSent below may be
        // set only after the last round.
        testing::Mock::VerifyAndClearExpectations(&m_listener);
    };
    // The first round comes before any connection: notices do not depend on a session.
    notices(0);
    Connect();
    notices(1);
    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    notices(2);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_RESET);
    EXPECT_TRUE(m_client.Endpoint().IsRunning()) << "the reply timer keeps running";
    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_DONE, wxString("Success")));
    ReplyStatus<CAckReset>(0);
}

TEST_F(FileTransferCore, DisconnectionEndsTheSession)
{
    Connect();
    Open(2);
    ASSERT_EQ(m_client.End(2), CFileTransfer::RESULT_SENT);
    // Only the disconnection is announced. The End under way is dropped without an OnEndSent, and
    // its timer stops.
    EXPECT_CALL(m_listener, OnDisconnected());
    m_port.NotifyDisconnected();
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_DISCONNECTED);
    EXPECT_FALSE(m_client.Endpoint().IsRunning());
    EXPECT_EQ(m_client.Reset(), CFileTransfer::RESULT_BUSY);

    // A new connection starts with nothing open.
    Connect();
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);
    // Partition 2 was open in the old session, but after reconnecting only -1 is current, so
    // ending 2 is refused.
    EXPECT_EQ(m_client.End(2), CFileTransfer::RESULT_PARTITION_ERROR);
}

TEST_F(FileTransferCore, MalformedAwaitedReplyFailsAtOnce)
{
    Connect();
    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    // A CAckReset without its status, and a notice without its fields.
    const Bytes noStatus = Sorvel::Test::FromHex("00 00 00 12 00 00 00 0C 00 00 00 0A 00 00 00 3A 00 00");
    // This is a header and a trailer with no payload, like the frame before it, but of a kind no
    // request waits for.
    const Bytes noPartition = Sorvel::Test::FromHex("00 00 00 12 00 00 00 0C 00 00 00 0A 00 00 00 2A 00 00");
    for (const Bytes& frame : {noStatus, noPartition}) {
        // Byte 15 is the low byte of the message code, and 0x3A is the awaited acknowledgement.
        // Only that frame fails the client, with an error of its own instead of a wait for the
        // timer; the unreadable notice is dropped in silence.
        if (frame[15] == 0x3A)
            ExpectProtocolError("The instrument's reply could not be read");
        // The frames above end in two zero bytes in place of a trailer, so they are resealed
        // before the port gets them.
        ASSERT_EQ(m_port.Receive(Sorvel::Test::Reseal(frame)), 0);
    }
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_FAILED);
    EXPECT_FALSE(m_client.Endpoint().IsRunning());
}

TEST_F(FileTransferCore, RequestThatCannotBeSentFailsAtOnce)
{
    Connect();
    m_port.m_failSends = true;
    // The failure comes back as the return value alone: no callback, no timer and no failed state.
    // The client stays idle, so the request can be repeated as soon as sending works.
    EXPECT_EQ(m_client.Reset(), CFileTransfer::RESULT_ERROR);
    EXPECT_EQ(m_client.GetState(), CFileTransfer::STATE_IDLE);
    EXPECT_FALSE(m_client.Endpoint().IsRunning());
    m_port.m_failSends = false;
    EXPECT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
}

TEST(FileTransferClient, ListenerMayDeleteTheClientInACallback)
{
    CSizedPort port;
    StrictMock<CFileTransferCoreListener> listener;
    auto* client = new CFileTransfer(&port, &listener);
    // The endpoint's address is noted now, because it cannot be asked of the client once that is
    // deleted.
    const auto* endpoint = &client->Endpoint();
    EXPECT_CALL(listener, OnConnected());
    port.NotifyConnected();
    ASSERT_EQ(client->Reset(), CFileTransfer::RESULT_SENT);
    EXPECT_CALL(listener, OnProtocolError(_, _)).WillOnce(Invoke([&](const wxString&, const wxString&) { delete client; }));
    // The client is deleted while its own endpoint's Notify is still running, so nothing on that
    // path may touch a member once the listener has been called.
    client->Endpoint().Notify();
    EXPECT_FALSE(port.IsRegistered(endpoint));

    client = new CFileTransfer(&port, &listener);
    endpoint = &client->Endpoint();
    EXPECT_CALL(listener, OnConnected());
    port.NotifyConnected();
    ASSERT_EQ(client->Begin(0), CFileTransfer::RESULT_SENT);
    // The same on the path of a received reply: the port is still inside Receive when the client
    // and its endpoint go.
    EXPECT_CALL(listener, OnBeginSent(IFileTransfer::STATUS_DONE, 0, _)).WillOnce(Invoke([&](int, int, const wxString&) { delete client; }));
    CAckBegin ack(&client->Endpoint());
    ack.m_status = 0;
    ack.m_partition = 0;
    // The frame is written before Receive is entered, while the endpoint that the message was
    // built on still exists.
    EXPECT_EQ(port.Receive(Sorvel::Test::WriteFrame(ack)), 0);
    EXPECT_FALSE(port.IsRegistered(endpoint));
}

// The numbers are what logs and older callers know; the texts are what a refusal shows.
TEST(FileTransferClient, ResultTexts)
{
    using ERequestResult = IFileTransferClient::ERequestResult;
    // The enumerators skip 2, so that number must fall through to the unknown text and not take a
    // neighbour's.
    const struct {
        ERequestResult result;
        int number;
        const char* text;
    } cases[] = {
        {IFileTransferClient::RESULT_SENT, 0, "Success"},
        {IFileTransferClient::RESULT_ERROR, 1, "Error"},
        {IFileTransferClient::RESULT_BUSY, 3, "Busy"},
        {IFileTransferClient::RESULT_PARTITION_ERROR, 4, "Partition error"},
        {IFileTransferClient::RESULT_BLOCK_SIZE_ERROR, 5, "Transfer unit larger than the largest block"},
        // Numbers outside the set, as a cast from an old log or a stray int would give.
        {static_cast<ERequestResult>(2), 2, "Unknown error"},
        {static_cast<ERequestResult>(-1), -1, "Unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.result), c.number) << c.text;
        EXPECT_STREQ(IFileTransferClient::ResultText(c.result), c.text) << c.number;
    }
}

// The callbacks' numbers are what logs show and the file manager's messages print.
TEST(FileTransferClient, CallbackTexts)
{
    using EStatus = IFileTransfer::EStatus;
    using EFileInfo = IFileTransfer::EFileInfo;
    using EProgressAnswer = IFileTransfer::EProgressAnswer;
    const struct {
        int value;
        int number;
        const char* text;
        // Lambdas without captures convert to plain function pointers, so one table can cover
        // three enumerations. Each casts the int back to the type its text function takes.
        const char* (*table)(int);
    } cases[] = {
        {IFileTransfer::STATUS_DONE, 0, "Done", [](int v) { return IFileTransfer::StatusText(EStatus(v)); }},
        {IFileTransfer::STATUS_FAILED, 1, "Failed", [](int v) { return IFileTransfer::StatusText(EStatus(v)); }},
        {IFileTransfer::STATUS_CANCELLED, 2, "Cancelled", [](int v) { return IFileTransfer::StatusText(EStatus(v)); }},
        {3, 3, "Unknown status", [](int v) { return IFileTransfer::StatusText(EStatus(v)); }},
        {IFileTransfer::FILE_INFO_FOUND, 0, "Found", [](int v) { return IFileTransfer::FileInfoText(EFileInfo(v)); }},
        {IFileTransfer::FILE_INFO_FAILED, 1, "Failed", [](int v) { return IFileTransfer::FileInfoText(EFileInfo(v)); }},
        {IFileTransfer::FILE_INFO_NOT_FOUND, 5, "Not found",
         [](int v) { return IFileTransfer::FileInfoText(EFileInfo(v)); }},
        {2, 2, "Unknown result", [](int v) { return IFileTransfer::FileInfoText(EFileInfo(v)); }},
        {IFileTransfer::PROGRESS_CONTINUE, 0, "Continue",
         [](int v) { return Orsk::Progress::ProgressAnswerText(EProgressAnswer(v)); }},
        {IFileTransfer::PROGRESS_CANCEL, 1, "Cancel",
         [](int v) { return Orsk::Progress::ProgressAnswerText(EProgressAnswer(v)); }},
        {-1, -1, "Unknown answer", [](int v) { return Orsk::Progress::ProgressAnswerText(EProgressAnswer(v)); }},
    };
    for (const auto& c : cases) {
        // The enumerator is checked against its number first, so renumbering one fails even when
        // its text still fits.
        EXPECT_EQ(c.value, c.number) << c.text;
        EXPECT_STREQ(c.table(c.value), c.text) << c.number;
    }
}
