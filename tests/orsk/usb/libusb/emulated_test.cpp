/*
 * Runs the libusb backend against emulated devices, first by itself, then under the factory, and
 * then under a port with a raw endpoint on it. Plugging a device into the bus makes it visible to
 * libusb, StartFactory scans for it, and MakePort, which needs the factory, opens it. Results
 * arrive through the event loop, so the tests pump it before they look at the logs or the
 * endpoint. The factory's timers are held, and a test fires them with Notify instead of waiting.
 */
#include <cerrno>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/log.h>

#include "orsk/port/portusb.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/internal/capabilityquery.h"
#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbinterfaceclass.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbdevice.h"
#include "tavik/port/porterror.h"
#include "tests/orsk/port/portlog.h"
#include "tests/orsk/usb/libusb/emulatedusbbus.h"
#include "tests/orsk/usb/libusb/threadfilepermissions.h"
#include "tests/orsk/usb/libusb/usbfsdevice.h"
#include "tests/orsk/usb/rawendpoint.h"
#include "tests/orsk/usb/usbeventlog.h"
#include "tests/support/eventpump.h"

using namespace Orsk::USB;
using Orsk::Protocol::Ctrl::CCtrlProtocol;
using Orsk::Protocol::Ctrl::ICtrlProtocol;
using Sorvel::Test::Bytes;
using Sorvel::Test::CEmulatedUSBBus;
using Sorvel::Test::CRawEndpoint;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class CQueryListener : public ICtrlProtocol {
public:
    void OnProtocolQueryCompleted(int result) override { m_results.push_back(result); }
    std::vector<int> m_results;
};

// Keeps the warnings and errors logged while it lives.
class CLogCapture : public wxLog {
public:
    // Puts itself in place of the active log target and keeps the former one for the destructor to
    // restore. Captures must therefore end in the reverse order of their creation.
    CLogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CLogCapture() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> m_texts;

protected:
    // The level is not looked at, so any message that passes wxLog's own filter is kept. The text
    // may carry a time and level prefix, which is why the tests search for parts of it.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { m_texts.push_back(text.ToStdString()); }

private:
    wxLog* m_previous;
};

// The libusb backend, and the whole USB stack over it, against devices on an emulated
// bus: libusb enumerates them through sysfs and talks to them through the usbfs requests
// on their device nodes, which the virtual instrument answers.
class LibUSBEmulatedTest : public testing::Test {
protected:
    // Outside the mock environment libusb would look at the machine's real devices. A fatal
    // failure in SetUp keeps gtest from running the test body.
    void SetUp() override { ASSERT_TRUE(CEmulatedUSBBus::InMockEnvironment()) << "the tests run under umockdev-wrapper"; }

