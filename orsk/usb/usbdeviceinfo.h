#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/usb/firmwareinfo.h"

namespace Orsk::USB {

struct SUSBDeviceFilter;

// What the USB manager learned about one device when it first saw it. The manager owns
// the record for as long as the device holds a port; everybody else borrows it until the
// device's removal has been reported.
struct SUSBDeviceInfo {
    enum EInterfaceKind : std::int32_t {
        INTERFACE_UNKNOWN = -1,
        INTERFACE_MAIN = 0,
        INTERFACE_TRACE = 1,
        INTERFACE_DSP_MONITOR = 2,
    };

    // The port index of the shared record returned while a port holds no device.
    static constexpr std::uint8_t kNoPort = 255;
    // A vendor value (or interface number) whose request failed.
    static constexpr std::uint16_t kValueFailed = 0xFFFF;

    // A fresh record: empty texts, interface kind and product id -1, every other number 0,
    // every flag false.
    explicit SUSBDeviceInfo(std::uint8_t portIndex);

    // Both filter tests must accept, the product id tested first.
    bool Matches(const SUSBDeviceFilter& filter) const;

    std::uint8_t GetPortIndex() const { return m_portIndex; }
    std::int32_t GetInterfaceKind() const { return m_interfaceKind; }
    std::uint16_t GetInterfaceNumber() const { return m_interfaceNumber; }
    const SFirmwareInfo& GetFirmware() const { return m_firmware; }
    wxString GetVendorText() const { return m_vendorText; }
    std::uint16_t GetVendorId() const { return m_vendorId; }
    std::int32_t GetProductId() const { return m_productId; }
    std::uint32_t GetMaxMessageSize() const { return m_maxMessageSize; }
    bool UsesNotifyEvent() const { return m_usesNotifyEvent; }
    wxString GetInterfaceName() const { return m_interfaceName; }
    wxString GetManufacturer() const { return m_manufacturer; }
    wxString GetProductName() const { return m_productName; }
    wxString GetSerialNumber() const { return m_serialNumber; }
    bool IsDriverTooOld() const { return m_driverTooOld; }
    bool IsBusy() const { return m_busy; }

    void SetInterfaceKind(std::int32_t kind) { m_interfaceKind = kind; }
    void SetInterfaceNumber(std::uint16_t number) { m_interfaceNumber = number; }
    void SetFirmware(const SFirmwareInfo& firmware) { m_firmware = firmware; }
    void SetVendorText(const wxString& text) { m_vendorText = text; }
    void SetVendorId(std::uint16_t id) { m_vendorId = id; }
    void SetProductId(std::int32_t id) { m_productId = id; }
    void SetMaxMessageSize(std::uint32_t size) { m_maxMessageSize = size; }
    void SetUsesNotifyEvent(bool uses) { m_usesNotifyEvent = uses; }
    void SetInterfaceName(const wxString& name) { m_interfaceName = name; }
    void SetManufacturer(const wxString& name) { m_manufacturer = name; }
    void SetProductName(const wxString& name) { m_productName = name; }
    void SetSerialNumber(const wxString& serial) { m_serialNumber = serial; }
    void SetPortIndex(std::uint8_t index) { m_portIndex = index; }
    void SetDriverTooOld(bool tooOld) { m_driverTooOld = tooOld; }
    void SetBusy(bool busy) { m_busy = busy; }

private:
    std::int32_t m_interfaceKind = INTERFACE_UNKNOWN;
    std::uint16_t m_interfaceNumber = 0;
    SFirmwareInfo m_firmware;
    wxString m_vendorText;
    std::uint16_t m_vendorId = 0;
    std::int32_t m_productId = -1;
    std::uint32_t m_maxMessageSize = 0;
    bool m_usesNotifyEvent = false;
    wxString m_interfaceName;
    wxString m_manufacturer;
    wxString m_productName;
    wxString m_serialNumber;
    std::uint8_t m_portIndex;
    bool m_driverTooOld = false;
    bool m_busy = false;
};

} // namespace Orsk::USB
