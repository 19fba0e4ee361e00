#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/port/portusb.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/protocolmanager/portmanager/portmanager.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/eventpump.h"

using namespace Orsk::ProtocolManager;
using Orsk::USB::IUSBBackend;
using Orsk::USB::SPortDeviceInfo;
using Orsk::USB::SUSBDeviceFilter;
using Orsk::USB::SUSBDeviceInfo;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::Each;
using testing::ElementsAre;
using testing::Not;
using testing::StartsWith;

namespace {

constexpr int kCtrlSlot = 7;

// The session's side: records what the port manager reports, with the description it
// reads on each connection, and refuses the products a test names, as the session does,
// by skipping to the next instrument.
class CPortSession : public IPortManager {
public:
    void OnConnected() override
    {
        const SPortDeviceInfo& description = m_portManager->GetDeviceDescription();
        m_reports.push_back("connected " + std::to_string(description.GetProductId()));
        m_descriptions.push_back(description);
        if (m_refused.count(description.GetProductId()))
            m_portManager->GetPort()->OpenNextDevice();
    }
    void OnDisconnected() override { m_reports.push_back("disconnected"); }
    void SetStatusText(const wxString& text) override { m_reports.push_back("status: " + text.ToStdString()); }
    void ShowMessage(const wxString& text, const wxString& title) override
    {
        m_reports.push_back("message: " + title.ToStdString());
        m_messageTexts.push_back(text);
        if (m_duringMessage)
            m_duringMessage();
    }
    ERelease ReleaseDevice() override { return RELEASE_STARTED; }

    CPortManager* m_portManager = nullptr;
    std::set<int> m_refused;
    std::function<void()> m_duringMessage;
    std::vector<std::string> m_reports;
    std::vector<wxString> m_messageTexts;
    std::vector<SPortDeviceInfo> m_descriptions;
};

Sim::SInstrumentProfile Product(uint16_t productId)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic(7);
    profile.productId = productId;
    return profile;
}

// A port manager over the virtual USB bus. Nothing waits for real time: the USB manager's
// rescan, the port's retry and the control client's reply timer are fired by the tests.
class PortManagerTest : public testing::Test {
protected:
    ~PortManagerTest() override
    {
        m_portManager.reset();
        PumpPending();
    }

    void Make(const SUSBDeviceFilter& filter = SUSBDeviceFilter(SUSBDeviceFilter::ANY, SUSBDeviceInfo::INTERFACE_MAIN))
    {
        auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
        m_bus = bus.get();
        m_portManager = std::make_unique<CPortManager>(&m_session, filter, std::move(bus), Orsk::USB::CUSBTimer::MODE_HELD);
        m_session.m_portManager = m_portManager.get();
    }
    // Lets the device changes arrive, fires the rescan and handles what it posted.
    void Rescan()
    {
        PumpPending();
        m_portManager->GetFactory()->GetUSBMan().GetRescanTimer().Notify();
        PumpPending();
    }
    bool AwaitReports(size_t count)
    {
        return PumpUntil([&] { return m_session.m_reports.size() >= count; }, 2000);
    }
    std::shared_ptr<Sim::CVirtualUSBDevice> Plug(Sim::SInstrumentProfile profile = Product(3),
                                                 const Orsk::USB::SGuid& guid = Orsk::USB::kGuidWinUSB)
    {
        return m_bus->Plug(std::move(profile), guid);
    }

    CPortSession m_session;
    Sim::CVirtualUSBBackend* m_bus = nullptr;
    std::unique_ptr<CPortManager> m_portManager;
};

} // namespace

TEST_F(PortManagerTest, TheFirstMatchingInstrumentIsOpenedAndAskedForItsProtocols)
{
    const std::int32_t products[] = {35, 36};
    Make(SUSBDeviceFilter(SUSBDeviceInfo::INTERFACE_MAIN, products));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetPortIndex(), SUSBDeviceInfo::kNoPort);
    EXPECT_FALSE(m_portManager->GetPort()->IsOpen()) << "nothing is touched before the first scan";
    Plug(Product(7));
    auto first = Plug(Product(35));
    Plug(Product(36));
    Rescan();
    ASSERT_TRUE(AwaitReports(1));
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35"));

    const SPortDeviceInfo& description = m_portManager->GetDeviceDescription();
    EXPECT_EQ(description.GetPortIndex(), 1);
    EXPECT_EQ(description.GetProductName(), "Virtual Instrument");
    EXPECT_TRUE(description.HasProtocol(12));
    EXPECT_EQ(description.GetProtocolVersion(12), 7);
    EXPECT_TRUE(description.HasProtocol(6));
    EXPECT_EQ(description.GetProtocolVersion(6), 1);
    EXPECT_TRUE(description.HasProtocol(10));
    EXPECT_EQ(description.GetProtocolVersion(10), 3);
    EXPECT_FALSE(description.HasProtocol(3));
    EXPECT_EQ(m_portManager->GetCtrlClient(), nullptr) << "the query's client goes when the query ends";
    EXPECT_TRUE(m_portManager->GetPort()->IsOpen());
    first->Access([](Sim::CVirtualInstrument& i) { EXPECT_TRUE(i.Violations().empty()); });
}

