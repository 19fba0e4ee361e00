/*
 * Builds the bytes with which a virtual instrument says who it is. Answer splits setup packets
 * into standard descriptor requests and vendor requests, while DriverAnswer serves the driver's
 * codes with the same string indices that StringDescriptor resolves. Values are read from the
 * profile and the changeable identity at each call, so a change shows in the next answer. An empty
 * optional means that the request is refused.
 */
#include "sim/virtualusbidentity.h"

#include <algorithm>
#include <string>

#include "orsk/usb/driverrequest.h"
#include "orsk/usb/setuppacket.h"
#include "orsk/usb/usbconfig.h"

namespace Sim {

using namespace Orsk::USB;

namespace {

enum EStringIndex : uint8_t { STRING_MANUFACTURER = 1, STRING_PRODUCT = 2, STRING_SERIAL = 3, STRING_INTERFACE = 4 };

// USB sends the low byte first: 0x0200 goes out as 00 02.
void PutU16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

Bytes Latin1(const std::string& text) { return Bytes(text.begin(), text.end()); }

} // namespace

SUSBIdentity::SUSBIdentity() : vendorId(kMakerVendorId), manufacturer(kMakerCompanyName) {}

CVirtualUSBIdentity::CVirtualUSBIdentity(const SInstrumentProfile& profile) : m_profile(profile), m_identity(profile.usb)
{
}

Bytes CVirtualUSBIdentity::DeviceDescriptor() const
{
    Bytes d{18, 1};
    PutU16(d, 0x0200);
    // Vendor-specific class, no subclass or protocol, and 64-byte packets on the default pipe.
    d.insert(d.end(), {0xFF, 0, 0, 64});
    PutU16(d, m_identity.vendorId);
    PutU16(d, m_profile.productId);
    PutU16(d, m_identity.bcdDevice);
    d.insert(d.end(), {STRING_MANUFACTURER, STRING_PRODUCT, STRING_SERIAL, 1});
    // Can only shorten: a length of 8 sends the first 8 bytes, whose first byte still says 18, and
    // a length above 18 changes nothing.
    d.resize(std::min<size_t>(d.size(), m_identity.deviceDescriptorLength));
    return d;
}

std::optional<Bytes> CVirtualUSBIdentity::StringDescriptor(uint8_t index) const
{
    // Looked up first, so a replacement wins over a failure set for the same index and can also
    // stand in for the language table.
    if (auto replaced = m_identity.stringDescriptors.find(index); replaced != m_identity.stringDescriptors.end())
        return replaced->second;
    if (m_identity.failStrings.count(index))
        return std::nullopt;
    std::string text;
    switch (index) {
    case 0: return Bytes{4, 3, 0x09, 0x04}; // the language table: US English
    case STRING_MANUFACTURER: text = m_identity.manufacturer; break;
    case STRING_PRODUCT: text = m_profile.productString; break;
    case STRING_SERIAL: text = std::to_string(m_profile.serial); break;
    case STRING_INTERFACE: text = m_identity.interfaceString; break;
    default: return std::nullopt;
    }
    // The length must fit in one byte: 126 characters give 2 + 252 = 254, while 127 would give 256
    // and wrap to 0.
    text.resize(std::min<size_t>(text.size(), 126));
    Bytes d{static_cast<uint8_t>(2 + 2 * text.size()), 3};
    for (char c : text)
        PutU16(d, static_cast<uint8_t>(c));
    return d;
}

// The answer of the default pipe to a device-to-host request; none when it stalls.
std::optional<Bytes> CVirtualUSBIdentity::Answer(const SSetupPacket& setup) const
{
    // The high byte of the value is the descriptor type and the low byte its index: 0x0302 asks
    // for string 2.
    const uint8_t type = setup.value >> 8;
    if (setup.requestType == 0x80 && setup.request == 6) {
        if (type == 1)
            return m_identity.failDeviceDescriptor ? std::nullopt : std::optional<Bytes>(DeviceDescriptor());
        if (type == 3)
            return StringDescriptor(static_cast<uint8_t>(setup.value));
        return std::nullopt;
    }
    const bool toDevice = setup.requestType == 0xC0;
    const bool toInterface = setup.requestType == 0xC1;
    if (!toDevice && !toInterface)
        return std::nullopt;
    // Failures and replacements go by request number alone, so they apply to device and interface
    // requests alike, before the interface number is checked. Here a failure wins over a
    // replacement.
    if (m_identity.failVendorRequests.count(setup.request))
        return std::nullopt;
    if (auto replaced = m_identity.vendorAnswers.find(setup.request); replaced != m_identity.vendorAnswers.end())
        return replaced->second;
    Bytes answer;
    if (toInterface) {
        if (setup.index != m_identity.interfaceNumber)
            return std::nullopt;
        if (setup.request == 9)
            PutU16(answer, m_identity.interfaceKind);
        else if (setup.request == 6)
            answer = Latin1(m_identity.vendorText.substr(0, 255));
        else
            return std::nullopt;
        return answer;
    }
    // The position is the request number, so the order must stay: request 4 answers the profile's
    // osVersion.
    const uint16_t values[6] = {m_profile.variant,     m_identity.vendorValue1, m_identity.imageKind,
                                m_identity.buildKind,  m_profile.osVersion,     m_profile.osBuild};
    if (setup.request < 6) {
        PutU16(answer, values[setup.request]);
    } else if (setup.request == 8) {
        // Low half first, which makes a little-endian 32-bit value: 0x00012000 goes out as 00 20
        // 01 00.
        PutU16(answer, static_cast<uint16_t>(m_profile.maxMessageSize));
        PutU16(answer, static_cast<uint16_t>(m_profile.maxMessageSize >> 16));
    } else {
        return std::nullopt;
    }
    return answer;
}

std::optional<Bytes> CVirtualUSBIdentity::DriverAnswer(uint32_t code) const
{
    Bytes answer;
    switch (code) {
    case DRIVER_NAME: return Latin1(m_identity.driverName.substr(0, 255));
    case DRIVER_MANUFACTURER_INDEX: return Bytes{STRING_MANUFACTURER};
    case DRIVER_PRODUCT_INDEX: return Bytes{STRING_PRODUCT};
    case DRIVER_SERIAL_INDEX: return Bytes{STRING_SERIAL};
    case DRIVER_INTERFACE_INDEX: return Bytes{STRING_INTERFACE};
    case DRIVER_INTERFACE_NUMBER: PutU16(answer, m_identity.interfaceNumber); return answer;
    default: return std::nullopt;
    }
}

} // namespace Sim
