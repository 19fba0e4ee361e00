/*
 * Plugs simulated instruments into a virtual USB bus and checks what QueryDeviceCapabilities
 * writes into a device record. Each row of the table names an interface class, changes a common
 * profile and checks the record that results, so a row shows what stays at its default when one
 * request fails. A loop runs the rows, each on a bus of its own. Two further tests cover a device
 * that cannot be opened and an interface class without a table entry; in both the record must stay
 * as it was created.
 */
#include <functional>

#include <gtest/gtest.h>

#include "orsk/usb/ifactorycallback.h"
#include "orsk/usb/internal/capabilityquery.h"
#include "orsk/usb/result.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"

using namespace Orsk::USB;

namespace {

// Collects the errors of both callbacks in one list, in the order they come and without the port
// number, so a test can compare the list as a whole.
class CErrors : public IFactoryCallback {
public:
    void OnDeviceArrived(std::uint8_t) override {}
    void OnDeviceRemoved(std::uint8_t) override {}
    void OnDeviceError(std::uint8_t, const SResult& result) override { m_results.push_back(result); }
    void OnError(const SResult& result) override { m_results.push_back(result); }
    std::vector<SResult> m_results;
};

// One device and what the query must make of it. An empty setUp leaves the profile unchanged;
// check is called without a test for emptiness, so a row must supply it.
struct SCase {
    const char* what;
    SGuid guid;
    std::function<void(Sim::SInstrumentProfile&)> setUp;
    ECapabilityResult result;
    std::function<void(const SUSBDeviceInfo&)> check;
};

Sim::SInstrumentProfile Profile()
{
    Sim::SInstrumentProfile p = Sim::SInstrumentProfile::Generic();
    // The values differ from the defaults that the rows below expect after a failed request, such
    // as product 3 and 0xFFFF for firmware fields. A match therefore shows that the value came
    // from the device.
    p.productId = 12;
    p.osVersion = 250;
    p.osBuild = 77;
    p.variant = 2;
    p.productString = "Varro 4";
    p.serial = 4711;
    p.maxMessageSize = 0x8000;
    p.usb.imageKind = 4;
    p.usb.buildKind = 1;
    p.usb.vendorValue1 = 9;
    return p;
}

// What a complete query yields through WinUSB and the kernel driver alike. Interface name,
// interface number and vendor text differ between the two, so the rows check those themselves.
void ExpectFullDescription(const SUSBDeviceInfo& r)
{
    EXPECT_EQ(r.GetVendorId(), kMakerVendorId);
    EXPECT_EQ(r.GetProductId(), 12);
    EXPECT_EQ(r.GetFirmware().GetOsVersion(), 250);
    EXPECT_EQ(r.GetFirmware().GetBuildNumber(), 77);
    EXPECT_EQ(r.GetFirmware().GetVariant(), 2);
    EXPECT_EQ(r.GetFirmware().GetImageKind(), 4);
    EXPECT_EQ(r.GetFirmware().GetBuildKind(), 1);
    EXPECT_EQ(r.GetFirmware().GetVendorValue1(), 9);
    EXPECT_EQ(r.GetMaxMessageSize(), 0x8000u);
    EXPECT_EQ(r.GetProductName(), "Varro 4");
    EXPECT_EQ(r.GetSerialNumber(), "4711");
    EXPECT_EQ(r.GetManufacturer(), kMakerCompanyName);
    EXPECT_EQ(r.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_MAIN);
    EXPECT_FALSE(r.IsDriverTooOld());
}

// The rows show two ways of going on after a failure. The WinUSB query gives up the remaining
// vendor requests when one answer has the wrong length, while the kernel driver query still makes
// its other requests after the device descriptor failed. In the odd-length row, the descriptor's 5
// bytes are 2 of header and 3 of text, which is one and a half UTF-16 units.
const SCase kCases[] = {
    {"WinUSB, complete", kGuidWinUSB, nullptr, CAPS_COMPLETE,
     [](const SUSBDeviceInfo& r) {
         ExpectFullDescription(r);
         EXPECT_EQ(r.GetInterfaceName(), "Varro 4");
         EXPECT_EQ(r.GetVendorText(), "(unknown)");
         EXPECT_EQ(r.GetInterfaceNumber(), 0);
         EXPECT_TRUE(r.UsesNotifyEvent());
     }},
    {"WinUSB, empty manufacturer: no vendor request", kGuidWinUSB,
     [](Sim::SInstrumentProfile& p) { p.usb.manufacturer.clear(); }, CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) {
         // The vendor requests depend on the manufacturer string. With it empty, the firmware
         // fields keep 0xFFFF and the message size stays 0, though the interface kind is still
         // set.
         EXPECT_EQ(r.GetManufacturer(), "");
         EXPECT_EQ(r.GetFirmware().GetOsVersion(), 0xFFFF);
         EXPECT_EQ(r.GetMaxMessageSize(), 0u);
         EXPECT_EQ(r.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_MAIN);
     }},
    {"WinUSB, short device descriptor", kGuidWinUSB,
     [](Sim::SInstrumentProfile& p) { p.usb.deviceDescriptorLength = 17; }, CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) {
         // A USB device descriptor has 18 bytes. With 17, nothing of it is used, and the product
         // keeps the id and name of the interface class.
         EXPECT_EQ(r.GetProductId(), 3) << "the row's default";
         EXPECT_EQ(r.GetProductName(), "WinUSB Driver");
         EXPECT_EQ(r.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_MAIN);
     }},
    {"WinUSB, maximum message size answers 2 bytes: stop there", kGuidWinUSB,
     [](Sim::SInstrumentProfile& p) { p.usb.vendorAnswers[8] = {0, 0x80}; }, CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) {
         // The two bytes would read as the right value, 0x8000 in little-endian order, but the
         // answer is too short to be accepted. The OS version was read before it and stays; the
         // build number comes after it and is not read.
         EXPECT_EQ(r.GetFirmware().GetOsVersion(), 250);
         EXPECT_EQ(r.GetFirmware().GetBuildNumber(), 0xFFFF);
     }},
    {"WinUSB, an odd-length string is not taken", kGuidWinUSB,
     [](Sim::SInstrumentProfile& p) { p.usb.stringDescriptors[2] = {5, 3, 'V', 0, 'a'}; }, CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) { EXPECT_EQ(r.GetProductName(), ""); }},
    {"WinUSB, a device without manufacturer string", kGuidWinUSB,
     [](Sim::SInstrumentProfile& p) { p.usb.stringDescriptors[1] = {2, 3}; }, CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) { EXPECT_EQ(r.GetManufacturer(), ""); }},
    {"kernel driver, complete", kGuidGenericDriver,
     [](Sim::SInstrumentProfile& p) {
         p.usb.interfaceNumber = 1;
         p.usb.vendorText = "Board rev. \xE9";
     },
     CAPS_COMPLETE,
     [](const SUSBDeviceInfo& r) {
         ExpectFullDescription(r);
         EXPECT_EQ(r.GetInterfaceName(), "Control");
         EXPECT_EQ(r.GetInterfaceNumber(), 1);
         // The driver's text has one byte per character: E9 becomes U+00E9, which is C3 A9 in
         // UTF-8. Read as UTF-8, a lone E9 at the end would be invalid.
         EXPECT_EQ(r.GetVendorText(), wxString::FromUTF8("Board rev. \xC3\xA9"));
         EXPECT_TRUE(r.UsesNotifyEvent());
     }},
    {"kernel driver, the string descriptor's low bytes", kGuidGenericDriver,
     [](Sim::SInstrumentProfile& p) { p.usb.stringDescriptors[2] = {0x06, 0x03, 0x41, 0x00, 0x62, 0x00}; },
     CAPS_COMPLETE, [](const SUSBDeviceInfo& r) { EXPECT_EQ(r.GetProductName(), "Ab"); }},
    {"kernel driver, no device descriptor", kGuidGenericDriver,
     [](Sim::SInstrumentProfile& p) { p.usb.failDeviceDescriptor = true; }, CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) {
         EXPECT_EQ(r.GetVendorId(), 0);
         EXPECT_EQ(r.GetProductId(), 3);
         EXPECT_EQ(r.GetFirmware().GetOsVersion(), 250) << "the other requests are still made";
     }},
    {"kernel driver, older generation", kGuidGenericDriver,
     [](Sim::SInstrumentProfile& p) { p.usb.driverName = "MORVAUSB 1.2"; }, CAPS_COMPLETE,
     [](const SUSBDeviceInfo& r) {
         EXPECT_TRUE(r.IsDriverTooOld());
         EXPECT_EQ(r.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_UNKNOWN);
         // A complete result does not mean that the device described itself: for a driver this
         // old, the name is the fixed one of the interface class.
         EXPECT_EQ(r.GetProductName(), "Morvane Generic USB Driver");
     }},
    {"Fennik driver that does not answer its name", kGuidFennikDriver,
     [](Sim::SInstrumentProfile& p) { p.usb.failDriverRequests = {0x222080}; }, CAPS_COMPLETE,
     [](const SUSBDeviceInfo& r) {
         EXPECT_EQ(r.GetProductName(), "Ulvo Fennik");
         EXPECT_EQ(r.GetProductId(), 1);
         EXPECT_EQ(r.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_UNKNOWN);
         // The firmware fields keep 0xFFFF although the result is complete; a driver that does not
         // give its name is treated as too old.
         EXPECT_EQ(r.GetFirmware().GetVariant(), 0xFFFF);
         EXPECT_EQ(r.GetFirmware().GetOsVersion(), 0xFFFF);
         EXPECT_EQ(r.GetFirmware().GetBuildNumber(), 0xFFFF);
         EXPECT_TRUE(r.IsDriverTooOld());
         EXPECT_FALSE(r.UsesNotifyEvent());
     }},
    {"trace driver, no interface number", kGuidTraceDriver,
     [](Sim::SInstrumentProfile& p) {
         p.usb.failDriverRequests = {0x2220D0};
         p.usb.failDeviceDescriptor = true;
     },
     CAPS_INCOMPLETE,
     [](const SUSBDeviceInfo& r) {
         // Both numbers stay at 0xFFFF: this interface class has no default product id to fall
         // back on, unlike the rows above that end with 3 or 1.
         EXPECT_EQ(r.GetInterfaceNumber(), 0xFFFF);
         EXPECT_EQ(r.GetProductId(), 0xFFFF);
         EXPECT_EQ(r.GetInterfaceKind(), SUSBDeviceInfo::INTERFACE_UNKNOWN);
     }},
    {"product 4 on a notifying row", kGuidKaspDriver, [](Sim::SInstrumentProfile& p) { p.productId = 4; },
     CAPS_COMPLETE, [](const SUSBDeviceInfo& r) { EXPECT_FALSE(r.UsesNotifyEvent()); }},
};

} // namespace

