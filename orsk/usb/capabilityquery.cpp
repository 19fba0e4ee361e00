/*
 * Opens a USB device for a short query, reads its descriptors, strings and vendor values, and
 * writes what it learned into a device record. The interface class picks the path: WinUSB devices
 * are asked directly over the control pipe, the others through requests to their kernel driver.
 * Both paths gather into an SDescription that starts with defaults, so a value that could not be
 * read still has a defined content, and CAsker hides which way a control transfer takes. The
 * record is filled only after the device was opened, and the outcome tells whether the answers
 * were complete.
 */
#include "orsk/usb/internal/capabilityquery.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <wx/strconv.h>

#include "orsk/usb/driverrequest.h"
#include "orsk/usb/ifactorycallback.h"
#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/iusbdevice.h"
#include "orsk/usb/result.h"
#include "orsk/usb/setuppacket.h"
#include "orsk/usb/usbconfig.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbinterfaceclass.h"

namespace Orsk::USB {

namespace {

constexpr std::uint8_t kDeviceDescriptor = 1;
constexpr std::uint8_t kStringDescriptor = 3;
constexpr std::uint16_t kDeviceDescriptorLength = 18;
constexpr std::uint16_t kLanguageUsEnglish = 1033;
// A descriptor states its length in one byte, so 255 bytes hold whatever length a device names.
constexpr std::size_t kTextBufferSize = 255;
// Drivers whose name starts so are of the older generation, which answers nothing more.
constexpr char kOldDriverPrefix[] = "MORVAUSB";
constexpr const char* kUnknown = "(unknown)";

// The first six codes also serve as indices into SDescription::vendorValues, so renumbering them
// or adding a value there means changing the array's size too. The later codes have answers of
// other kinds, which are stored in fields of their own.
enum EVendorRequest : std::uint8_t {
    VENDOR_VARIANT = 0,
    VENDOR_VALUE1 = 1,
    VENDOR_IMAGE_KIND = 2,
    VENDOR_BUILD_KIND = 3,
    VENDOR_OS_VERSION = 4,
    VENDOR_OS_BUILD = 5,
    VENDOR_TEXT = 6,
    VENDOR_MAX_MESSAGE = 8,
    VENDOR_INTERFACE_KIND = 9,
};

// Little-endian: the bytes 0x34 0x12 give 0x1234, whatever the byte order of the computer.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) { return static_cast<std::uint32_t>(U16(p) | U16(p + 2) << 16); }

// 8-bit text as the instrument sends it, ended at the first zero byte.
wxString FromLatin1(const std::uint8_t* data, std::size_t count)
{
    // Without a zero byte the search ends at data + count, so the whole range becomes text and
    // nothing beyond it is read.
    const auto end = std::find(data, data + count, std::uint8_t{0});
    return wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, static_cast<std::size_t>(end - data));
}

// What the query learns; copied into the record only when the query got that far.
struct SDescription {
    bool driverTooOld = false;
    std::array<std::uint16_t, 6> vendorValues;
    std::uint32_t maxMessageSize = 0;
    std::uint16_t vendorId = kMakerVendorId;
    std::int32_t productId = SUSBInterfaceClass::kNoDefaultProductId;
    wxString manufacturer = kMakerCompanyName;
    wxString productName = kUnknown;
    wxString serialNumber = kUnknown;
    wxString interfaceName = kUnknown;
    wxString vendorText = kUnknown;
    std::uint16_t interfaceNumber = SUSBDeviceInfo::kValueFailed;
    std::int32_t interfaceKind = SUSBDeviceInfo::INTERFACE_UNKNOWN;

    // Marks every vendor value as failed up front; a request that fails leaves its mark in place.
    SDescription() { vendorValues.fill(SUSBDeviceInfo::kValueFailed); }
};

// Asks a device through its control pipe: either directly (WinUSB) or through the
// kernel driver's control-transfer request.
class CAsker {
public:
    CAsker(IUSBDevice& device, bool throughDriver) : m_device(device), m_throughDriver(throughDriver) {}

    // Data must have room for setup.length bytes. The driver gets the setup packet as its input
    // and only that many bytes as output space, so a larger buffer does not ask for more than the
    // packet does.
    STransfer Control(const SSetupPacket& setup, std::span<std::uint8_t> data)
    {
        if (!m_throughDriver)
            return m_device.ControlTransfer(setup, data);
        const auto packet = setup.Bytes();
        return m_device.DriverRequest(DRIVER_CONTROL_TRANSFER, packet, data.first(setup.length));
    }

