/*
 * Drives the USB manager over a virtual bus and checks which events it reports, for which port,
 * and how it sets its rescan and hold timers. A test changes the bus, then either pumps events to
 * see the immediate reaction or calls Rescan() to run a scan as well. Take() returns the logged
 * names and empties the log, so a later check sees only newer events, whereas Names() and
 * m_entries leave the log as it is.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/usb/usbdeviceinfo.h"
#include "tests/orsk/usb/virtualbus.h"
#include "tests/support/eventpump.h"

using namespace Orsk::USB;
using Sorvel::Test::PumpPending;
using testing::ElementsAre;

namespace {

class USBManTest : public Sorvel::Test::CVirtualBusTest {};

} // namespace

TEST_F(USBManTest, ArrivalComesOnceAfterTheDebounceOfABurst)
{
    // The factory's first scan has no burst to wait out: it comes with the first turn of
    // the event loop, and finds nothing.
    EXPECT_TRUE(Manager().GetRescanTimer().IsRunning());
    EXPECT_EQ(Manager().GetRescanTimer().GetInterval(), CUSBMan::kFirstScanDelayMs);
    EXPECT_LT(CUSBMan::kFirstScanDelayMs, CUSBMan::kRescanDelayMs);
    EXPECT_TRUE(Manager().GetRescanTimer().IsOneShot());
    // This uses up the first scan, so that the interval checked after the next plug is the
    // debounce one.
    Rescan();
    EXPECT_TRUE(m_log.Take().empty());

    Plug();
    // Pumping delivers the change notice, which only starts the timer; the scan itself waits for
    // Rescan() to fire it.
    PumpPending();
    EXPECT_TRUE(Manager().GetRescanTimer().IsRunning());
    EXPECT_EQ(Manager().GetRescanTimer().GetInterval(), CUSBMan::kRescanDelayMs);
    EXPECT_TRUE(m_log.m_entries.empty()) << "nothing before the timer fires";

    Plug(Product(12)); // a second change restarts the same one-shot
    Rescan();
    EXPECT_FALSE(Manager().GetRescanTimer().IsRunning());
    // Two plugs and one firing give both arrivals, on ports 0 and 1 in the order of plugging.
    EXPECT_THAT(m_log.Take(), ElementsAre("arrived", "arrived"));
    ASSERT_NE(Manager().GetDeviceInfo(0), nullptr);
    EXPECT_EQ(Manager().GetDeviceInfo(1)->GetProductId(), 12);
    EXPECT_EQ(Manager().GetDeviceCount(), 2u);
}

TEST_F(USBManTest, PortsAreHandedOutLowestFirst)
{
    auto first = Plug();
    auto second = Plug();
    Rescan();
    m_log.Take();

    m_bus->Unplug(*first);
    Rescan();
    ASSERT_THAT(m_log.Take(), ElementsAre("removed"));
    EXPECT_EQ(Manager().GetDeviceInfo(0), nullptr);

    Plug(Product(58));
    Rescan();
    ASSERT_EQ(m_log.m_entries.size(), 1u);
    // Port 0 is free again while port 1 is still held, so the newcomer gets 0 and the older device
    // is not renumbered.
    EXPECT_EQ(m_log.m_entries[0].port, 0);
    EXPECT_EQ(Manager().GetDeviceInfo(0)->GetProductId(), 58);
    EXPECT_EQ(Manager().GetDeviceInfo(1)->GetPortIndex(), 1);
}

TEST_F(USBManTest, ADeviceThatComesBackBetweenTwoScansKeepsItsPortUnreported)
{
    auto device = Plug();
    Rescan();
    m_log.Take();
    m_bus->Unplug(*device);
    // Both changes fall between two scans, so the scan finds the same device as before and has no
    // difference to report.
    m_bus->Replug(*device);
    Rescan();
    EXPECT_TRUE(m_log.m_entries.empty());
    EXPECT_NE(Manager().GetDeviceInfo(0), nullptr);
}

TEST_F(USBManTest, AFailedEnumerationIsReportedAndTheScanGoesOn)
{
    Plug();
    // Plug() registers its device under kGuidWinUSB by default, so failing the other GUID leaves
    // that device to be found.
    m_bus->FailEnumeration(kGuidTraceDriver, EIO);
    Rescan();
    ASSERT_THAT(m_log.Names(), ElementsAre("device error", "arrived"));
    EXPECT_EQ(m_log.m_entries[0].port, SUSBDeviceInfo::kNoPort);
    EXPECT_EQ(m_log.m_entries[0].text, "BuildDeviceList failed: Input/output error");
}

TEST_F(USBManTest, SuspendRemovesEveryDeviceAndResumePollsForTenSeconds)
{
    Plug();
    Plug();
    Rescan();
    m_log.Take();

    m_bus->Suspend();
    PumpPending();
    EXPECT_THAT(m_log.Take(), ElementsAre("removed", "removed"));
    EXPECT_EQ(Manager().GetDeviceCount(), 0u);

    m_bus->Resume();
    PumpPending();
    EXPECT_EQ(Manager().GetMode(), CUSBMan::MODE_RESUME_POLL);
    EXPECT_TRUE(Manager().GetHoldTimer().IsRunning());
    EXPECT_EQ(Manager().GetHoldTimer().GetInterval(), CUSBMan::kResumeHoldMs);
    EXPECT_TRUE(Manager().GetRescanTimer().IsRunning());
    EXPECT_EQ(Manager().GetRescanTimer().GetInterval(), CUSBMan::kResumePollMs);
    EXPECT_FALSE(Manager().GetRescanTimer().IsOneShot());

    Rescan(); // the first poll finds both again
    EXPECT_THAT(m_log.Take(), ElementsAre("arrived", "arrived"));
    EXPECT_TRUE(Manager().GetRescanTimer().IsRunning()) << "polling goes on";

    // Firing the hold timer by hand stands for the end of the ten seconds; the repeating poll then
    // gives way to the one-shot debounce.
    Manager().GetHoldTimer().Notify();
    EXPECT_EQ(Manager().GetMode(), CUSBMan::MODE_NORMAL);
    EXPECT_TRUE(Manager().GetRescanTimer().IsOneShot());
    EXPECT_EQ(Manager().GetRescanTimer().GetInterval(), CUSBMan::kRescanDelayMs);
}

TEST_F(USBManTest, AnIncompleteQueryHoldsAPortSilentlyUntilResumeRetriesIt)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    // One failing vendor request is enough to make the description incomplete.
    profile.usb.failVendorRequests = {4};
    auto device = Plug(profile);
    Rescan();
    EXPECT_TRUE(m_log.m_entries.empty()) << "no arrival for an incomplete description";
    EXPECT_TRUE(Manager().HasDevice(0));
    Rescan();
    EXPECT_TRUE(m_log.m_entries.empty()) << "known, so not asked again";

    m_bus->Suspend();
    PumpPending();
    // The removal is reported although no arrival was, because the device did hold a port.
    EXPECT_THAT(m_log.Take(), ElementsAre("removed"));
    m_bus->Resume();
    PumpPending();
    Rescan();
    EXPECT_TRUE(m_log.m_entries.empty());
    // While polling after a resume an incomplete device is dropped instead of held, so the next
    // poll queries it afresh; in normal mode it keeps its port and is not asked again.
    EXPECT_EQ(Manager().GetDeviceCount(), 0u) << "forgotten, to be asked again at the next poll";
    EXPECT_FALSE(Manager().HasDevice(0));

    device->ChangeIdentity([](Sim::SUSBIdentity& id) { id.failVendorRequests.clear(); });
    Rescan();
    EXPECT_THAT(m_log.Take(), ElementsAre("arrived"));
}

TEST_F(USBManTest, AnIncompleteDeviceIsStillReportedRemoved)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    // A missing manufacturer text makes the description incomplete just as a failed request does.
    profile.usb.manufacturer.clear();
    auto device = Plug(profile);
    Rescan();
    EXPECT_TRUE(m_log.m_entries.empty());
    m_bus->Unplug(*device);
    Rescan();
    EXPECT_THAT(m_log.Take(), ElementsAre("removed"));
}

TEST_F(USBManTest, ADeviceRefusedForAccessIsReportedBusyAndKeepsItsPort)
{
    auto device = Plug();
    device->SetOpenRefusal(Orsk::USB::IUSBBackend::OPEN_QUERY, Orsk::USB::IUSBBackend::OPEN_ACCESS_DENIED, EACCES);
    Rescan();
    ASSERT_THAT(m_log.Names(), ElementsAre("busy"));
    EXPECT_EQ(m_log.m_entries[0].port, 0);
    EXPECT_EQ(m_log.m_entries[0].text, "Device already opened by another application");
    EXPECT_TRUE(Manager().HasDevice(0));
    m_log.Take();
    m_bus->Unplug(*device);
    Rescan();
    EXPECT_THAT(m_log.Take(), ElementsAre("removed"));
}

// With every port taken a further device is reported, not remembered, and gets a port
// once one is free.
TEST_F(USBManTest, ADeviceThatFindsNoFreePortIsReportedAndServedLater)
{
    std::vector<std::shared_ptr<Sim::CVirtualUSBDevice>> devices;
    // The bound is inclusive, which plugs one device more than there are ports: 21 devices for 20
    // ports.
    for (int i = 0; i <= CFactory::kPortCount; ++i)
        devices.push_back(Plug());
    Rescan();
    ASSERT_EQ(m_log.m_entries.size(), 21u);
    EXPECT_EQ(m_log.m_entries.back().name, "device error");
    EXPECT_EQ(m_log.m_entries.back().text, "No free USB port left for another device");
    EXPECT_EQ(Manager().GetDeviceCount(), 20u);
    m_log.Take();

    m_bus->Unplug(*devices[4]);
    Rescan();
    // The removal is handled first, so port 4 is already free when the waiting device is placed,
    // without a new plug.
    ASSERT_THAT(m_log.Names(), ElementsAre("removed", "arrived"));
    EXPECT_EQ(m_log.m_entries[1].port, 4);
    EXPECT_EQ(Manager().GetDeviceCount(), 20u);
}
