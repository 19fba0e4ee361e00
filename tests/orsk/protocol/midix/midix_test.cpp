/*
 * Checks the client that asks the instrument to send its notes upstream and turns note messages
 * and disconnections into events. A request is guarded by a timer and ends with the acknowledged
 * status or a time-out. Incoming notes need no request before them. The Events helper collects
 * what the listener is handed during an action, while the status callbacks are checked by
 * expectations on a strict listener.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "orsk/protocol/midix/imidix.h"
#include "orsk/protocol/midix/midix.h"
#include "orsk/protocol/midix/midixevent.h"
#include "tavik/port/porterror.h"
#include "tests/support/messagelog.h"
#include "tests/support/protocolclientfixture.h"
#include "tests/support/scriptedport.h"

using namespace Orsk::Protocol::MIDIX;
using namespace Tavik::Protocol::MIDIX;
using Sorvel::Test::Bytes;
using Sorvel::Test::CProtocolClientFixture;
using Sorvel::Test::CScriptedPort;
using Sorvel::Test::Reseal;
using Sorvel::Test::ToHex;
using Sorvel::Test::WriteFrame;
using testing::_;
using testing::Invoke;

namespace {

class CMIDIXListener : public IMIDIX {
public:
    MOCK_METHOD(void, OnUpstreamEnabled, (int status), (override));
    MOCK_METHOD(void, OnMIDIXEvent, (CMIDIXEvent & event), (override));
};

// Takes the values out of an event, so that whole sequences can be compared at once.
struct SNote {
    int kind, value1, value2;
    bool operator==(const SNote&) const = default;
};

class MIDIXTest : public testing::Test, protected CProtocolClientFixture<CMIDIXListener> {
protected:
    int32_t Acknowledge(uint32_t status) { return Answer<CAckUpstreamEnable>(m_client, status); }

    // The events the listener is handed while the action runs.
    std::vector<SNote> Events(const std::function<void()>& action)
    {
        std::vector<SNote> events;
        // WillRepeatedly also accepts no call at all, so an action without events gives an empty
        // list rather than a failure.
        EXPECT_CALL(m_listener, OnMIDIXEvent(_)).WillRepeatedly(Invoke([&](CMIDIXEvent& e) {
            EXPECT_EQ(e.GetEventType(), EVT_MIDIX_NOTE);
            events.push_back({e.GetKind(), e.GetValue1(), e.GetValue2()});
        }));
        action();
        // The mock's action refers to the local vector and must be removed before this function
        // returns; a later event would otherwise write to a dead object.
        testing::Mock::VerifyAndClearExpectations(&m_listener);
        return events;
    }

    // Serves any message type with these three fields, so note requests can be built just like
    // notes.
    template <class M>
    Bytes Note(uint32_t first, uint32_t second, uint32_t third)
    {
        M note(&m_client);
        note.m_first = first;
        note.m_second = second;
        note.m_third = third;
        return WriteFrame(note);
    }

    CMIDIX m_client{&m_port, &m_listener};
};

} // namespace

TEST_F(MIDIXTest, UpstreamEnableIsSentAndItsStatusPassedOn)
{
    EXPECT_TRUE(m_port.IsRegistered(&m_client));
    m_client.SendUpstreamEnable(true);
    ASSERT_EQ(m_port.m_sent.size(), 1u);
    // The flag follows the 16 header bytes, and two closing bytes end the frame.
    EXPECT_EQ(ToHex(m_port.m_sent[0]), "00 00 00 13 00 00 00 0D 00 00 00 00 00 00 00 00 01 14 A2");
    EXPECT_TRUE(m_client.IsRunning());
    EXPECT_EQ(m_client.GetInterval(), 60000);

    EXPECT_CALL(m_listener, OnUpstreamEnabled(IMIDIX::STATUS_OK));
    ASSERT_EQ(Acknowledge(0), 0);
    EXPECT_FALSE(m_client.IsRunning());

    m_client.SendUpstreamEnable(false);
    EXPECT_EQ(m_port.m_sent[1][16], 0);
    // A status other than 0 is passed on unchanged, and the timer's own status is kept for missing
    // answers.
    EXPECT_CALL(m_listener, OnUpstreamEnabled(5));
    Acknowledge(5);
}

TEST_F(MIDIXTest, MissingAcknowledgementEndsTheRequestOnce)
{
    m_client.SendUpstreamEnable(true);
    EXPECT_CALL(m_listener, OnUpstreamEnabled(IMIDIX::STATUS_TIMEOUT));
    m_client.Notify();
    testing::Mock::VerifyAndClearExpectations(&m_listener);
    Acknowledge(0); // late: the strict listener hears nothing more

    m_client.SendUpstreamEnable(true);
    EXPECT_CALL(m_listener, OnUpstreamEnabled(0));
    Acknowledge(0);
    Acknowledge(0); // repeated
}

TEST_F(MIDIXTest, FailedSendEndsInTheTimeout)
{
    m_port.m_failSends = true;
    // The failed send raises no result by itself. The expectation is set after the port error, so
    // a report caused by either would fail the test; only the timer ends the request.
    m_client.SendUpstreamEnable(true);
    m_port.NotifyError({Tavik::Port::PORT_SEND_FAILED, 0}); // not handled by this client
    EXPECT_CALL(m_listener, OnUpstreamEnabled(IMIDIX::STATUS_TIMEOUT));
    m_client.Notify();
}

TEST_F(MIDIXTest, NotesAreHandedOnWhenever)
{
    const auto events = Events([&] {
        m_port.Receive(Note<CNoteOn>(1, 60, 100));
        m_port.Receive(Note<CNoteOff>(1, 60, 100));
        m_port.Receive(Note<CNoteOn>(0, 0xFFFFFFFF, 0));
    });
    // Kind 0 is a note on and 1 a note off. The first field of the message is not part of the
    // event, and 0xFFFFFFFF becomes -1 because the event holds signed ints.
    EXPECT_EQ(events, (std::vector<SNote>{{0, 60, 100}, {1, 60, 100}, {0, -1, 0}}));
}

TEST_F(MIDIXTest, DisconnectionIsAnEvent)
{
    // The disconnection arrives through the same callback as the notes, as kind 2 with both values
    // 0. Connecting gives no event.
    EXPECT_EQ(Events([&] { m_port.NotifyDisconnected(); }), (std::vector<SNote>{{2, 0, 0}}));
    EXPECT_TRUE(Events([&] { m_port.NotifyConnected(); }).empty());
}

TEST_F(MIDIXTest, OtherVersionsCutFramesAndNoteRequestsAreDropped)
{
    const auto events = Events([&] {
        Bytes wrongVersion = Note<CNoteOn>(1, 60, 100);
        // Changes the low byte of the version word, which is 0 in this client's own frames.
        wrongVersion[11] = 1;
        m_port.Receive(Reseal(wrongVersion));
        Bytes cut = Note<CNoteOn>(1, 60, 100);
        cut.erase(cut.end() - 3);
        m_port.Receive(Reseal(cut));
        // Requests and acknowledgements for notes carry no played note for the listener, so
        // neither may become an event.
        m_port.Receive(Note<CReqNoteOn>(1, 60, 100));
        CAckNoteOn ack(&m_client);
        m_port.Receive(WriteFrame(ack));
    });
    EXPECT_TRUE(events.empty());
}

TEST(MIDIXEvent, CloneKeepsEveryValue)
{
    const CMIDIXEvent event(CMIDIXEvent::KIND_NOTE_OFF, 61, 90);
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto* note = dynamic_cast<CMIDIXEvent*>(copy.get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetEventType(), EVT_MIDIX_NOTE);
    // The expected 1 is the number behind KIND_NOTE_OFF.
    EXPECT_EQ((SNote{note->GetKind(), note->GetValue1(), note->GetValue2()}), (SNote{1, 61, 90}));
}

TEST(MIDIX, ListenerMayDeleteTheClientInsideTheCallback)
{
    CScriptedPort port;
    CMIDIXListener listener;
    auto* client = new CMIDIX(&port, &listener);
    // Here the client is deleted while the port is still notifying it of the disconnection, so it
    // must be unregistered by then and may not use its members afterwards.
    EXPECT_CALL(listener, OnMIDIXEvent(_)).WillOnce(Invoke([&](CMIDIXEvent&) { delete client; }));
    port.NotifyDisconnected();
    EXPECT_FALSE(port.IsRegistered(client));
}
