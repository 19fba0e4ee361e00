/*
 * Checks the client that switches stroke reporting on and off and hands incoming strokes to a
 * listener, under protocol versions 2 and 3. A request starts the client's timer and ends through
 * an acknowledgement, a port error or the time-out, whichever comes first. Frames go in through
 * the scripted port, and results come out at the mock listener. Since the fixture's listener is
 * strict, a call without an expectation fails the test, which is how the tests prove that nothing
 * was reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "orsk/protocol/instrctrl/iinstrctrl.h"
#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/instrctrl/strokeevent.h"
#include "tavik/port/porterror.h"
#include "tests/support/messagelog.h"
#include "tests/support/protocolclientfixture.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::Protocol::InstrCtrl;
using namespace Tavik::Protocol::InstrCtrl;
using Sorvel::Test::Bytes;
using Sorvel::Test::CProtocolClientFixture;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::Reseal;
using Sorvel::Test::ToHex;
using Sorvel::Test::WriteFrame;
using testing::_;
using testing::Invoke;

namespace {

// The listener gets these texts word for word, so a changed wording in the client has to be
// changed here too.
const wxString kSuccess = "Success";
const wxString kRefused = "StrokePlayedEnable failed";
const wxString kTimeout = "Timeout: No reply from synth";
const wxString kPortError = "Port failure";

class CInstrCtrlListener : public IInstrCtrl {
public:
    MOCK_METHOD(void, OnInstrCtrlResult, (int code, const wxString& text), (override));
    MOCK_METHOD(void, OnStroke, (CStrokeEvent & event), (override));
};

// Holds the values of an event in the order kind, second, value, key, extra, so that one
// comparison covers them all.
struct SStroke {
    int kind, second, value, key, extra;
    bool operator==(const SStroke&) const = default;
};

class InstrCtrlTest : public testing::TestWithParam<int32_t>, protected CProtocolClientFixture<CInstrCtrlListener> {
protected:
    // The body runs after m_client has been constructed, so the client hears of the connection.
    // The tests rely on starting out connected.
    InstrCtrlTest() { m_port.NotifyConnected(); }

    int32_t Acknowledge(uint8_t status) { return Answer<CAckStrokeEnable>(m_client, status); }

    CInstrCtrl m_client{&m_port, GetParam(), &m_listener};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Versions, InstrCtrlTest, testing::Values(2, 3));

TEST_P(InstrCtrlTest, StrokeEnableIsSentAndAcknowledged)
{
    EXPECT_TRUE(m_port.IsRegistered(&m_client));
    m_client.SendStrokeEnable(true);
    ASSERT_EQ(m_port.m_sent.size(), 1u);
    // The third word of the header is the protocol version, and the two closing bytes change with
    // it. The whole frame has 0x13 = 19 bytes: 16 of header, one for the flag and the closing two.
    const std::string expected = GetParam() == 3 ? "00 00 00 13 00 00 00 0A 00 00 00 03 00 00 00 10 01 C5 CB"
                                                 : "00 00 00 13 00 00 00 0A 00 00 00 02 00 00 00 10 01 80 6B";
    EXPECT_EQ(ToHex(m_port.m_sent[0]), expected);
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_EQ(m_client.GetInterval(), 60000);

    EXPECT_CALL(m_listener, OnInstrCtrlResult(IInstrCtrl::RESULT_SUCCESS, kSuccess));
    ASSERT_EQ(Acknowledge(0), 0);
    EXPECT_FALSE(m_client.IsRunning());

    m_client.SendStrokeEnable(false);
    // Byte 16 is the first after the header and carries the on/off flag.
    EXPECT_EQ(m_port.m_sent[1][16], 0);
    EXPECT_CALL(m_listener, OnInstrCtrlResult(4, kRefused));
    Acknowledge(4);
}

TEST_P(InstrCtrlTest, EachRequestEndsExactlyOnce)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        int code;
        wxString text;
    };
    const Case cases[] = {
        {"acknowledged", [this] { Acknowledge(0); }, IInstrCtrl::RESULT_SUCCESS, kSuccess},
        {"timed out", [this] { m_client.Notify(); }, IInstrCtrl::RESULT_TIMEOUT, kTimeout},
        {"port failed", [this] { Fail(); }, IInstrCtrl::RESULT_PORT_ERROR, kPortError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_client.SendStrokeEnable(true);
        EXPECT_CALL(m_listener, OnInstrCtrlResult(c.code, c.text));
        c.end();
        // Verifies the one expected result and clears the expectation, so that any further call to
        // the listener in this round counts as a failure.
        testing::Mock::VerifyAndClearExpectations(&m_listener);
        // Whatever follows is not a second result: a late or repeated acknowledgement, a
        // port error while no request waits, a stray parameter acknowledgement.
        EXPECT_FALSE(m_client.IsRunning());
        Acknowledge(0);
        Acknowledge(3);
        Fail();
        CAckSetInstrParam param(&m_client);
        m_port.Receive(WriteFrame(param));
    }
}

TEST_P(InstrCtrlTest, ParameterAcknowledgementDoesNotEndAStrokeRequest)
{
    m_client.SendStrokeEnable(true);
    CAckSetInstrParam param(&m_client);
    m_port.Receive(WriteFrame(param));
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_CALL(m_listener, OnInstrCtrlResult(0, kSuccess));
    Acknowledge(0);
}

TEST_P(InstrCtrlTest, PortErrorsAreReportedOnlyWhileDisconnectedOrWaiting)
{
    // No expectation is set, so a report to the listener would fail here.
    Fail(); // connected and idle

    m_port.NotifyDisconnected();
    EXPECT_CALL(m_listener, OnInstrCtrlResult(IInstrCtrl::RESULT_PORT_ERROR, kPortError));
    Fail();
    testing::Mock::VerifyAndClearExpectations(&m_listener);

    // A request outstanding across a disconnection still ends once, in its time-out.
    m_port.NotifyConnected();
    m_client.SendStrokeEnable(true);
    m_port.NotifyDisconnected();
    m_port.NotifyConnected();
    Acknowledge(0); // the request of another link
    // Set only after the acknowledgement, so a result caused by that would be caught. The timer
    // has kept running through the reconnection and is what ends the request.
    EXPECT_CALL(m_listener, OnInstrCtrlResult(IInstrCtrl::RESULT_TIMEOUT, kTimeout));
    m_client.Notify();
}

TEST_P(InstrCtrlTest, StrokesAreHandedOnWithTheirKindMapped)
{
    const bool extra = GetParam() == 3;
    struct Case {
        uint8_t kind;
        int mapped;
    };
    // Kinds 0 and 1 keep their number and all the higher ones tried become 2, up to the largest
    // byte, 255.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{255, 2}}) {
        CStroke stroke(&m_client);
        stroke.m_kind = c.kind;
        stroke.m_second = 5;
        stroke.m_key = 60;
        stroke.m_value = 0x80000000;
        stroke.m_params = {1, 2, 3};
        stroke.m_extra = 9;
        const Bytes frame = WriteFrame(stroke);
        // The extra value takes one byte and exists only in version 3; under version 2 the event
        // reports 0 for it.
        EXPECT_EQ(frame.size(), extra ? 38u : 37u);
        SStroke got{};
        EXPECT_CALL(m_listener, OnStroke(_)).WillOnce(Invoke([&](CStrokeEvent& e) {
            got = {e.GetKind(), e.GetSecond(), e.GetValue(), e.GetKey(), e.GetExtra()};
            EXPECT_EQ(e.GetEventType(), EVT_INSTRCTRL_STROKE);
        }));
        ASSERT_EQ(m_port.Receive(frame), 0);
        // The 5 set in m_second does not show up in the event, which is expected to hold 0 there.
        // The value 0x80000000 arrives as the negative int with the same bits. The parentheses
        // keep the commas in the braces from splitting the macro's arguments.
        EXPECT_EQ(got, (SStroke{c.mapped, 0, int(0x80000000), 60, extra ? 9 : 0})) << int(c.kind);
    }
}

TEST_P(InstrCtrlTest, FramesOfOtherVersionsAndCutFramesAreDropped)
{
    CStroke stroke(&m_client);
    Bytes wrongVersion = WriteFrame(stroke);
    // Byte 11 is the low byte of the version word, and 4 differs from both versions tested.
    // Receive returns 0 for dropped frames too, so the silence of the listener is the real check.
    wrongVersion[11] = 4;
    EXPECT_EQ(m_port.Receive(Reseal(wrongVersion)), 0);

    Bytes cut = WriteFrame(stroke);
    // Removes the last payload byte, just ahead of the two closing bytes. Under version 3 this
    // leaves 37 bytes, the length of a version 2 stroke, and the frame must still be dropped.
    cut.erase(cut.end() - 3);
    EXPECT_EQ(m_port.Receive(Reseal(cut)), 0);

    m_client.SendStrokeEnable(true);
    CAckStrokeEnable ack(&m_client);
    Bytes noStatus = WriteFrame(ack);
    noStatus.erase(noStatus.end() - 3);
    EXPECT_EQ(m_port.Receive(Reseal(noStatus)), 0);
    // An acknowledgement without its status must not end the request, so the timer is still
    // running.
    EXPECT_TRUE(m_client.IsRunning());
}

TEST(StrokeEvent, CloneKeepsEveryValue)
{
    // wxWidgets clones an event to queue it, so a value missed by Clone would be lost there. Five
    // different numbers also reveal swapped ones.
    const CStrokeEvent event(2, 3, 4, 5, 6);
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto* stroke = dynamic_cast<CStrokeEvent*>(copy.get());
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->GetEventType(), EVT_INSTRCTRL_STROKE);
    EXPECT_EQ((SStroke{stroke->GetKind(), stroke->GetSecond(), stroke->GetValue(), stroke->GetKey(), stroke->GetExtra()}),
              (SStroke{2, 3, 4, 5, 6}));
}

TEST(InstrCtrl, ListenerMayDeleteTheClientInsideTheCallback)
{
    CScriptedPort port;
    CInstrCtrlListener listener;
    auto* client = new CInstrCtrl(&port, 3, &listener);
    client->SendStrokeEnable(true);
    // The client must not touch its own members after this call, and the port must cope with a
    // client that leaves while a frame is being delivered.
    EXPECT_CALL(listener, OnInstrCtrlResult(0, _)).WillOnce(Invoke([&](int, const wxString&) { delete client; }));
    CAckStrokeEnable ack(client);
    const Bytes frame = WriteFrame(ack);
    EXPECT_EQ(port.Receive(frame), 0);
    EXPECT_FALSE(port.IsRegistered(client));
}
