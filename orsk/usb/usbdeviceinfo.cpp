/*
 * Sets a device record's port index and tests the record against a filter, skipping the kind when
 * the product fails.
 */
#include "orsk/usb/usbdeviceinfo.h"

#include "orsk/usb/usbdevicefilter.h"

namespace Orsk::USB {

SUSBDeviceInfo::SUSBDeviceInfo(std::uint8_t portIndex) : m_portIndex(portIndex) {}

bool SUSBDeviceInfo::Matches(const SUSBDeviceFilter& filter) const
{
    return filter.MatchesProduct(m_productId) && filter.MatchesInterfaceKind(m_interfaceKind);
}

} // namespace Orsk::USB