    // With its frame log on, for LastFromComputer.
    CEmulatedUSBBus::SDevice& PlugInstrument(const Sim::SInstrumentProfile& profile = Sim::SInstrumentProfile::Generic())
    {
        CEmulatedUSBBus::SDevice& device = m_bus.Plug("generic", &profile);
        device.usbfs->GetInstrument().EnableLog();
        return device;
    }
    // The factory over libusb, and its first scan of what is plugged in.
    void StartFactory()
    {
        // The factory takes over the backend but gets only a pointer to m_log, which must outlive
        // it. With the timers held, no scan starts until Rescan fires one.
        m_factory = std::make_unique<CFactory>(&m_log, -1, std::make_unique<CLibUSBBackend>(), CUSBTimer::MODE_HELD);
        Rescan();
    }
    void Rescan()
    {
        // The first pump handles what is already queued, Notify runs the scan, and the second pump
        // delivers the events the scan produced. Without the second, a test would look at m_log
        // too early.
        PumpPending();
        m_factory->GetUSBMan().GetRescanTimer().Notify();
        PumpPending();
    }
    // libusb learns of a device that came or went from its hotplug monitor; the manager
    // then starts its debounce, which the test fires.
    void RescanAfterHotplug()
    {
        // The notice comes at a time the test does not control, so the loop is pumped until the
        // debounce timer runs. Firing it earlier could scan before libusb knows of the change.
        ASSERT_TRUE(PumpUntil([&] { return m_factory->GetUSBMan().GetRescanTimer().IsRunning(); }))
            << "no hotplug notice";
        Rescan();
    }
    void MakePort()
    {
        // The port finds its device through the factory, so StartFactory must come first. The
        // endpoint registers on the port and must go before it; the pump then delivers the port's
        // opening events to m_owner.
        m_port = std::make_unique<Orsk::Port::CPortUSB>(m_factory.get(), SUSBDeviceFilter(SUSBDeviceFilter::ANY, 0),
                                                        &m_owner, 0);
        m_endpoint = std::make_unique<CRawEndpoint>(m_port.get());
        PumpPending();
    }
    static Bytes LastFromComputer(Sim::CVirtualUSBDevice& instrument)
    {
        // Searches backwards for the latest frame that the instrument received, passing over those
        // it sent. Without one the result is empty, which matches no expected frame.
        const auto log = instrument.Log();
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            if (entry->direction == Sim::CVirtualInstrument::FROM_COMPUTER)
                return entry->frame;
        }
        return {};
    }

    // Members are destroyed in reverse order: the endpoint before the port it is registered on,
    // the port before its factory, and the logs and the bus after those that use them. Keep this
    // order when adding members.
    CEmulatedUSBBus m_bus;
    Sorvel::Test::CUSBEventLog m_log;
    Sorvel::Test::CPortLog m_owner;
    std::unique_ptr<CFactory> m_factory;
    std::unique_ptr<Orsk::Port::CPortUSB> m_port;
    std::unique_ptr<CRawEndpoint> m_endpoint;
};

} // namespace

TEST_F(LibUSBEmulatedTest, EnumerationFindsTheInstrumentAndPassesAnotherVendorsDeviceBy)
{
    // Plugged first, the foreign device takes the path usb:1-1, so the instrument is at usb:1-2.
    // That path must appear under the WinUSB class alone, and the other classes must give an empty
    // list without an error.
    m_bus.Plug("foreign");
    PlugInstrument();
    CLibUSBBackend backend;
    for (const SUSBInterfaceClass& row : GetUSBInterfaceClasses()) {
        std::vector<wxString> paths;
        EXPECT_EQ(backend.Enumerate(row.m_guid, paths), 0u);
        EXPECT_EQ(paths, row.m_guid == kGuidWinUSB ? std::vector<wxString>{"usb:1-2"} : std::vector<wxString>{});
    }
}

TEST_F(LibUSBEmulatedTest, TheCapabilityQueryReadsTheInstrumentsIdentity)
{
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    profile.osVersion = 250;
    profile.osBuild = 17;
    profile.variant = 2;
    profile.serial = 4711;
    profile.maxMessageSize = 0x8000;
    profile.usb.imageKind = 1;
    profile.usb.buildKind = 2;
    auto& device = PlugInstrument(profile);
    StartFactory();
    // The scan queries a device before announcing it, so the record is complete once "arrived" is
    // logged.
    ASSERT_THAT(m_log.Names(), ElementsAre("arrived"));
    const SUSBDeviceInfo* record = m_factory->GetUSBMan().GetDeviceInfo(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetVendorId(), kMakerVendorId);
    EXPECT_EQ(record->GetProductId(), 3);
    EXPECT_EQ(record->GetFirmware().GetOsVersion(), 250);
    EXPECT_EQ(record->GetFirmware().GetBuildNumber(), 17);
    EXPECT_EQ(record->GetFirmware().GetVariant(), 2);
    EXPECT_EQ(record->GetFirmware().GetImageKind(), 1);
    EXPECT_EQ(record->GetFirmware().GetBuildKind(), 2);
    EXPECT_EQ(record->GetMaxMessageSize(), 0x8000u);
    EXPECT_EQ(record->GetInterfaceKind(), 0);
    EXPECT_EQ(record->GetInterfaceNumber(), 0);
    EXPECT_EQ(record->GetManufacturer(), kMakerCompanyName);
    EXPECT_EQ(record->GetProductName(), "Virtual Instrument");
    EXPECT_EQ(record->GetSerialNumber(), "4711");
    EXPECT_EQ(record->GetInterfaceName(), "Virtual Instrument") << "a WinUSB device is named by its product";
    EXPECT_FALSE(record->IsDriverTooOld());
    EXPECT_THAT(device.usbfs->GetUnservedRequests(), ElementsAre());
}

