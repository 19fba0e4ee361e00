// The file-transfer client core against the virtual instrument over the whole USB stack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/port/portusb.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/usb/usbdevicefilter.h"
#include "sim/storedfile.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferlistener.h"

using Orsk::Protocol::FileTransfer::CFileTransfer;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::_;
using testing::NiceMock;

namespace {

class FileTransferOverUSBTest : public Sorvel::Test::CVirtualBusTest {
protected:
    FileTransferOverUSBTest()
    {
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(10);
        profile.contentVersion = 7;
        m_device = Plug(profile);
        Rescan();
        m_port = std::make_unique<Orsk::Port::CPortUSB>(
            m_factory.get(), Orsk::USB::SUSBDeviceFilter(Orsk::USB::SUSBDeviceFilter::ANY, 0), &m_owner, 0);
        m_client = std::make_unique<CFileTransfer>(m_port.get(), &m_listener);
        m_client->SetVersion(10);
        PumpPending();
    }
    ~FileTransferOverUSBTest() override
    {
        m_client.reset();
        m_port.reset();
    }

    bool Settled() { return PumpUntil([&] { return m_client->GetState() == CFileTransfer::STATE_IDLE; }, 2000); }

    wxEvtHandler m_owner;
    NiceMock<Sorvel::Test::CFileTransferListener> m_listener;
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CFileTransfer> m_client;
};

} // namespace

TEST_F(FileTransferOverUSBTest, RunsTheClientCoreRequests)
{
    ASSERT_TRUE(m_port->IsOpen());
    EXPECT_CALL(m_listener, OnResetSent(0, wxString("Success")));
    ASSERT_EQ(m_client->Reset(), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnContentVersion(7u));
    ASSERT_EQ(m_client->QueryContentVersion(), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnInvalidateEnable(0, 1));
    ASSERT_EQ(m_client->InvalidateEnable(1, true), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    EXPECT_CALL(m_listener, OnBeginSent(0, 1, wxString("Success")));
    ASSERT_EQ(m_client->Begin(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());

    // A change made on the instrument arrives on its own, through a bulk read.
    bool noticed = false;
    EXPECT_CALL(m_listener, OnInvalidateFile(1, 2, 3)).WillOnce([&] { noticed = true; });
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        Sim::SStoredFile file;
        file.name = "Panel";
        instrument.FrontPanelAdd(1, {2, 3}, file);
    });
    EXPECT_TRUE(PumpUntil([&] { return noticed; }, 2000));

    EXPECT_CALL(m_listener, OnEndSent(0, 1, wxString("Success")));
    ASSERT_EQ(m_client->End(1), CFileTransfer::RESULT_SENT);
    ASSERT_TRUE(Settled());
    m_device->Access([](Sim::CVirtualInstrument& instrument) { EXPECT_THAT(instrument.Violations(), testing::IsEmpty()); });
}

TEST_F(FileTransferOverUSBTest, UnplugAtARequestDisconnectsTheClient)
{
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.HoldReplies(); });
    EXPECT_CALL(m_listener, OnBeginSent(_, _, _)).Times(0);
    ASSERT_EQ(m_client->Begin(1), CFileTransfer::RESULT_SENT);
    PumpUntil([&] { return !m_device->Log().empty(); });
    EXPECT_CALL(m_listener, OnDisconnected());
    m_bus->Unplug(*m_device);
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return m_client->GetState() == CFileTransfer::STATE_DISCONNECTED; }, 2000));
}