TEST_F(PortManagerTest, ARefusedInstrumentIsSkippedForTheNextMatchingOne)
{
    Make();
    m_session.m_refused = {35};
    Plug(Product(35));
    Plug(Product(36));
    Rescan();
    ASSERT_TRUE(AwaitReports(2));
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "connected 36"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetPortIndex(), 1);
    EXPECT_TRUE(m_portManager->GetDeviceDescription().HasProtocol(12));
    EXPECT_TRUE(m_portManager->GetFactory()->GetUSBMan().GetDeviceInfo(0)->IsBusy()) << "not chosen again";
}

TEST_F(PortManagerTest, WithNoOtherInstrumentTheRefusedOneIsLeftAndALaterOneTaken)
{
    Make();
    m_session.m_refused = {35};
    Plug(Product(35));
    Rescan();
    ASSERT_TRUE(AwaitReports(1));
    PumpPending();
    EXPECT_FALSE(m_portManager->GetPort()->IsOpen());

    Plug(Product(36));
    Rescan();
    ASSERT_TRUE(AwaitReports(2));
    EXPECT_EQ(m_session.m_reports.back(), "connected 36");
}

// The instrument stays silent: the control client's reply timer ends the query, and the
// instrument is reported with no protocols, which the session refuses.
TEST_F(PortManagerTest, AQueryWithoutAnswerReportsTheInstrumentWithoutProtocols)
{
    Make();
    m_session.m_refused = {35};
    auto silent = Plug(Product(35));
    silent->EnableLog();
    silent->Access([](Sim::CVirtualInstrument& i) { i.DropNextReply(); });
    Plug(Product(36));
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return !silent->Log().empty(); }, 2000));
    ASSERT_NE(m_portManager->GetCtrlClient(), nullptr);
    EXPECT_TRUE(m_portManager->GetCtrlClient()->IsRunning());
    EXPECT_EQ(m_portManager->GetCtrlClient()->GetInterval(), Orsk::Port::CTimeoutHandler::kReplyTimeoutMs);
    EXPECT_TRUE(m_session.m_reports.empty());

    m_portManager->GetCtrlClient()->Notify();
    ASSERT_TRUE(AwaitReports(2));
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "connected 36"));
    const SPortDeviceInfo& unanswered = m_session.m_descriptions[0];
    EXPECT_EQ(unanswered.GetPortIndex(), 0);
    for (int slot = 0; slot < SPortDeviceInfo::kSlotCount; ++slot) {
        EXPECT_FALSE(unanswered.HasProtocol(slot)) << slot;
        EXPECT_EQ(unanswered.GetProtocolVersion(slot), 0) << slot;
    }
    EXPECT_TRUE(m_session.m_descriptions[1].HasProtocol(12));
}

// The instrument pulls its cable when the control query reaches it: it is reported gone,
// and never afterwards as connected.
TEST_F(PortManagerTest, AnUnplugDuringTheQueryEndsItWithoutAConnection)
{
    Make();
    auto device = Plug(Product(35));
    device->Access([](Sim::CVirtualInstrument& i) { i.UnplugAtFrame(kCtrlSlot, -1); });
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return !device->IsPlugged(); }, 2000));
    Rescan();
    // Whether the query's write still failed depends on when the cable went, and its status
    // text may come before or after the removal. Either way the instrument is gone and never
    // was connected.
    EXPECT_THAT(m_session.m_reports, testing::Contains("disconnected"));
    EXPECT_THAT(m_session.m_reports, Each(Not(StartsWith("connected"))));
    EXPECT_EQ(m_portManager->GetCtrlClient(), nullptr)
        << "a client left behind would report the vanished instrument when its time-out ran";
    EXPECT_EQ(&m_portManager->GetDeviceDescription(), &SPortDeviceInfo::GetEmpty());

    const size_t before = m_session.m_reports.size();
    m_bus->Replug(*device);
    Rescan();
    ASSERT_TRUE(AwaitReports(before + 1));
    EXPECT_EQ(m_session.m_reports.back(), "connected 35");
    EXPECT_TRUE(m_portManager->GetDeviceDescription().HasProtocol(12));
}

