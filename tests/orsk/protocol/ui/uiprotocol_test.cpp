/*
 * Checks a UI protocol client against a scripted port: which frames it sends, which calls it
 * refuses and what its listener hears. Begin, end and info requests wait for an answer, and the
 * client is itself the timer that guards the wait; text and progress go out unanswered, but need a
 * display learnt from an info reply. A wait ends in an answer, a port error or the time-out, which
 * the tests trigger by calling Notify. After a time-out, a port error during a wait, or a refused
 * end or info request, the client turns further requests away with SEND_BUSY.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/protocol/ui/iuifinish.h"
#include "orsk/protocol/ui/uiprotocol.h"
#include "tavik/port/porterror.h"
#include "tests/support/messagelog.h"
#include "tests/support/protocolclientfixture.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::Protocol::UI;
using namespace Tavik::Protocol::UI;
using Sorvel::Test::Bytes;
using Sorvel::Test::CProtocolClientFixture;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::Reseal;
using Sorvel::Test::ToHex;
using Sorvel::Test::WriteFrame;
using testing::_;
using testing::Invoke;

namespace {

// The whole frame of a begin request. The first word, 0x12, equals its 18 bytes; the fourth word
// is the message code, 0 here, and 2 for end and 4 for info in the tests below. The last two bytes
// change with the content.
const char* const kBegin = "00 00 00 12 00 00 00 06 00 00 00 01 00 00 00 00 06 A1";

class CUIListener : public IUIFinish {
public:
    MOCK_METHOD(void, OnBeginFinished, (int result), (override));
    MOCK_METHOD(void, OnEndFinished, (int result), (override));
    MOCK_METHOD(void, OnInfoFinished, (int result, unsigned count, const SDisplayEntry* entries), (override));
};

class UIProtocolTest : public testing::Test, protected CProtocolClientFixture<CUIListener> {
protected:
    // The call inside is qualified because this member hides the base class's Answer, which also
    // takes the client.
    template <class M>
    int32_t Answer(uint32_t status)
    {
        return CProtocolClientFixture::Answer<M>(m_client, status);
    }

    // Fills every entry with the same values and sets the count separately, so a reply can claim
    // more or fewer entries than it carries.
    int32_t AnswerInfo(uint32_t status, uint8_t count, SDisplayEntry first = {16, 1, 0})
    {
        CRpyInfo reply(&m_client);
        reply.m_status = status;
        reply.m_count = count;
        reply.m_entries.fill(first);
        return m_port.Receive(WriteFrame(reply));
    }

    // Makes one display known.
    void LearnDisplay(SDisplayEntry first)
    {
        // An ASSERT that fails here leaves this helper, not the calling test.
        ASSERT_EQ(m_client.QueryInfo(), CUIProtocol::SEND_OK);
        EXPECT_CALL(m_listener, OnInfoFinished(IUIFinish::RESULT_OK, 1u, _));
        ASSERT_EQ(AnswerInfo(0, 1, first), 0);
        // Checks the info callback now and drops its expectation; the sent list is then emptied,
        // so that a test finds its own first frame at index 0.
        testing::Mock::VerifyAndClearExpectations(&m_listener);
        m_port.m_sent.clear();
    }

    // Every request is refused from now on.
    void ExpectFailed()
    {
        // Text and progress must give SEND_BUSY even when no display is known, so the failed state
        // is tested ahead of SEND_NO_DISPLAY.
        EXPECT_EQ(m_client.SendBegin(), CUIProtocol::SEND_BUSY);
        EXPECT_EQ(m_client.SendEnd(), CUIProtocol::SEND_BUSY);
        EXPECT_EQ(m_client.QueryInfo(), CUIProtocol::SEND_BUSY);
        EXPECT_EQ(m_client.SendText("x"), CUIProtocol::SEND_BUSY);
        EXPECT_EQ(m_client.SendProgress(1), CUIProtocol::SEND_BUSY);
    }

    // The port and the listener are members of the base class, so they exist before the client and
    // outlive it.
    CUIProtocol m_client{&m_port, &m_listener};
};

} // namespace

TEST_F(UIProtocolTest, BeginIsSentOnceAndAnswered)
{
    EXPECT_TRUE(m_port.IsRegistered(&m_client));
    ASSERT_EQ(m_client.SendBegin(), CUIProtocol::SEND_OK);
    ASSERT_EQ(m_port.m_sent.size(), 1u);
    EXPECT_EQ(ToHex(m_port.m_sent[0]), kBegin);
    EXPECT_TRUE(m_client.IsRunning());
    // The time-out is 60000 ms, one minute, and is already running once the request has gone out.
    EXPECT_EQ(m_client.GetInterval(), 60000);
    // While the begin waits, neither the same request nor another one gets through, and the sent
    // list stays at one frame.
    EXPECT_EQ(m_client.SendBegin(), CUIProtocol::SEND_BUSY);
    EXPECT_EQ(m_client.SendEnd(), CUIProtocol::SEND_BUSY);
    EXPECT_EQ(m_port.m_sent.size(), 1u);

    EXPECT_CALL(m_listener, OnBeginFinished(IUIFinish::RESULT_OK));
    ASSERT_EQ(Answer<CAckBegin>(0), 0);
    EXPECT_FALSE(m_client.IsRunning());
    EXPECT_EQ(m_client.SendEnd(), CUIProtocol::SEND_OK);
    EXPECT_EQ(ToHex(m_port.m_sent[1]), "00 00 00 12 00 00 00 06 00 00 00 01 00 00 00 02 26 E3");
}

TEST_F(UIProtocolTest, RefusedBeginLeavesTheClientUsableButRefusedEndFailsIt)
{
    m_client.SendBegin();
    EXPECT_CALL(m_listener, OnBeginFinished(IUIFinish::RESULT_REFUSED));
    // Status 0 is success; the 1 here and the 4 of the refused info request further down both
    // reach the listener as RESULT_REFUSED.
    Answer<CAckBegin>(1);
    EXPECT_EQ(m_client.SendEnd(), CUIProtocol::SEND_OK);
    EXPECT_CALL(m_listener, OnEndFinished(IUIFinish::RESULT_REFUSED));
    Answer<CAckEnd>(1);
    ExpectFailed();
}

TEST_F(UIProtocolTest, InfoReplyMakesTheDisplaysKnown)
{
    EXPECT_EQ(m_client.SendText("early"), CUIProtocol::SEND_NO_DISPLAY);
    EXPECT_EQ(m_client.SendProgress(10), CUIProtocol::SEND_NO_DISPLAY);
    EXPECT_TRUE(m_port.m_sent.empty());

    ASSERT_EQ(m_client.QueryInfo(), CUIProtocol::SEND_OK);
    EXPECT_EQ(ToHex(m_port.m_sent[0]), "00 00 00 12 00 00 00 06 00 00 00 01 00 00 00 04 46 25");
    EXPECT_CALL(m_listener, OnInfoFinished(IUIFinish::RESULT_OK, 8u, _))
        .WillOnce(Invoke([](int, unsigned, const SDisplayEntry* entries) {
            EXPECT_EQ(entries[7].width, 20u);
            EXPECT_EQ(entries[7].mode, 2u);
        }));
    // The reply claims 10 entries, but the listener is told 8, so entry 7 is the last one it may
    // read. The count has to be limited before it is used as an index.
    AnswerInfo(0, 10, {20, 2, 0});
    EXPECT_EQ(m_client.SendText("ok"), CUIProtocol::SEND_OK);
}

TEST_F(UIProtocolTest, InfoReplyWithoutEntriesKeepsTextAndProgressRefused)
{
    m_client.QueryInfo();
    EXPECT_CALL(m_listener, OnInfoFinished(IUIFinish::RESULT_OK, 0u, _));
    // Success with a count of 0 is a valid answer: the client can still send a begin, yet knows no
    // display.
    AnswerInfo(0, 0);
    EXPECT_EQ(m_client.SendText("x"), CUIProtocol::SEND_NO_DISPLAY);
    EXPECT_EQ(m_client.SendProgress(1), CUIProtocol::SEND_NO_DISPLAY);
    EXPECT_EQ(m_client.SendBegin(), CUIProtocol::SEND_OK);
}

TEST_F(UIProtocolTest, RefusedInfoFailsTheClientAndALaterReplyIsDropped)
{
    m_client.QueryInfo();
    EXPECT_CALL(m_listener, OnInfoFinished(IUIFinish::RESULT_REFUSED, 0u, _));
    // The reply carries a count of 1, but a refusal is reported with 0 entries.
    AnswerInfo(4, 1);
    ExpectFailed();
    AnswerInfo(0, 1); // would be a second result for one request
}

TEST_F(UIProtocolTest, TextGoesOutInLatin1CutToItsField)
{
    LearnDisplay({40, 1, 0});
    struct Case {
        wxString text;
        std::string sent;
    };
    // The display's width of 40 does not set the limit: 40 letters are cut to 33. In the third
    // case ü and ß become the single bytes FC and DF, and the euro sign, which Latin-1 lacks,
    // becomes a question mark. The literals are split so that the 'e' and '5' that follow are not
    // read as part of a hex escape.
    const Case cases[] = {
        {"Hello", "Hello"},
        {wxString(wxUniChar('y'), 40), std::string(33, 'y')},
        {wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5"), "Gr\xFC\xDF" "e ?5"},
        {"", ""},
    };
    for (const Case& c : cases) {
        m_port.m_sent.clear();
        ASSERT_EQ(m_client.SendText(c.text), CUIProtocol::SEND_OK);
        ASSERT_EQ(m_port.m_sent.size(), 1u);
        const Bytes& frame = m_port.m_sent[0];
        // The frame is 16 bytes of header, six zero bytes, a length byte, the text and two closing
        // bytes: "Hello" gives 18 + 3 + 4 + 5 = 30.
        ASSERT_EQ(frame.size(), 18 + 3 + 4 + c.sent.size());
        EXPECT_EQ(ToHex(Bytes(frame.begin() + 12, frame.begin() + 22)), "00 00 00 06 00 00 00 00 00 00");
        EXPECT_EQ(frame[22], c.sent.size());
        EXPECT_EQ(std::string(frame.begin() + 23, frame.end() - 2), c.sent);
    }
    EXPECT_FALSE(m_client.IsRunning()) << "text expects no answer";
}

TEST_F(UIProtocolTest, ProgressFollowsTheFirstDisplaysMode)
{
    struct Case {
        uint32_t mode;
        int percent;
        const char* payload;
    };
    // Modes 2 and 3 set the second payload byte to 1, modes 0 and 1 leave it 0. The last byte is
    // the low byte of the percentage: 50 is 0x32, and 0x1FF goes out as FF, neither rejected nor
    // capped at 100.
    const Case cases[] = {{2, 50, "00 01 00 32"}, {1, 50, "00 00 00 32"}, {0, 100, "00 00 00 64"}, {3, 0x1FF, "00 01 00 FF"}};
    for (const Case& c : cases) {
        // A new client for each case keeps the display mode learnt in one from carrying over to
        // the next.
        CScriptedPort port;
        testing::StrictMock<CUIListener> listener;
        CUIProtocol client(&port, &listener);
        client.QueryInfo();
        EXPECT_CALL(listener, OnInfoFinished(0, 1u, _));
        CRpyInfo reply(&client);
        reply.m_count = 1;
        reply.m_entries[0] = {16, c.mode, 0};
        port.Receive(WriteFrame(reply));
        ASSERT_EQ(client.SendProgress(c.percent), CUIProtocol::SEND_OK);
        // Index 0 holds the info request, index 1 the progress frame.
        ASSERT_EQ(port.m_sent.size(), 2u);
        const Bytes& frame = port.m_sent[1];
        EXPECT_EQ(frame.size(), 22u);
        EXPECT_EQ(frame[15], CODE_REQ_PROGRESS);
        EXPECT_EQ(ToHex(Bytes(frame.begin() + 16, frame.end() - 2)), c.payload) << c.mode;
        EXPECT_FALSE(client.IsRunning());
    }
}

TEST_F(UIProtocolTest, TimeoutFailsTheClientAndEndsTheRequestOnce)
{
    struct Case {
        const char* name;
        std::function<int(CUIProtocol&)> send;
        std::function<void(CUIListener&)> expect;
    };
    const Case cases[] = {
        {"begin", [](CUIProtocol& c) { return c.SendBegin(); },
         [](CUIListener& l) { EXPECT_CALL(l, OnBeginFinished(IUIFinish::RESULT_TIMEOUT)); }},
        {"end", [](CUIProtocol& c) { return c.SendEnd(); },
         [](CUIListener& l) { EXPECT_CALL(l, OnEndFinished(IUIFinish::RESULT_TIMEOUT)); }},
        {"info", [](CUIProtocol& c) { return c.QueryInfo(); },
         [](CUIListener& l) { EXPECT_CALL(l, OnInfoFinished(IUIFinish::RESULT_TIMEOUT, 0u, _)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A time-out leaves the client refusing requests, so the cases cannot share one.
        CScriptedPort port;
        testing::StrictMock<CUIListener> listener;
        CUIProtocol client(&port, &listener);
        ASSERT_EQ(c.send(client), CUIProtocol::SEND_OK);
        c.expect(listener);
        // Takes the place of the timer firing; the callback has to come from inside this call,
        // since the expectation is checked right after it.
        client.Notify();
        testing::Mock::VerifyAndClearExpectations(&listener);
        EXPECT_EQ(client.SendBegin(), CUIProtocol::SEND_BUSY);
        // Late answers of every kind are dropped: the strict listener hears nothing more.
        for (uint32_t status : {0u, 1u}) {
            CAckBegin begin(&client);
            CAckEnd end(&client);
            CRpyInfo info(&client);
            begin.m_status = end.m_status = info.m_status = status;
            port.Receive(WriteFrame(begin));
            port.Receive(WriteFrame(end));
            port.Receive(WriteFrame(info));
        }
    }
}

TEST_F(UIProtocolTest, PortErrorEndsTheOutstandingRequestAndFailsTheClient)
{
    Fail();
    EXPECT_EQ(m_client.SendBegin(), CUIProtocol::SEND_OK) << "an error while idle changes nothing";

    EXPECT_CALL(m_listener, OnBeginFinished(IUIFinish::RESULT_PORT_ERROR));
    Fail();
    EXPECT_FALSE(m_client.IsRunning()) << "no time-out reports it again";
    // The expectation above allows one call, so neither this second error nor the late
    // acknowledgement may report the begin again.
    Fail();
    Answer<CAckBegin>(0);
    ExpectFailed();
}

TEST_F(UIProtocolTest, AnswerForAnotherRequestLeavesTheOutstandingOneWaiting)
{
    m_client.SendBegin();
    // Neither answer matches the outstanding begin, so no result is reported and the wait goes on.
    Answer<CAckEnd>(0);
    AnswerInfo(0, 1);
    EXPECT_TRUE(m_client.IsRunning()) << "its time-out still guards the begin";
    EXPECT_EQ(m_client.SendEnd(), CUIProtocol::SEND_BUSY);

    // A malformed answer is dropped the same way.
    CAckBegin ack(&m_client);
    // Takes out the last body byte, just ahead of the two closing bytes, so the acknowledgement is
    // one byte short. Receive still returns 0, as it does for a good answer.
    Bytes cut = WriteFrame(ack);
    cut.erase(cut.end() - 3);
    EXPECT_EQ(m_port.Receive(Reseal(cut)), 0);
    EXPECT_TRUE(m_client.IsRunning());

    EXPECT_CALL(m_listener, OnBeginFinished(IUIFinish::RESULT_OK));
    Answer<CAckBegin>(0);
}

TEST_F(UIProtocolTest, ConnectionNoticesLeaveTheStateAlone)
{
    m_client.SendBegin();
    m_port.NotifyDisconnected();
    m_port.NotifyConnected();
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_CALL(m_listener, OnBeginFinished(IUIFinish::RESULT_OK));
    Answer<CAckBegin>(0);
}

TEST_F(UIProtocolTest, FailedSendEndsInTheTimeout)
{
    m_port.m_failSends = true;
    // A send that fails at the port is still SEND_OK to the caller; the listener hears of it
    // through the time-out.
    EXPECT_EQ(m_client.SendBegin(), CUIProtocol::SEND_OK);
    EXPECT_CALL(m_listener, OnBeginFinished(IUIFinish::RESULT_TIMEOUT));
    m_client.Notify();
}

// Uses no fixture, because the fixture's client is a member and could not be deleted.
TEST(UIProtocol, ListenerMayDeleteTheClientInsideTheCallback)
{
    CScriptedPort port;
    CUIListener listener;
    auto* client = new CUIProtocol(&port, &listener);
    client->SendBegin();
    EXPECT_CALL(listener, OnBeginFinished(0)).WillOnce(Invoke([&](int) { delete client; }));
    CAckBegin ack(client);
    const Bytes frame = WriteFrame(ack);
    // The callback deletes the client while the port is still delivering to it. The client must
    // therefore not touch its own members after calling the listener, and must leave the port when
    // it is destroyed.
    EXPECT_EQ(port.Receive(frame), 0);
    EXPECT_FALSE(port.IsRegistered(client));
}
