/*
 * Holds the fixed list of product ids and builds the starting device filter, which uses that list
 * unless the generic switch is on.
 */
#include "orsk/usb/startupfilter.h"

#include <array>

#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"

namespace Orsk::USB {

namespace {

constexpr std::array<std::int32_t, 25> kStartupProductIds{
    9, 12, 58, 7, 11, 35, 39, 41, 36, 37, 32, 34, 40, 42, 45, 57, 43, 56, 3, 8, 33, 38, 46, 5, 44,
};

} // namespace

// The span points into static storage, so it stays valid throughout the program.
std::span<const std::int32_t> GetStartupProductIds() { return kStartupProductIds; }

SUSBDeviceFilter MakeStartupFilter(bool generic)
{
    if (generic)
        return SUSBDeviceFilter(SUSBDeviceFilter::ANY, SUSBDeviceInfo::INTERFACE_MAIN);
    return SUSBDeviceFilter(SUSBDeviceInfo::INTERFACE_MAIN, kStartupProductIds);
}

} // namespace Orsk::USB