TEST_F(LibUSBEmulatedTest, ThePortOpensTheInstrumentAndTheControlQueryListsItsProtocols)
{
    // The 7 given here comes back below as the version of protocol 12.
    auto& device = PlugInstrument(Sim::SInstrumentProfile::Generic(7));
    StartFactory();
    MakePort();
    ASSERT_TRUE(m_port->IsOpen());
    EXPECT_THAT(m_owner.m_names, ElementsAre("opened"));
    EXPECT_EQ(m_port->MaxMessageSize(), 0xC000u);

    CQueryListener listener;
    CCtrlProtocol client(m_port.get(), &listener);
    ASSERT_EQ(client.QueryProtocols(), CCtrlProtocol::QUERY_SENT);
    // QueryProtocols only sends the question. The answer travels back through the port, so the
    // loop is pumped until the listener has heard the result.
    ASSERT_TRUE(PumpUntil([&] { return !listener.m_results.empty(); }));
    EXPECT_EQ(listener.m_results, std::vector<int>{ICtrlProtocol::QUERY_COMPLETED});
    EXPECT_EQ(client.GetProtocolVersion(12), 7);
    EXPECT_EQ(client.GetProtocolVersion(6), 1);
    EXPECT_TRUE(client.HasProtocol(13));
    EXPECT_FALSE(client.HasProtocol(3));
    EXPECT_THAT(device.usbfs->GetUnservedRequests(), ElementsAre());
}

// The sizes where transfers break, through libusb's URBs: the smallest frame, a packet
// either side of one and two packets, the largest transfer and one byte less. A write that
// fills its last packet must end with a zero-length packet, or the instrument would read
// on into the next frame.
TEST_F(LibUSBEmulatedTest, FramesAtThePacketBoundariesCrossByteExact)
{
    auto& device = PlugInstrument();
    Sim::CVirtualUSBDevice& instrument = device.usbfs->GetInstrument();
    StartFactory();
    MakePort();
    ASSERT_TRUE(m_port->IsOpen());
    for (size_t size : {18u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 0xBFFFu, 0xC000u}) {
        // A frame adds 18 bytes to its payload, so size 18 means an empty payload and 512 one of
        // 494 bytes. The size cut to a byte varies the pattern: 512 gives 0 and 513 gives 1, so
        // neighbouring frames in the list are not mistaken for each other.
        const Bytes payload = CRawEndpoint::Pattern(size - 18, static_cast<uint8_t>(size));
        const int zlpBefore = instrument.ZeroLengthPackets();
        const int32_t sequence = m_endpoint->SendPayload(payload);
        ASSERT_GE(sequence, 0) << size;
        ASSERT_TRUE(PumpUntil([&] { return !m_endpoint->m_completed.empty(); })) << size;
        EXPECT_EQ(m_endpoint->m_completed.back(), sequence) << size;
        // Cleared so that the wait in the next round ends with the next frame's completion and not
        // at once with this one. The received list is cleared for the same reason.
        m_endpoint->m_completed.clear();
        EXPECT_EQ(LastFromComputer(instrument), CRawEndpoint::Frame(payload)) << size;
        // The count runs on over the whole test, so the difference is taken. 512, 1024 and 0xC000,
        // which is 96 packets of 512, each add one; the other sizes add none.
        EXPECT_EQ(instrument.ZeroLengthPackets() - zlpBefore, size % 512 == 0 ? 1 : 0) << size;

        // The same frame now goes the other way, from the instrument to the computer, where the
        // endpoint must get the payload without its framing.
        instrument.Access([&](Sim::CVirtualInstrument& i) { i.SendRaw(CRawEndpoint::Frame(payload)); });
        ASSERT_TRUE(PumpUntil([&] { return !m_endpoint->m_received.empty(); })) << size;
        EXPECT_EQ(m_endpoint->m_received.back(), payload) << size;
        m_endpoint->m_received.clear();
    }
    EXPECT_TRUE(m_endpoint->m_errors.empty());
}