TEST_F(PortManagerTest, AnUnplugDuringTheSessionReportsTheInstrumentGoneAndAReplugConnectsAgain)
{
    Make();
    auto device = Plug(Product(35));
    Rescan();
    ASSERT_TRUE(AwaitReports(1));
    m_bus->Unplug(*device);
    Rescan();
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35", "disconnected"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetPortIndex(), SUSBDeviceInfo::kNoPort);
    EXPECT_FALSE(m_portManager->GetDeviceDescription().HasProtocol(12));
    EXPECT_FALSE(m_portManager->GetPort()->IsOpen());

    m_bus->Replug(*device);
    Rescan();
    ASSERT_TRUE(AwaitReports(3));
    EXPECT_EQ(m_session.m_reports.back(), "connected 35");
    EXPECT_TRUE(m_portManager->GetPort()->IsOpen());
}

// Another application holds the instrument: the port tries once more after 500 ms; the
// user is told only when that try fails too.
TEST_F(PortManagerTest, AnInstrumentHeldByAnotherApplicationIsTriedOnceMore)
{
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed before the retry" : "still held");
        Make();
        auto device = Plug(Product(35));
        device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_ACCESS_DENIED, EBUSY);
        Rescan();
        wxTimer& retry = m_portManager->GetPort()->GetReopenTimer();
        ASSERT_TRUE(retry.IsRunning());
        EXPECT_EQ(retry.GetInterval(), Orsk::Port::CPortUSB::kReopenDelayMs);
        EXPECT_THAT(m_session.m_reports,
                    ElementsAre("status: USB error: Another program is using the instrument."));

        if (freed)
            device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_OK, 0);
        retry.Notify();
        if (freed) {
            ASSERT_TRUE(AwaitReports(2));
            EXPECT_EQ(m_session.m_reports.back(), "connected 35");
            EXPECT_TRUE(m_portManager->GetDeviceDescription().HasProtocol(12));
        } else {
            PumpPending();
            EXPECT_THAT(m_session.m_reports,
                        ElementsAre("status: USB error: Another program is using the instrument.",
                                    "message: Unable To Contact Instrument"));
            EXPECT_EQ(m_session.m_messageTexts.back(),
                      "Unable to contact the Ulvo instrument connected to the USB-port. The instrument appears to be "
                      "in use by another application.\n\nPlease make sure that you have no other Ulvo applications "
                      "running, then re-connect instrument or restart this application.");
            EXPECT_FALSE(m_portManager->GetPort()->IsOpen());
            EXPECT_FALSE(retry.IsRunning()) << "the user is told once";

            // What the message advises: the other application lets go, the instrument is
            // plugged in again.
            m_bus->Unplug(*device);
            Rescan();
            device->SetOpenRefusal(IUSBBackend::OPEN_IO, IUSBBackend::OPEN_OK, 0);
            m_bus->Replug(*device);
            Rescan();
            ASSERT_TRUE(PumpUntil([&] { return m_session.m_reports.back() == "connected 35"; }, 2000));
        }
        m_portManager.reset();
        PumpPending();
        m_session.m_reports.clear();
    }
}

// Interfaces other than the main one: trace and DSP monitors are passed over silently; an
// interface of unknown kind gets the OS message and is left open, unasked.
TEST_F(PortManagerTest, OnlyTheMainInterfaceIsAsked)
{
    Make(SUSBDeviceFilter(SUSBDeviceFilter::ANY, SUSBDeviceFilter::ANY));
    for (uint16_t kind : {SUSBDeviceInfo::INTERFACE_TRACE, SUSBDeviceInfo::INTERFACE_DSP_MONITOR}) {
        Sim::SInstrumentProfile trace = Product(40 + kind);
        trace.usb.interfaceKind = kind;
        Plug(trace, Orsk::USB::kGuidGenericDriver);
    }
    Plug(Product(35), Orsk::USB::kGuidGenericDriver);
    Rescan();
    ASSERT_TRUE(AwaitReports(1));
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 35"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetPortIndex(), 2);
}