    // A vendor request that succeeds only when it answers exactly the asked length.
    bool Exact(const SSetupPacket& setup, std::span<std::uint8_t> data)
    {
        const STransfer t = Control(setup, data);
        return t.Ok() && t.bytes == setup.length;
    }

    // Writes to value only on success, so the caller's earlier content, such as kValueFailed,
    // survives a failed or short answer.
    bool VendorValue(std::uint8_t request, std::uint16_t& value)
    {
        std::array<std::uint8_t, 2> answer{};
        if (!Exact(MakeVendorDeviceRequest(DEVICE_TO_HOST, request, 2), answer))
            return false;
        value = U16(answer.data());
        return true;
    }

    bool MaxMessageSize(std::uint32_t& size)
    {
        std::array<std::uint8_t, 4> answer{};
        if (!Exact(MakeVendorDeviceRequest(DEVICE_TO_HOST, VENDOR_MAX_MESSAGE, 4), answer))
            return false;
        size = U32(answer.data());
        return true;
    }

    bool DeviceDescriptor(std::array<std::uint8_t, kDeviceDescriptorLength>& descriptor)
    {
        return Exact(MakeDescriptorRequest(DEVICE_TO_HOST, kDeviceDescriptor, 0, kDeviceDescriptorLength, 0),
                     descriptor);
    }

