/*
 * Holds the fixed table of interface classes and finds a row by its GUID.
 */
#include "orsk/usb/usbinterfaceclass.h"

#include <algorithm>
#include <array>

#include "orsk/usb/usbconfig.h"

namespace Orsk::USB {

namespace {

using C = SUSBInterfaceClass;

// The row order is the search order, and so decides which new devices are offered a port first.
constexpr std::array<SUSBInterfaceClass, 5> kClasses{{
    {kGuidWinUSB, C::IO_WINUSB, "WinUSB Driver", "Control", 3, true},
    {kGuidGenericDriver, C::IO_KERNEL_DRIVER, "Morvane Generic USB Driver", "Control", 3, true},
    {kGuidTraceDriver, C::IO_KERNEL_DRIVER, "Morvane Generic Trace USB Driver", "Trace", C::kNoDefaultProductId, true},
    {kGuidKaspDriver, C::IO_KERNEL_DRIVER, "Ulvo Kasp G2", "Control", 2, true},
    {kGuidFennikDriver, C::IO_KERNEL_DRIVER, "Ulvo Fennik", "Control", 1, false},
}};

} // namespace

std::span<const SUSBInterfaceClass> GetUSBInterfaceClasses() { return kClasses; }

const SUSBInterfaceClass* FindUSBInterfaceClass(const SGuid& guid)
{
    auto found = std::find_if(kClasses.begin(), kClasses.end(), [&](const C& c) { return c.m_guid == guid; });
    // The pointer refers to the static table, so it stays valid while the program runs and must
    // not be freed.
    return found == kClasses.end() ? nullptr : &*found;
}

} // namespace Orsk::USB