TEST_F(LibUSBEmulatedTest, AnUnplugMidTransferEndsItWithItsErrorAndTheNextDeviceIsOpened)
{
    auto& first = PlugInstrument();
    StartFactory();
    MakePort();
    ASSERT_TRUE(m_port->IsOpen());
    // Drops the "arrived" entry, so that the later check sees what the unplug adds and nothing
    // else.
    m_log.Take();

    Sim::CVirtualUSBDevice& instrument = first.usbfs->GetInstrument();
    // Keeps the write pending although its data has arrived. Otherwise the transfer could complete
    // before the unplug, and there would be nothing left to fail.
    instrument.WithholdWriteCompletions(true);
    ASSERT_GE(m_endpoint->SendPayload(CRawEndpoint::Pattern(4000)), 0);
    ASSERT_TRUE(PumpUntil([&] { return !instrument.Log().empty(); })) << "the frame reached the instrument";
    m_bus.Unplug(first);
    ASSERT_TRUE(PumpUntil([&] { return !m_endpoint->m_errors.empty(); }));
    // The waiting write ends with one error, which pairs the port's own code with the errno from
    // the system, and it must not be reported as completed as well.
    EXPECT_EQ(m_endpoint->m_errors, (std::vector<std::pair<int32_t, uint32_t>>{{Tavik::Port::PORT_DEVICE_GONE, ENODEV}}));
    EXPECT_TRUE(m_endpoint->m_completed.empty());

    // The failed transfer tells of the loss first; the manager logs the removal when it scans
    // again.
    RescanAfterHotplug();
    EXPECT_THAT(m_log.Take(), ElementsAre("removed"));
    EXPECT_FALSE(m_port->IsOpen());
    EXPECT_EQ(m_endpoint->m_disconnects, 1);
    EXPECT_EQ(m_owner.m_names.back(), "closed");

    // The port's stream waits for the next instrument and opens it when it appears.
    auto& second = PlugInstrument();
    RescanAfterHotplug();
    ASSERT_TRUE(m_port->IsOpen());
    // The new device takes the port index that the first one left free.
    EXPECT_EQ(m_port->GetDeviceInfo().GetPortIndex(), 0);
    const Bytes payload = CRawEndpoint::Pattern(100, 9);
    ASSERT_GE(m_endpoint->SendPayload(payload), 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_endpoint->m_completed.empty(); }));
    EXPECT_EQ(LastFromComputer(second.usbfs->GetInstrument()), CRawEndpoint::Frame(payload));
}

