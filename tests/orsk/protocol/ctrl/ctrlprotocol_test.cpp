/*
 * Drives a protocol query client over a scripted port and checks what it stores and what it
 * reports. A query puts one frame on the port and starts a reply timer; the test then plays the
 * instrument by handing a reply frame to the port, or plays the clock by calling Notify on the
 * client. Outcomes reach a strict mock listener, so a callback no test expects is a failure, and
 * expectations are set before the reply or Notify that triggers them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "tavik/bitstreamo.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::Protocol::Ctrl;
using Sorvel::Test::Bytes;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::FromHex;
using Sorvel::Test::ToHex;
using testing::Invoke;

namespace {

// Eighteen bytes in all: the first word is the frame's own length (0x12), the fourth the message
// code 2, and the last two bytes the trailer. The replies below carry code 3 in the same place.
const char* const kQuery = "00 00 00 12 00 00 00 07 00 00 00 00 00 00 00 02 67 91";

class CCtrlListener : public ICtrlProtocol {
public:
    MOCK_METHOD(void, OnProtocolQueryCompleted, (int result), (override));
};

class CtrlProtocolTest : public testing::Test {
protected:
    // A CRpyProtocol frame holding the {id, version} entries, with its length and CRC.
    Bytes ReplyFrame(const Bytes& entries)
    {
        Bytes frame = FromHex("00 00 00 00 00 00 00 07 00 00 00 00 00 00 00 03");
        frame.push_back(static_cast<uint8_t>(entries.size() / 2));
        frame.insert(frame.end(), entries.begin(), entries.end());
        // Three entries give a body of 16 + 1 + 6 = 23 bytes and a frame of 25, so the trailer is
        // written from bit 184. The resize must come first, because the stream writes into the
        // vector's own buffer.
        const uint32_t body = uint32_t(frame.size());
        frame.resize(body + 2);
        Tavik::CBitStreamO out(frame.data(), uint32_t(frame.size() * 8));
        out.SetBitPos(body * 8);
        m_port.WriteTrailer(nullptr, out);
        return frame;
    }

    // The client registers with the port when constructed and keeps using the listener, so both
    // are declared before it and destroyed after it.
    CScriptedPort m_port;
    testing::StrictMock<CCtrlListener> m_listener;
    CCtrlProtocol m_client{&m_port, &m_listener};
};

} // namespace

TEST_F(CtrlProtocolTest, QueriesAndStoresTheListedProtocols)
{
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(m_client.GetProtocolVersion(slot), -1) << "no reply yet";
        EXPECT_FALSE(m_client.HasProtocol(slot));
    }
    ASSERT_EQ(m_client.QueryProtocols(), CCtrlProtocol::QUERY_SENT);
    ASSERT_EQ(m_port.m_sent.size(), 1u);
    EXPECT_EQ(ToHex(m_port.m_sent[0]), kQuery);
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_EQ(m_client.GetInterval(), 60000);

    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(ICtrlProtocol::QUERY_COMPLETED));
    // Id 20 lies beyond the 16 slots checked. It must not wrap round to slot 20 - 16 = 4, which
    // the loop expects to be absent.
    ASSERT_EQ(m_port.Receive(ReplyFrame({12, 10, 6, 1, 20, 5})), 0);
    EXPECT_FALSE(m_client.IsRunning());
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(m_client.HasProtocol(slot), slot == 6 || slot == 12) << slot;
        // Once a reply is stored, an unlisted protocol reads 0; -1 is kept for having no reply at
        // all.
        EXPECT_EQ(m_client.GetProtocolVersion(slot), slot == 12 ? 10 : slot == 6 ? 1 : 0) << slot;
    }
}

TEST_F(CtrlProtocolTest, EmptyListLeavesEverySlotAbsent)
{
    m_client.QueryProtocols();
    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(0));
    m_port.Receive(ReplyFrame({}));
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_FALSE(m_client.HasProtocol(slot));
        EXPECT_EQ(m_client.GetProtocolVersion(slot), 0);
    }
}

TEST_F(CtrlProtocolTest, SecondQueryWhileOneRunsIsRefused)
{
    m_client.QueryProtocols();
    EXPECT_EQ(m_client.QueryProtocols(), CCtrlProtocol::QUERY_BUSY);
    EXPECT_EQ(m_port.m_sent.size(), 1u);
}

TEST_F(CtrlProtocolTest, UnaskedReplyIsIgnored)
{
    // Nothing was asked, so the strict listener must hear nothing and the versions stay at -1.
    m_port.Receive(ReplyFrame({12, 10}));
    EXPECT_EQ(m_client.GetProtocolVersion(12), -1);

    m_client.QueryProtocols();
    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(0));
    m_port.Receive(ReplyFrame({12, 10}));
    m_port.Receive(ReplyFrame({12, 3})); // a duplicate does not replace the stored reply
    EXPECT_EQ(m_client.GetProtocolVersion(12), 10);
}

TEST_F(CtrlProtocolTest, TimeoutIsReportedAndALateReplyStillCounts)
{
    m_client.QueryProtocols();
    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(ICtrlProtocol::QUERY_TIMEOUT));
    m_client.Notify();
    testing::Mock::VerifyAndClearExpectations(&m_listener);

    // The timeout reports but does not release the query: a new one is still refused, and the late
    // reply completes the old one.
    EXPECT_EQ(m_client.QueryProtocols(), CCtrlProtocol::QUERY_BUSY);
    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(ICtrlProtocol::QUERY_COMPLETED));
    m_port.Receive(ReplyFrame({12, 9}));
    EXPECT_EQ(m_client.GetProtocolVersion(12), 9);
}

TEST_F(CtrlProtocolTest, ConnectionForgetsTheReplyAndTheOutstandingQuery)
{
    m_client.QueryProtocols();
    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(0));
    m_port.Receive(ReplyFrame({12, 9}));

    m_port.NotifyDisconnected();
    EXPECT_EQ(m_client.GetProtocolVersion(12), -1);

    m_client.QueryProtocols();
    // This query got no reply. Connecting drops it without a callback, otherwise the next one
    // would be refused as busy.
    m_port.NotifyConnected();
    EXPECT_EQ(m_client.QueryProtocols(), CCtrlProtocol::QUERY_SENT);
}

TEST_F(CtrlProtocolTest, FailedSendEndsInTheTimeout)
{
    m_port.m_failSends = true;
    // A failed send is not returned to the caller; the timer runs on and the listener learns of it
    // as a timeout.
    EXPECT_EQ(m_client.QueryProtocols(), CCtrlProtocol::QUERY_SENT);
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_CALL(m_listener, OnProtocolQueryCompleted(ICtrlProtocol::QUERY_TIMEOUT));
    m_client.Notify();
}

TEST(CtrlProtocol, ListenerMayDeleteTheClientInsideTheCallback)
{
    CScriptedPort port;
    CCtrlListener listener;
    auto* client = new CCtrlProtocol(&port, &listener);
    EXPECT_TRUE(port.IsRegistered(client));
    // From this callback on the pointer dangles, so the client must not touch its members after
    // notifying and the test must not dereference it.
    EXPECT_CALL(listener, OnProtocolQueryCompleted(0)).WillOnce(Invoke([&](int) { delete client; }));
    client->QueryProtocols();
    const Bytes reply = FromHex("00 00 00 15 00 00 00 07 00 00 00 00 00 00 00 03 01 0C 0A 00 00");
    Bytes frame = reply;
    Tavik::CBitStreamO out(frame.data(), uint32_t(frame.size() * 8));
    // The trailer starts behind 16 header bytes, one count byte and one two-byte entry: 19 bytes.
    out.SetBitPos(19 * 8);
    port.WriteTrailer(nullptr, out);
    EXPECT_EQ(port.Receive(frame), 0);
    EXPECT_FALSE(port.IsRegistered(client));
}
