#include <cerrno>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/usb/capabilityquery.h"
#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/ifactorycallback.h"
#include "sim/instrumentprofile.h"
#include "tests/orsk/usb/libusb/emulatedusbbus.h"
#include "tests/orsk/usb/libusb/usbfsdevice.h"

using namespace Orsk::USB;
using Sorvel::Test::CEmulatedUSBBus;

namespace {

class CNoCallback : public IFactoryCallback {
public:
    void OnDeviceArrived(std::uint8_t) override {}
    void OnDeviceRemoved(std::uint8_t) override {}
    void OnDeviceError(std::uint8_t, const SResult&) override {}
    void OnError(const SResult&) override {}
};

class LibUSBEmulatedTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CEmulatedUSBBus::InMockEnvironment()) << "run under umockdev-wrapper"; }

    Sim::SInstrumentProfile m_profile = Sim::SInstrumentProfile::Generic();
    CEmulatedUSBBus m_bus;
};

} // namespace

TEST_F(LibUSBEmulatedTest, Explore)
{
    m_bus.Plug("generic", &m_profile);
    m_bus.Plug("foreign");
    CLibUSBBackend backend;
    std::vector<wxString> paths;
    EXPECT_EQ(backend.Enumerate(kGuidWinUSB, paths), 0u);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], "usb:1-1");
    SUSBDeviceInfo record(0);
    CNoCallback callback;
    SCapabilityOutcome outcome = QueryDeviceCapabilities(backend, paths[0], kGuidWinUSB, record, callback);
    EXPECT_EQ(outcome.result, CAPS_COMPLETE);
    EXPECT_EQ(record.GetProductId(), 3);
    EXPECT_EQ(record.GetProductName(), "Virtual Instrument");
    EXPECT_EQ(record.GetMaxMessageSize(), 0xC000u);
}