    IUSBDevice& Device() { return m_device; }

private:
    // Only borrowed: the opened device has to outlive the asker.
    IUSBDevice& m_device;
    bool m_throughDriver;
};

// A string descriptor read directly: valid when at least 3 bytes came, the count equals
// its first byte and is even; UTF-16LE from byte 2. Index 0 names no string (it would
// answer the language table), so it gives the empty text like an invalid answer.
wxString ReadDirectString(CAsker& asker, std::uint8_t index)
{
    if (index == 0)
        return {};
    std::array<std::uint8_t, kTextBufferSize> answer{};
    const STransfer t = asker.Control(
        MakeDescriptorRequest(DEVICE_TO_HOST, kStringDescriptor, index, kTextBufferSize, kLanguageUsEnglish), answer);
    // For "AB" the device sends 06 03 41 00 42 00: six bytes, equal to the first byte and even,
    // which leaves four bytes of text after the two of the header.
    if (!t.Ok() || t.bytes < 3 || t.bytes != answer[0] || t.bytes % 2 != 0)
        return {};
    return wxString(reinterpret_cast<const char*>(answer.data() + 2), wxMBConvUTF16LE(), t.bytes - 2);
}

// A string through the kernel driver: the driver names the index, the descriptor's length
// is asked first, then the descriptor; the text is the low byte of each 16-bit unit.
bool ReadDriverString(CAsker& asker, std::uint32_t indexRequest, wxString& text)
{
    std::array<std::uint8_t, 1> index{};
    const STransfer named = asker.Device().DriverRequest(indexRequest, {}, index);
    if (!named.Ok() || named.bytes < 1)
        return false;
    // A standard GET_DESCRIPTOR request: the high byte of the value is the string type 3, the low
    // byte the index, so index 2 gives 0x0302. The length of 2 fetches only the header, whose
    // first byte is the length of the whole descriptor.
    SSetupPacket setup{0x80, 6, static_cast<std::uint16_t>(0x0300 | index[0]), 0x0409, 2};
    std::array<std::uint8_t, kTextBufferSize> answer{};
    const STransfer head = asker.Control(setup, answer);
    if (!head.Ok() || head.bytes < 1)
        return false;
    // At most 255, since it comes from one byte, and so never more than the buffer that Control
    // cuts to this length.
    setup.length = answer[0];
    const STransfer whole = asker.Control(setup, answer);
    if (!whole.Ok() || whole.bytes == 0)
        return false;
    // Starts behind the two header bytes and takes every second byte: 06 03 41 00 42 00 gives 41
    // 42, "AB". Characters above 0xFF lose their high byte.
    std::vector<std::uint8_t> low;
    for (std::uint32_t at = 2; at < whole.bytes; at += 2)
        low.push_back(answer[at]);
    text = FromLatin1(low.data(), low.size());
    return true;
}

// The WinUSB path; complete only when every value was read.
bool AskDirectly(CAsker& asker, SDescription& d)
{
    bool complete = false;
    std::array<std::uint8_t, kDeviceDescriptorLength> descriptor{};
    if (asker.DeviceDescriptor(descriptor)) {
        d.vendorId = U16(&descriptor[8]);
        d.productId = U16(&descriptor[10]);
        // An unreadable string replaces the default with empty text here, unlike on the driver
        // path, where the default stays. The check below depends on that to notice a missing
        // manufacturer or product name; a missing serial number does not count against
        // completeness.
        d.manufacturer = ReadDirectString(asker, descriptor[14]);
        d.productName = ReadDirectString(asker, descriptor[15]);
        d.serialNumber = ReadDirectString(asker, descriptor[16]);
        d.interfaceName = d.productName;
        if (d.vendorId != 0 && d.productId != 0 && !d.manufacturer.empty() && !d.productName.empty()) {
            auto& v = d.vendorValues;
            // The chain stops at the first failure, so the values after it are not requested and
            // keep their failure marks.
            complete = asker.VendorValue(VENDOR_OS_VERSION, v[VENDOR_OS_VERSION]) &&
                       asker.MaxMessageSize(d.maxMessageSize) &&
                       asker.VendorValue(VENDOR_OS_BUILD, v[VENDOR_OS_BUILD]) &&
                       asker.VendorValue(VENDOR_IMAGE_KIND, v[VENDOR_IMAGE_KIND]) &&
                       asker.VendorValue(VENDOR_BUILD_KIND, v[VENDOR_BUILD_KIND]) &&
                       asker.VendorValue(VENDOR_VALUE1, v[VENDOR_VALUE1]) &&
                       asker.VendorValue(VENDOR_VARIANT, v[VENDOR_VARIANT]);
        }
    }
    // Not asked on this path but fixed, and set even when the descriptor could not be read.
    d.interfaceKind = SUSBDeviceInfo::INTERFACE_MAIN;
    d.interfaceNumber = 0;
    return complete;
}

// The kernel-driver path: every request is made; each failure only makes the result
// incomplete. An older driver generation answers nothing beyond its name.
bool AskTheDriver(CAsker& asker, SDescription& d)
{
    std::array<std::uint8_t, kTextBufferSize> name{};
    const STransfer named = asker.Device().DriverRequest(DRIVER_NAME, {}, name);
    if (!named.Ok() || FromLatin1(name.data(), named.bytes).StartsWith(kOldDriverPrefix)) {
        // Counts as complete although nothing more was asked: the flag tells the caller why the
        // other values are defaults. A driver that does not answer the name request is treated the
        // same way.
        d.driverTooOld = true;
        return true;
    }

    bool complete = true;
    // The argument is evaluated before the call, so each request is made even after an earlier one
    // failed. Writing these as one && chain would skip the remaining requests.
    auto note = [&complete](bool ok) { complete = complete && ok; };

    std::array<std::uint8_t, kDeviceDescriptorLength> descriptor{};
    if (asker.DeviceDescriptor(descriptor)) {
        d.vendorId = U16(&descriptor[8]);
        d.productId = U16(&descriptor[10]);
    } else {
        // Replaces the default vendor id, so that a failed read is not taken for the maker's
        // device; the product id keeps the default of the interface class.
        d.vendorId = 0;
        note(false);
    }
    note(ReadDriverString(asker, DRIVER_MANUFACTURER_INDEX, d.manufacturer));
    note(ReadDriverString(asker, DRIVER_PRODUCT_INDEX, d.productName));
    note(ReadDriverString(asker, DRIVER_INTERFACE_INDEX, d.interfaceName));

    std::array<std::uint8_t, 2> number{};
    // Has to come before the interface kind and the vendor text, since both requests carry the
    // interface number.
    const STransfer numbered = asker.Device().DriverRequest(DRIVER_INTERFACE_NUMBER, {}, number);
    if (numbered.Ok() && numbered.bytes == 2)
        d.interfaceNumber = U16(number.data());
    else
        note(false);

    std::array<std::uint8_t, 2> kind{};
    if (asker.Exact(MakeVendorInterfaceRequest(DEVICE_TO_HOST, VENDOR_INTERFACE_KIND, d.interfaceNumber, 2), kind))
        d.interfaceKind = U16(kind.data());
    else
        note(false);

    note(asker.MaxMessageSize(d.maxMessageSize));
    note(ReadDriverString(asker, DRIVER_SERIAL_INDEX, d.serialNumber));
    for (std::uint8_t request : {VENDOR_OS_VERSION, VENDOR_OS_BUILD, VENDOR_IMAGE_KIND, VENDOR_BUILD_KIND,
                                 VENDOR_VALUE1, VENDOR_VARIANT})
        note(asker.VendorValue(request, d.vendorValues[request]));

    std::array<std::uint8_t, kTextBufferSize> text{};
    const STransfer texted = asker.Control(
        MakeVendorInterfaceRequest(DEVICE_TO_HOST, VENDOR_TEXT, d.interfaceNumber, kTextBufferSize), text);
    // Any length will do here, because the text may be shorter than the buffer; the other vendor
    // requests insist on the exact length.
    if (texted.Ok())
        d.vendorText = FromLatin1(text.data(), texted.bytes);
    else
        note(false);
    return complete;
}

// Copies every field, including defaults and failure marks, so nothing from an earlier query
// remains in the fields set here.
void Fill(SUSBDeviceInfo& record, const SDescription& d, const SUSBInterfaceClass& row)
{
    record.SetDriverTooOld(d.driverTooOld);
    SFirmwareInfo firmware;
    firmware.SetVariant(d.vendorValues[VENDOR_VARIANT]);
    firmware.SetVendorValue1(d.vendorValues[VENDOR_VALUE1]);
    firmware.SetImageKind(d.vendorValues[VENDOR_IMAGE_KIND]);
    firmware.SetBuildKind(d.vendorValues[VENDOR_BUILD_KIND]);
    firmware.SetOsVersion(d.vendorValues[VENDOR_OS_VERSION]);
    firmware.SetBuildNumber(d.vendorValues[VENDOR_OS_BUILD]);
    record.SetFirmware(firmware);
    record.SetMaxMessageSize(d.maxMessageSize);
    record.SetVendorId(d.vendorId);
    record.SetProductId(d.productId);
    record.SetManufacturer(d.manufacturer);
    record.SetProductName(d.productName);
    record.SetSerialNumber(d.serialNumber);
    record.SetInterfaceName(d.interfaceName);
    record.SetVendorText(d.vendorText);
    record.SetInterfaceNumber(d.interfaceNumber);
    record.SetInterfaceKind(d.interfaceKind);
    // Product ids 3 to 5 never use the notify event, even if their interface class is capable of
    // it; for other ids the class decides.
    const bool neverNotifies = d.productId >= 3 && d.productId <= 5;
    record.SetUsesNotifyEvent(!neverNotifies && row.m_notificationCapable);
}

} // namespace

