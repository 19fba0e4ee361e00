/*
 * Checks the starting values of a device record, the port record that adds a table of protocol
 * versions by slot, and the fixed table of USB interface classes. A port record made from a device
 * record takes over its fields and starts with an empty table, while a copy of a whole port record
 * keeps the table. The interface classes are found by GUID, and their order is checked along with
 * their contents.
 */
#include <set>

#include <gtest/gtest.h>

#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbinterfaceclass.h"

using Orsk::USB::SPortDeviceInfo;
using Orsk::USB::SUSBDeviceInfo;
using Orsk::USB::SUSBInterfaceClass;

TEST(USBDeviceInfo, FreshRecord)
{
    const SUSBDeviceInfo device(3);
    EXPECT_EQ(device.GetPortIndex(), 3);
    // Kind and product start at -1, so a record not yet filled in cannot pass for one with kind 0
    // or product 0.
    EXPECT_EQ(device.GetInterfaceKind(), -1);
    EXPECT_EQ(device.GetProductId(), -1);
    EXPECT_EQ(device.GetInterfaceNumber(), 0);
    EXPECT_EQ(device.GetFirmware().GetVariant(), 0);
    EXPECT_EQ(device.GetFirmware().GetOsVersion(), 0);
    EXPECT_EQ(device.GetMaxMessageSize(), 0u);
    EXPECT_TRUE(device.GetProductName().empty());
    EXPECT_TRUE(device.GetSerialNumber().empty());
    EXPECT_TRUE(device.GetVendorText().empty());
    EXPECT_FALSE(device.UsesNotifyEvent());
    EXPECT_FALSE(device.IsDriverTooOld());
    EXPECT_FALSE(device.IsBusy());
}

TEST(PortDeviceInfo, MadeFromADeviceRecordCopiesItWithAnEmptyProtocolTable)
{
    SUSBDeviceInfo device(4);
    device.SetProductId(58);
    device.SetInterfaceKind(SUSBDeviceInfo::INTERFACE_MAIN);
    Orsk::USB::SFirmwareInfo firmware;
    firmware.SetOsVersion(250);
    firmware.SetBuildNumber(17);
    firmware.SetVariant(2);
    device.SetFirmware(firmware);
    // The bytes C3 A9 form one letter in UTF-8, so the name is decoded explicitly. The hex escape
    // ends before the m because m is not a hex digit.
    device.SetProductName(wxString::FromUTF8("Ulvo Dr\xC3\xA9mo"));
    device.SetSerialNumber("SN-1");
    device.SetBusy(true);

    SPortDeviceInfo port(device);
    EXPECT_EQ(port.GetPortIndex(), 4);
    EXPECT_EQ(port.GetProductId(), 58);
    EXPECT_EQ(port.GetFirmware().GetOsVersion(), 250);
    EXPECT_EQ(port.GetFirmware().GetBuildNumber(), 17);
    EXPECT_EQ(port.GetFirmware().GetVariant(), 2);
    EXPECT_EQ(port.GetProductName(), device.GetProductName());
    EXPECT_EQ(port.GetSerialNumber(), "SN-1");
    EXPECT_TRUE(port.IsBusy());
    for (int slot = 0; slot < SPortDeviceInfo::kSlotCount; ++slot) {
        EXPECT_FALSE(port.HasProtocol(slot));
        EXPECT_EQ(port.GetProtocolVersion(slot), 0);
    }

    port.SetHasProtocol(12, true);
    port.SetProtocolVersion(12, 10);
    // Made again from the device part: the table starts empty whatever the source held.
    const SPortDeviceInfo fromDevicePart(static_cast<const SUSBDeviceInfo&>(port));
    // The cast selects the constructor that takes a device record. Without it the port record
    // would be copied whole, table included, as in the next step.
    EXPECT_FALSE(fromDevicePart.HasProtocol(12));
    EXPECT_EQ(fromDevicePart.GetProtocolVersion(12), 0);
    // Copied as a whole (a remembered description): the table comes along.
    const SPortDeviceInfo copy(port);
    EXPECT_TRUE(copy.HasProtocol(12));
    EXPECT_EQ(copy.GetProtocolVersion(12), 10);
}

TEST(PortDeviceInfo, SlotsOutsideTheTableHoldNothing)
{
    SPortDeviceInfo port(SUSBDeviceInfo(0));
    // One index below the table and two above it: the setters must accept them without effect on
    // what the getters then return.
    for (int slot : {-1, 16, 1000}) {
        port.SetHasProtocol(slot, true);
        port.SetProtocolVersion(slot, 5);
        EXPECT_FALSE(port.HasProtocol(slot));
        EXPECT_EQ(port.GetProtocolVersion(slot), 0);
    }
}

TEST(USBInterfaceClass, TableInSearchOrderWithItsDefaults)
{
    const auto classes = Orsk::USB::GetUSBInterfaceClasses();
    // The loop indexes rows with the same i, so a different size must stop the test before it
    // reads past the five rows.
    ASSERT_EQ(classes.size(), 5u);
    struct SRow {
        SUSBInterfaceClass::EIOPath m_path;
        const char* m_product;
        const char* m_interface;
        std::int32_t m_productId;
        bool m_notify;
    };
    const SRow rows[] = {
        {SUSBInterfaceClass::IO_WINUSB, "WinUSB Driver", "Control", 3, true},
        {SUSBInterfaceClass::IO_KERNEL_DRIVER, "Morvane Generic USB Driver", "Control", 3, true},
        {SUSBInterfaceClass::IO_KERNEL_DRIVER, "Morvane Generic Trace USB Driver", "Trace", 0xFFFF, true},
        {SUSBInterfaceClass::IO_KERNEL_DRIVER, "Ulvo Kasp G2", "Control", 2, true},
        {SUSBInterfaceClass::IO_KERNEL_DRIVER, "Ulvo Fennik", "Control", 1, false},
    };
    // Only the first field of each GUID is gathered, which asks for more than GUIDs that differ
    // somewhere.
    std::set<std::uint32_t> distinct;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(classes[i].m_ioPath, rows[i].m_path);
        EXPECT_STREQ(classes[i].m_productName, rows[i].m_product);
        EXPECT_STREQ(classes[i].m_interfaceName, rows[i].m_interface);
        EXPECT_EQ(classes[i].m_defaultProductId, rows[i].m_productId);
        EXPECT_EQ(classes[i].m_notificationCapable, rows[i].m_notify);
        // Compared by address: the lookup must return the table's own entry, so the function that
        // hands out the table must give a view of it and not a copy. It also fails if two entries
        // share a GUID, as one lookup cannot return both.
        EXPECT_EQ(Orsk::USB::FindUSBInterfaceClass(classes[i].m_guid), &classes[i]);
        distinct.insert(classes[i].m_guid.m_data1);
    }
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(classes[0].m_guid, Orsk::USB::kGuidWinUSB);
    EXPECT_EQ(Orsk::USB::FindUSBInterfaceClass(Orsk::USB::SGuid{}), nullptr);
    EXPECT_NE(Orsk::USB::kMakerVendorId, 0);
}
