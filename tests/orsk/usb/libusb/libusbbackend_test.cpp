/*
 * Checks the libusb backend on a machine without instruments, first directly and then beneath a
 * factory. Enumerating must succeed with an empty result, while opening must fail with ENODEV. The
 * factory must turn that same absence into a null stream, a waiting stream or an exception,
 * depending on how it is asked.
 */
#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/usb/factory.h"
#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/result.h"
#include "orsk/usb/streamduplex.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbinterfaceclass.h"
#include "orsk/usb/usbman.h"
#include "orsk/usb/xusbexception.h"
#include "tests/support/eventpump.h"

using namespace Orsk::USB;

// These machines have no USB devices: the backend must start, look, find nothing and say
// so without an error.
TEST(LibUSBBackendTest, StartsAndFindsNoInstrument)
{
    CLibUSBBackend backend;
    EXPECT_EQ(backend.GetInitError(), 0u);
    for (const SUSBInterfaceClass& row : GetUSBInterfaceClasses()) {
        // The stale entry shows that Enumerate empties the list itself when it finds nothing.
        std::vector<wxString> paths{"stale"};
        EXPECT_EQ(backend.Enumerate(row.m_guid, paths), 0u);
        EXPECT_TRUE(paths.empty());
    }
}

TEST(LibUSBBackendTest, OpeningAnAbsentDeviceReportsThatThereIsNone)
{
    CLibUSBBackend backend;
    // Both open modes must report the same error.
    for (auto mode : {IUSBBackend::OPEN_QUERY, IUSBBackend::OPEN_IO}) {
        IUSBBackend::SOpenResult opened = backend.Open("usb:1-1", mode);
        EXPECT_EQ(opened.status, IUSBBackend::OPEN_FAILED);
        EXPECT_EQ(opened.error, static_cast<std::uint32_t>(ENODEV));
        EXPECT_FALSE(opened.device);
    }
    EXPECT_EQ(ResultText({RESULT_OPEN_FAILED, ENODEV}), "Unable to open device: No such device");
}

TEST(LibUSBBackendTest, AFactoryOverItWaitsQuietlyForAnInstrument)
{
    wxEvtHandler owner;
    CFactory factory(&owner, -1, std::make_unique<CLibUSBBackend>(), CUSBTimer::MODE_HELD);
    // Fires the held timer by hand, so a scan has run before the device count is read.
    factory.GetUSBMan().GetRescanTimer().Notify();
    Sorvel::Test::PumpPending();
    EXPECT_EQ(factory.GetUSBMan().GetDeviceCount(), 0u);
    // With true as the last argument an absent device gives no stream; with false, below, it gives
    // one that exists but is not open.
    EXPECT_EQ(factory.OpenStream(SUSBDeviceFilter(SUSBDeviceFilter::ANY, 0), &owner, -1, true), nullptr);
    const std::unique_ptr<CStreamDuplex> waiting = factory.OpenStream(SUSBDeviceFilter(12, 0), &owner, -1, false);
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->IsOpen());
    try {
        factory.GetUSBMan().OpenPort(0, nullptr);
        // Reached just when OpenPort did not throw; FAIL returns from the test and is not caught
        // below.
        FAIL() << "a free port cannot be opened";
    } catch (const XUSBException& e) {
        EXPECT_EQ(e.GetResult(), (SResult{RESULT_OPEN_FAILED, ENODEV}));
    }
}
