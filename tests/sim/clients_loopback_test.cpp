// The application's protocol clients against the virtual instrument, over the loopback link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/instrctrl/iinstrctrl.h"
#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/instrctrl/strokeevent.h"
#include "orsk/protocol/midix/imidix.h"
#include "orsk/protocol/midix/midix.h"
#include "orsk/protocol/midix/midixevent.h"
#include "orsk/protocol/ui/iuifinish.h"
#include "orsk/protocol/ui/uiprotocol.h"
#include "sim/displayserver.h"
#include "sim/instrctrlserver.h"
#include "sim/loopbacklink.h"
#include "sim/midixserver.h"
#include "sim/storedfile.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/linkedinstrument.h"
#include "tests/support/memorystreams.h"

using Orsk::Protocol::FileTransfer::CFileTransfer;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::_;
using testing::NiceMock;

namespace {

using Linked = Sorvel::Test::CLinkedInstrument;
using Orsk::Protocol::FileTransfer::IFileTransfer;

// The parameter is the protocol version. It goes into the instrument's profile and into the
// client, so both ends speak the same one.
class FileTransferLoopback : public testing::TestWithParam<uint8_t> {
protected:
    FileTransferLoopback() : m_link(Profile()), m_client(&m_link.m_port, &m_listener)
    {
        // Set before the link is plugged in, so that the client has its version when the
        // connection opens. The expectation for OnConnected also has to come before Plug.
        m_client.SetProtocolVersion(GetParam());  // as the protocol manager does once it read the protocol list
        EXPECT_CALL(m_listener, OnConnected());
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(m_link.Plug());
    }

    static Sim::SInstrumentProfile Profile()
    {
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(GetParam());
        // A recognisable value, which OnContentVersion has to deliver to the client.
        profile.contentVersion = 7;
        return profile;
    }

    // Pumps until the client is idle again.
    bool Settled() { return PumpUntil([&] { return m_client.GetState() == CFileTransfer::STATE_IDLE; }, 2000); }

