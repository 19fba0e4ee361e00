// The scripted file-transfer client of the unit tests admits requests as the real client
// does against the virtual instrument.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "orsk/port/portusb.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/usb/usbdevicefilter.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferlistener.h"
#include "tests/support/scriptedfiletransfer.h"

using Orsk::Protocol::FileTransfer::CFileTransfer;
using Orsk::Protocol::FileTransfer::IFileTransfer;
using Orsk::Protocol::FileTransfer::IFileTransferClient;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::CScriptedFileTransfer;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::NiceMock;

namespace {

// Holds two clients side by side: the real one talks through a USB port to a virtual instrument on
// the bus, the scripted one has no instrument and gets its answers from Settle.
class ScriptedClientConformanceTest : public Sorvel::Test::CVirtualBusTest {
protected:
    ScriptedClientConformanceTest()
    {
        // Plugged in and scanned before the port is made, so the instrument is already on the bus
        // when the port looks for a device.
        m_device = Plug(Sim::SInstrumentProfile::Generic(10));
        Rescan();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_real = std::make_unique<CFileTransfer>(m_port.get(), &m_realListener);
        // The same version the instrument's profile was made with above.
        m_real->SetProtocolVersion(10);
        // Handles the events that the setup queued, so the test starts with the port open and none
        // of them left over.
        PumpPending();
    }
    ~ScriptedClientConformanceTest() override
    {
        // The client was given a plain pointer to the port, so it has to go first.
        m_real.reset();
        m_port.reset();
    }

    // Lets the sent request end: the instrument answers the real client, the test plays the
    // answer back on the scripted one.
    void Settle()
    {
        ASSERT_TRUE(PumpUntil([&] { return m_real->GetState() == CFileTransfer::STATE_IDLE; }, 2000));
        // Both clients must have the request open. If only the real one sent it, there would be
        // nothing to complete on the scripted side.
        ASSERT_NE(m_scripted.Outstanding(), nullptr);
        // This answer carries partition data, so it is completed through a call of its own.
        if (m_scripted.Outstanding()->kind == CScriptedFileTransfer::REQ_PARTITION_STATE)
            m_scripted.CompletePartitionState(IFileTransfer::STATUS_DONE, SPartitionInfo());
        else
            m_scripted.Complete();
    }

    wxEvtHandler m_owner;
    NiceMock<Sorvel::Test::CFileTransferListener> m_realListener;
    NiceMock<Sorvel::Test::CFileTransferListener> m_scriptedListener;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CFileTransfer> m_real;
    // Built from m_scriptedListener and therefore declared after it, as members are initialized in
    // the order of their declaration.
    CScriptedFileTransfer m_scripted{m_scriptedListener};
};

} // namespace

// The steps form one sequence: each meets the state that the earlier ones left, so their order is
// part of the test.
TEST_F(ScriptedClientConformanceTest, AdmitsRequestsAsTheRealClientDoes)
{
    struct SStep {
        const char* what;
        // Takes the interface both clients share, so the identical call can be made on each.
        std::function<IFileTransferClient::ERequestResult(IFileTransferClient&)> request;
        IFileTransferClient::ERequestResult expected;
        // True lets the open request end after the step. "begin" leaves its request open so that
        // the next step finds the client busy; the settle of that step then completes the Begin,
        // since the refused Reset sent nothing.
        bool settle;
    };
    constexpr auto kSent = IFileTransferClient::RESULT_SENT;
    constexpr auto kBusy = IFileTransferClient::RESULT_BUSY;
    constexpr auto kPartition = IFileTransferClient::RESULT_PARTITION_ERROR;
    // Partition 1 is open from the answer to Begin(1) until End(1). In between, requests for
    // partition 2 are still refused, and after the end the state query that was sent before is
    // refused again.
    const SStep steps[] = {
        {"delete outside a bracket", [](auto& c) { return c.Delete(SFileLocation(1, 0, 1)); }, kPartition, false},
        {"end of no bracket", [](auto& c) { return c.End(1); }, kPartition, false},
        {"begin of partition 32", [](auto& c) { return c.Begin(32); }, kPartition, false},
        {"state outside a bracket", [](auto& c) { return c.QueryPartitionState(1); }, kPartition, false},
        {"focus outside a bracket", [](auto& c) { return c.GetFocus(1); }, kPartition, false},
        {"notices need no bracket", [](auto& c) { return c.InvalidateEnable(1, true); }, kSent, true},
        {"begin", [](auto& c) { return c.Begin(1); }, kSent, false},
        {"anything while begin waits", [](auto& c) { return c.Reset(); }, kBusy, true},
        {"state of another partition", [](auto& c) { return c.QueryPartitionState(2); }, kPartition, false},
        {"end of another partition", [](auto& c) { return c.End(2); }, kPartition, false},
        {"state in the bracket", [](auto& c) { return c.QueryPartitionState(1); }, kSent, true},
        {"end", [](auto& c) { return c.End(1); }, kSent, true},
        {"state after the end", [](auto& c) { return c.QueryPartitionState(1); }, kPartition, false},
    };
    ASSERT_TRUE(m_port->IsOpen());
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        // The real client goes first and its result is the measure for the scripted one; the
        // expected value separately pins what the real client does.
        const IFileTransferClient::ERequestResult real = step.request(*m_real);
        EXPECT_EQ(real, step.expected);
        EXPECT_EQ(step.request(m_scripted), real);
        if (step.settle)
            Settle();
    }
}