SCapabilityOutcome QueryDeviceCapabilities(IUSBBackend& backend, const wxString& path, const SGuid& interfaceClass,
                                           SUSBDeviceInfo& record, IFactoryCallback& callback)
{
    const SUSBInterfaceClass* row = FindUSBInterfaceClass(interfaceClass);
    if (!row) {
        // Only an unknown interface class is reported through the callback. A failed opening is
        // told by the returned status and error code alone, and in both cases the record stays
        // untouched.
        callback.OnError({RESULT_UNDEFINED_PRODUCT, 0});
        return {CAPS_FAILED, 0};
    }
    IUSBBackend::SOpenResult opened = backend.Open(path, IUSBBackend::OPEN_QUERY);
    if (opened.status != IUSBBackend::OPEN_OK)
        return {opened.status == IUSBBackend::OPEN_ACCESS_DENIED ? CAPS_ACCESS_DENIED : CAPS_FAILED, opened.error};

    SDescription d;
    // The interface class supplies better defaults than "(unknown)", and they must be in place
    // before the device is asked, because the answers overwrite them.
    d.productName = row->m_productName;
    d.interfaceName = row->m_interfaceName;
    d.productId = row->m_defaultProductId;
    const bool winUsb = row->m_ioPath == SUSBInterfaceClass::IO_WINUSB;
    CAsker asker(*opened.device, !winUsb);
    const bool complete = winUsb ? AskDirectly(asker, d) : AskTheDriver(asker, d);
    // Closed before the record is filled, as the description holds its own copies and needs the
    // device no longer.
    opened.device->Close();

    // An incomplete query fills the record as well; the status tells the caller that some values
    // are only defaults.
    Fill(record, d, *row);
    return {complete ? CAPS_COMPLETE : CAPS_INCOMPLETE, 0};
}

} // namespace Orsk::USB