TEST(CapabilityQueryTest, DescribesDevicesOfEveryInterfaceClass)
{
    for (const SCase& c : kCases) {
        Sim::CVirtualUSBBackend bus;
        Sim::SInstrumentProfile profile = Profile();
        // The changes are made before Plug, so the device carries them from the start, and on a
        // fresh profile, so they do not reach the next row.
        if (c.setUp)
            c.setUp(profile);
        auto device = bus.Plug(profile, c.guid);
        SUSBDeviceInfo record(3);
        CErrors errors;
        const SCapabilityOutcome outcome = QueryDeviceCapabilities(bus, device->GetPath(), c.guid, record, errors);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(record.GetPortIndex(), 3) << c.what;
        // An incomplete description is told by the result alone; the callback hears nothing of it.
        EXPECT_TRUE(errors.m_results.empty()) << c.what;
        // The assertions inside check do not name their row, so the trace adds it to their
        // messages.
        SCOPED_TRACE(c.what);
        c.check(record);
    }
}

TEST(CapabilityQueryTest, FailuresToOpenLeaveTheRecordAsItWas)
{
    struct SOpenCase {
        IUSBBackend::EOpenStatus status;
        ECapabilityResult result;
    };
    for (const SOpenCase c : {SOpenCase{IUSBBackend::OPEN_ACCESS_DENIED, CAPS_ACCESS_DENIED},
                              SOpenCase{IUSBBackend::OPEN_FAILED, CAPS_FAILED}}) {
        Sim::CVirtualUSBBackend bus;
        auto device = bus.Plug(Profile());
        // The refusal is set for the query's own open mode, and its error code must come back
        // unchanged in the outcome.
        device->SetOpenRefusal(IUSBBackend::OPEN_QUERY, c.status, EACCES);
        SUSBDeviceInfo record(0);
        CErrors errors;
        const SCapabilityOutcome outcome = QueryDeviceCapabilities(bus, device->GetPath(), kGuidWinUSB, record, errors);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.error, static_cast<std::uint32_t>(EACCES));
        // -1 is the product id of a new record. The defaults of the interface class, such as 3,
        // are thus not filled in when the open fails.
        EXPECT_EQ(record.GetProductId(), -1);
        EXPECT_EQ(record.GetProductName(), "");
    }
}

TEST(CapabilityQueryTest, AnInterfaceClassOutsideTheTableIsRefused)
{
    Sim::CVirtualUSBBackend bus;
    const SGuid foreign{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    auto device = bus.Plug(Profile(), foreign);
    SUSBDeviceInfo record(0);
    CErrors errors;
    EXPECT_EQ(QueryDeviceCapabilities(bus, device->GetPath(), foreign, record, errors).result, CAPS_FAILED);
    // Unlike an incomplete description, this refusal also reaches the callback, as exactly one
    // error.
    EXPECT_EQ(errors.m_results, std::vector<SResult>{(SResult{RESULT_UNDEFINED_PRODUCT, 0})});
    EXPECT_EQ(record.GetProductId(), -1);
}