TEST_F(PortManagerTest, AnInterfaceOfUnknownKindGetsTheOSMessageAndIsNotAsked)
{
    Make(SUSBDeviceFilter(SUSBDeviceFilter::ANY, SUSBDeviceFilter::ANY));
    Sim::SInstrumentProfile odd = Product(35);
    odd.usb.interfaceKind = 7;
    auto device = Plug(odd, Orsk::USB::kGuidGenericDriver);
    device->EnableLog();
    Rescan();
    EXPECT_THAT(m_session.m_reports, ElementsAre("message: Instrument OS Not Supported"));
    EXPECT_EQ(m_session.m_messageTexts[0], "The OS version in the instrument is not supported by this "
                                           "application.\nPlease upgrade instrument OS and try again.");
    EXPECT_TRUE(m_portManager->GetPort()->IsOpen());
    EXPECT_EQ(m_portManager->GetCtrlClient(), nullptr);
    EXPECT_TRUE(device->Log().empty()) << "nothing was sent";
}

// An instrument behind the older driver generation: the driver message, then the
// instrument is used as far as its description allows (that driver tells no interface
// kind, so the OS message follows).
TEST_F(PortManagerTest, AnOldDriverIsReportedAndTheInstrumentStillUsed)
{
    Make(SUSBDeviceFilter(SUSBDeviceFilter::ANY, SUSBDeviceFilter::ANY));
    Sim::SInstrumentProfile old = Product(35);
    old.usb.driverName = "MORVAUSB 1.2";
    Plug(old, Orsk::USB::kGuidGenericDriver);
    Rescan();
    EXPECT_THAT(m_session.m_reports,
                ElementsAre("message: USB Driver Not Supported", "message: Instrument OS Not Supported"));
    EXPECT_EQ(m_session.m_messageTexts[0],
              "The USB driver is too old for this application\n\nPlease update your USB driver from our website " +
                  Orsk::Product::GetMakerWebAddress() + ".");
}

// The message box lets events through; an instrument that goes while it is shown is not
// asked afterwards.
TEST_F(PortManagerTest, AnInstrumentThatGoesWhileTheDriverMessageIsShownIsLeftAlone)
{
    Make(SUSBDeviceFilter(SUSBDeviceFilter::ANY, SUSBDeviceFilter::ANY));
    Sim::SInstrumentProfile old = Product(35);
    old.usb.driverName = "MORVAUSB 1.2";
    auto device = Plug(old, Orsk::USB::kGuidGenericDriver);
    m_session.m_duringMessage = [&] {
        m_session.m_duringMessage = nullptr;
        m_bus->Unplug(*device);
        Rescan();
    };
    Rescan();
    PumpPending();
    EXPECT_THAT(m_session.m_reports, ElementsAre("message: USB Driver Not Supported", "disconnected"));
    EXPECT_EQ(m_portManager->GetCtrlClient(), nullptr);
}

TEST_F(PortManagerTest, USBErrorsGoToTheStatusBar)
{
    Make();
    m_bus->FailEnumeration(Orsk::USB::kGuidWinUSB, EIO);
    Rescan();
    ASSERT_EQ(m_session.m_reports.size(), 1u);
    EXPECT_THAT(m_session.m_reports[0], testing::StartsWith("status: USB error: "));
    m_bus->FailEnumeration(Orsk::USB::kGuidWinUSB, 0);

    auto device = Plug(Product(35));
    Rescan();
    ASSERT_TRUE(AwaitReports(2));
    device->FailNextRead(EIO);
    ASSERT_TRUE(AwaitReports(3));
    EXPECT_EQ(m_session.m_reports.back(), "status: USB error: Reading from the instrument failed (Input/output error).");
}

TEST_F(PortManagerTest, DeletingTheManagerDuringAQueryLeavesNothingBehind)
{
    Make();
    auto device = Plug(Product(35));
    device->EnableLog();
    device->Access([](Sim::CVirtualInstrument& i) { i.DropNextReply(); });
    Rescan();
    ASSERT_TRUE(PumpUntil([&] { return !device->Log().empty(); }, 2000));
    ASSERT_NE(m_portManager->GetCtrlClient(), nullptr);
    m_portManager.reset();
    PumpPending();
    EXPECT_TRUE(m_session.m_reports.empty());
    EXPECT_EQ(Orsk::USB::CFactory::GetInstance(), nullptr);
}