// Another program holds the device: libusb's claim fails with EBUSY. Reading the
// description needs no claim, so the device arrives; the port is refused, retries once
// after 500 ms, then reports access denied.
TEST_F(LibUSBEmulatedTest, AClaimThatFailsWithEBUSYGivesTheBusyResult)
{
    auto& device = PlugInstrument();
    device.usbfs->RefuseClaims(EBUSY);
    {
        CLibUSBBackend backend;
        // The first device on the bus is at usb:1-1. OPEN_IO claims the interface, so this is
        // where EBUSY appears; it shares its status with a lack of permission, and only the error
        // code tells them apart.
        const IUSBBackend::SOpenResult opened = backend.Open("usb:1-1", IUSBBackend::OPEN_IO);
        EXPECT_EQ(opened.status, IUSBBackend::OPEN_ACCESS_DENIED);
        EXPECT_EQ(opened.error, static_cast<std::uint32_t>(EBUSY));
        EXPECT_FALSE(opened.device);
    }
    StartFactory();
    EXPECT_THAT(m_log.Take(), ElementsAre("arrived"));
    MakePort();
    EXPECT_FALSE(m_port->IsOpen());
    EXPECT_EQ(m_endpoint->m_errors, (std::vector<std::pair<int32_t, uint32_t>>{{14, 0}}));
    // The first refusal starts the reopen timer. The test fires it by hand instead of waiting, and
    // as the claim is still refused, the second attempt ends in "access denied".
    ASSERT_TRUE(m_port->GetReopenTimer().IsRunning());
    m_port->GetReopenTimer().Notify();
    PumpPending();
    EXPECT_THAT(m_owner.m_names, ElementsAre("error", "access denied"));
    EXPECT_EQ(m_owner.m_texts[0], "Device already opened by another application");

    device.usbfs->RefuseClaims(0); // the other program lets go
    m_endpoint.reset(); // it is registered on the port about to go
    // The new port is built before the assignment destroys the old one, and on the same factory,
    // whose record of the device still carries the busy mark. That the claim would now succeed
    // makes no difference.
    m_port = std::make_unique<Orsk::Port::CPortUSB>(m_factory.get(), SUSBDeviceFilter(SUSBDeviceFilter::ANY, 0),
                                                    &m_owner, 0);
    EXPECT_FALSE(m_port->IsOpen()) << "a device marked busy is not chosen again";
}

// Without read-write access to the device node, libusb's open fails with EACCES: the
// access-denied result, and a warning that names the udev rule that grants the access.
TEST_F(LibUSBEmulatedTest, ANodeWithoutPermissionGivesAccessDeniedAndNamesTheUdevRule)
{
    const auto& device = PlugInstrument();
    m_bus.DenyAccess(device);
    // Root passes over file permissions, so without this the opens would succeed in a test run as
    // root. It lives to the end of the test and so covers the factory's scan too.
    Sorvel::Test::CThreadFilePermissions enforced; // even for root
    CLogCapture warnings;
    CLibUSBBackend backend;
    // Both modes fail alike, because the device node has to be opened before anything can be read
    // or claimed. The second failure must not repeat the warning.
    for (auto mode : {IUSBBackend::OPEN_QUERY, IUSBBackend::OPEN_IO}) {
        const IUSBBackend::SOpenResult opened = backend.Open("usb:1-1", mode);
        EXPECT_EQ(opened.status, IUSBBackend::OPEN_ACCESS_DENIED);
        EXPECT_EQ(opened.error, static_cast<std::uint32_t>(EACCES));
    }
    ASSERT_EQ(warnings.m_texts.size(), 1u) << "one warning per device";
    EXPECT_THAT(warnings.m_texts[0], HasSubstr("/etc/udev/rules.d/70-sorvel-instruments.rules"));
    EXPECT_THAT(warnings.m_texts[0],
                HasSubstr(wxString::Format("ATTR{idVendor}==\"%04x\", MODE=\"0660\"", kMakerVendorId).ToStdString()));

    m_factory = std::make_unique<CFactory>(&m_log, -1, std::make_unique<CLibUSBBackend>(), CUSBTimer::MODE_HELD);
    Rescan();
    // Here even the description cannot be read, so the scan logs "busy" in place of "arrived". A
    // claim refused with EBUSY, by contrast, still lets the device arrive.
    ASSERT_THAT(m_log.Names(), ElementsAre("busy"));
    EXPECT_EQ(m_log.m_entries[0].text, "Device already opened by another application");
}