    // The client holds pointers to the listener and to the link's port. Members are destroyed in
    // reverse order, so it has to stay declared after both.
    NiceMock<Sorvel::Test::CFileTransferListener> m_listener;
    Linked m_link;
    CFileTransfer m_client;
};

TEST_P(FileTransferLoopback, RunsTheClientCoreRequests)
{
    // Every request here follows the same steps: set the expectation, send, then pump until the
    // client is idle. RESULT_SENT only says that the request went out; the outcome arrives in the
    // callback while events are pumped.
    EXPECT_CALL(m_listener, OnResetSent(IFileTransfer::STATUS_DONE, wxString("Success")));
    ASSERT_EQ(m_client.Reset(), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnContentVersion(7u));
    ASSERT_EQ(m_client.QueryContentVersion(), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnInvalidateEnable(IFileTransfer::STATUS_DONE, 1));
    ASSERT_EQ(m_client.InvalidateEnable(1, true), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, 1, wxString("Success")));
    ASSERT_EQ(m_client.Begin(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(m_client.GetCurrentPartition(), 1);

    // A change made on the instrument reaches the client between requests.
    EXPECT_CALL(m_listener, OnInvalidateFile(1, 2, 3));
    Sim::SStoredFile file;
    file.name = "Panel";
    // Partition 1 and the pair {2, 3} come back as the three arguments of OnInvalidateFile.
    m_link.m_instrument.FrontPanelAdd(1, {2, 3}, file);
    // The client has no request under way, so its state cannot tell when the notice has arrived;
    // pumping what is pending takes the place of Settled.
    PumpPending();

    EXPECT_CALL(m_listener, OnEndSent(IFileTransfer::STATUS_DONE, 1, wxString("Success")));
    ASSERT_EQ(m_client.End(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    // The partition is current only between Begin and End; -1 means there is none.
    EXPECT_EQ(m_client.GetCurrentPartition(), -1);
    // The callbacks show what the client made of the replies; this list shows whether the
    // instrument objected to anything it was sent.
    EXPECT_THAT(m_link.m_instrument.Violations(), testing::IsEmpty());
}

TEST_P(FileTransferLoopback, BeginOfAPartitionTheInstrumentLacksFails)
{
    // The text is "Success" even here, so only the status tells that the instrument refused the
    // partition.
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_FAILED, 5, wxString("Success")));
    ASSERT_EQ(m_client.Begin(5), CFileTransfer::RESULT_SENT);
    // A refused Begin leaves the client in STATE_FAILED, not idle, so Settled would run into its
    // limit.
    ASSERT_TRUE(PumpUntil([&] { return m_client.GetState() == CFileTransfer::STATE_FAILED; }, 2000));
}

TEST_P(FileTransferLoopback, UnplugAtARequestDisconnectsTheClient)
{
    // Arms the unplugging in advance: the link drops when the Begin request sent below gets there.
    m_link.m_instrument.UnplugAtFrame(Tavik::Protocol::FileTransfer::kProtocolId,
                                      Tavik::Protocol::FileTransfer::CODE_REQ_BEGIN);
    EXPECT_CALL(m_listener, OnDisconnected());
    // The pending Begin gets no callback of its own, not even one with a failed status; the
    // listener hears of the loss through OnDisconnected.
    EXPECT_CALL(m_listener, OnBeginSent(_, _, _)).Times(0);
    ASSERT_EQ(m_client.Begin(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(PumpUntil([&] { return m_client.GetState() == CFileTransfer::STATE_DISCONNECTED; }, 2000));
}

// The cable is pulled while a file is open for an upload: plugged in again, the instrument
// takes the next Begin without a reset first, which the older versions do not know.
TEST_P(FileTransferLoopback, AfterTheCableWasPulledWithAFileOpenTheNextBeginIsTaken)
{
    Sim::SStoredFile file;
    file.name = "Held";
    file.typeCode = 0x7570726F;  // "upro"
    file.fileVersion = 100;
    file.data.assign(4096, 0x5A);
    // The size is kept apart from the data and has to agree with it, here 4096 bytes.
    file.size = static_cast<uint32_t>(file.data.size());
    m_link.m_instrument.FrontPanelAdd(1, {2, 3}, file);
    ASSERT_EQ(m_client.Begin(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    // Armed only after Begin has been answered. By the first read request of the upload the file
    // is already open, which is the state this test needs.
    m_link.m_instrument.UnplugAtFrame(Tavik::Protocol::FileTransfer::kProtocolId,
                                      Tavik::Protocol::FileTransfer::CODE_REQ_FILE_READ);
    EXPECT_CALL(m_listener, OnDisconnected());
    // Upload returns before the transfer is over, so target and output have to outlive the pumping
    // below.
    Orsk::Protocol::FileTransfer::CFile target;
    Sorvel::Test::CMemoryOutput output;
    ASSERT_EQ(m_client.Upload({1, 2, 3}, target, output), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(PumpUntil([&] { return m_client.GetState() == CFileTransfer::STATE_DISCONNECTED; }, 2000));

    // The expectation in the constructor allows a single call and is used up, so the second
    // connection needs one of its own.
    EXPECT_CALL(m_listener, OnConnected());
    ASSERT_TRUE(m_link.Plug());
    // The client has to get from disconnected back to idle before it can send the next Begin.
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnBeginSent(IFileTransfer::STATUS_DONE, 1, wxString("Success")));
    ASSERT_EQ(m_client.Begin(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_THAT(m_link.m_instrument.Violations(), testing::IsEmpty());
}

// Each of the four tests above runs once per version, which makes 20 runs.
INSTANTIATE_TEST_SUITE_P(Versions, FileTransferLoopback, testing::Values(3, 4, 5, 9, 10));

TEST(LoopbackOpen, ABusyInstrumentRefusesToOpen)
{
    Linked link(Sim::SInstrumentProfile::Generic());
    link.m_instrument.SetBusy(true);
    EXPECT_FALSE(link.Plug());
    // Gives a late opening the chance to show itself before the port is checked.
    PumpPending();
    EXPECT_FALSE(link.m_port.IsOpen());
    link.m_instrument.SetBusy(false);
    // The same link can be plugged in once the instrument is free; the refusal leaves nothing
    // behind that has to be reset.
    EXPECT_TRUE(link.Plug());
}

class CDisplayListener : public Orsk::Protocol::UI::IUIFinish {
public:
    MOCK_METHOD(void, OnBeginFinished, (int), (override));
    MOCK_METHOD(void, OnEndFinished, (int), (override));
    MOCK_METHOD(void, OnInfoFinished, (int, unsigned, const Tavik::Protocol::UI::SDisplayEntry*), (override));
};

TEST(DisplayLoopback, RecordsTheTextsAndProgressOfADisplayPeriod)
{
    Linked link(Sim::SInstrumentProfile::Generic());
    // Strict, so a callback without an expectation fails the test: each request may cause its own
    // reply and no other.
    testing::StrictMock<CDisplayListener> listener;
    Orsk::Protocol::UI::CUIProtocol client(&link.m_port, &listener);
    ASSERT_TRUE(link.Plug());
    bool done = false;
    EXPECT_CALL(listener, OnInfoFinished(0, 1u, _)).WillOnce([&] { done = true; });
    ASSERT_EQ(client.QueryInfo(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    // Reset before each request; left at true, it would end the next wait before the reply had
    // come.
    done = false;
    EXPECT_CALL(listener, OnBeginFinished(0)).WillOnce([&] { done = true; });
    ASSERT_EQ(client.SendBegin(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    // The listener has no callback for texts or progress, so there is nothing to wait for here.
    // The reply to the End sent after them is awaited instead, and the display's own records are
    // read then.
    EXPECT_EQ(client.SendText("Downloading"), 0);
    EXPECT_EQ(client.SendProgress(40), 0);
    done = false;
    EXPECT_CALL(listener, OnEndFinished(0)).WillOnce([&] { done = true; });
    ASSERT_EQ(client.SendEnd(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));

    const Sim::CDisplayServer& display = *link.m_instrument.Display();
    ASSERT_EQ(display.Texts().size(), 1u);
    EXPECT_EQ(display.Texts()[0].text, "Downloading");
    ASSERT_EQ(display.Progress().size(), 1u);
    EXPECT_EQ(display.Progress()[0].percent, 40);
    EXPECT_EQ(display.Progress()[0].prefix[1], 1) << "the display's mode is above 1";
    EXPECT_EQ(display.Periods(), 1);
    EXPECT_FALSE(display.IsPeriodOpen());
}

TEST(DisplayLoopback, AnEndWithoutABeginIsRefused)
{
    Linked link(Sim::SInstrumentProfile::Generic());
    testing::StrictMock<CDisplayListener> listener;
    Orsk::Protocol::UI::CUIProtocol client(&link.m_port, &listener);
    ASSERT_TRUE(link.Plug());
    bool done = false;
    EXPECT_CALL(listener, OnEndFinished(1)).WillOnce([&] { done = true; });
    // The 0 says that the request was sent. The refusal comes later, as the 1 passed to
    // OnEndFinished.
    ASSERT_EQ(client.SendEnd(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
}

// The cable is pulled during a display period: plugged in again, the next session's period
// begins, as the display went back to the instrument with the link.
TEST(DisplayLoopback, APeriodLeftOpenByAPulledCableEndsWithTheLink)
{
    Linked link(Sim::SInstrumentProfile::Generic());
    testing::StrictMock<CDisplayListener> listener;
    Orsk::Protocol::UI::CUIProtocol client(&link.m_port, &listener);
    ASSERT_TRUE(link.Plug());
    bool done = false;
    // One expectation serves both sessions, with exactly two calls in total.
    EXPECT_CALL(listener, OnBeginFinished(0)).Times(2).WillRepeatedly([&] { done = true; });
    ASSERT_EQ(client.SendBegin(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    link.m_port.Unplug();
    // Checked without pumping: the period has to be closed by the time Unplug returns.
    EXPECT_FALSE(link.m_instrument.Display()->IsPeriodOpen());

    ASSERT_TRUE(link.Plug());
    done = false;
    ASSERT_EQ(client.SendBegin(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    // Periods counts the begins: no End was sent in either session, and the second period is still
    // open.
    EXPECT_EQ(link.m_instrument.Display()->Periods(), 2);
}

class CStrokeListener : public Orsk::Protocol::InstrCtrl::IInstrCtrl {
public:
    MOCK_METHOD(void, OnInstrCtrlResult, (int, const wxString&), (override));
    MOCK_METHOD(void, OnStroke, (Orsk::Protocol::InstrCtrl::CStrokeEvent&), (override));
};

TEST(InstrCtrlLoopback, StrokesReachTheClientOnlyOnceEnabled)
{
    Linked link(Sim::SInstrumentProfile::Generic());
    testing::StrictMock<CStrokeListener> listener;
    Orsk::Protocol::InstrCtrl::CInstrCtrl client(&link.m_port, 3, &listener);
    ASSERT_TRUE(link.Plug());
    Sim::CInstrCtrlServer& server = *link.m_instrument.InstrCtrl();
    // The four fields get different values, so that two of them swapped on the way would be
    // noticed.
    auto stroke = server.MakeStroke();
    stroke.m_kind = 1;
    stroke.m_key = 60;
    stroke.m_value = 90;
    stroke.m_extra = 4;
    // The refusal shows in the return value, and the strict listener would also fail the test if
    // the stroke got through.
    EXPECT_FALSE(server.PlayStroke(stroke)) << "not asked for yet";

    bool done = false;
    EXPECT_CALL(listener, OnInstrCtrlResult(0, wxString("Success"))).WillOnce([&] { done = true; });
    client.SendStrokeEnable(true);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(server.IsStrokeReportOn());

    done = false;
    EXPECT_CALL(listener, OnStroke(_)).WillOnce([&](Orsk::Protocol::InstrCtrl::CStrokeEvent& event) {
        EXPECT_EQ(event.GetKind(), 1);
        EXPECT_EQ(event.GetValue(), 90);
        EXPECT_EQ(event.GetKey(), 60);
        EXPECT_EQ(event.GetExtra(), 4);
        done = true;
    });
    // The same stroke as the one refused above; only the enabling in between makes the difference.
    EXPECT_TRUE(server.PlayStroke(stroke));
    ASSERT_TRUE(PumpUntil([&] { return done; }));
}

class CNoteListener : public Orsk::Protocol::MIDIX::IMIDIX {
public:
    MOCK_METHOD(void, OnUpstreamEnabled, (int), (override));
    MOCK_METHOD(void, OnMIDIXEvent, (Orsk::Protocol::MIDIX::CMIDIXEvent&), (override));
};

TEST(MIDIXLoopback, NotesReachTheClientOnceUpstreamIsOn)
{
    Linked link(Sim::SInstrumentProfile::Generic());
    // Nice rather than strict, because the note events have only a default action and no
    // expectation; they are collected and compared at the end.
    NiceMock<CNoteListener> listener;
    Orsk::Protocol::MIDIX::CMIDIX client(&link.m_port, &listener);
    ASSERT_TRUE(link.Plug());
    Sim::CMIDIXServer& server = *link.m_instrument.MIDIX();
    EXPECT_FALSE(server.PlayNote(true, {1, 60, 100}));

    bool done = false;
    EXPECT_CALL(listener, OnUpstreamEnabled(0)).WillOnce([&] { done = true; });
    client.SendUpstreamEnable(true);
    ASSERT_TRUE(PumpUntil([&] { return done; }));

    std::vector<std::array<int, 3>> events;
    ON_CALL(listener, OnMIDIXEvent(_)).WillByDefault([&](Orsk::Protocol::MIDIX::CMIDIXEvent& event) {
        events.push_back({event.GetKind(), event.GetValue1(), event.GetValue2()});
    });
    EXPECT_TRUE(server.PlayNote(true, {1, 60, 100}));
    EXPECT_TRUE(server.PlayNote(false, {1, 60, 0}));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    // The kind comes from the flag given to PlayNote, not from the leading 1 of the note: true
    // arrives as 0 and false as 1. The order of the two events is checked as well.
    EXPECT_EQ(events, (std::vector<std::array<int, 3>>{{0, 60, 100}, {1, 60, 0}}));
}

} // namespace
