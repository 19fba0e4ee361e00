#pragma once

#include <cstdint>
#include <span>

#include "orsk/usb/guid.h"

namespace Orsk::USB {

// One device-interface class that the USB manager searches, with the defaults it gives a
// device found under it. The class also decides the device's I/O path.
struct SUSBInterfaceClass {
    enum EIOPath { IO_WINUSB, IO_KERNEL_DRIVER };

    // The default product id of a class that has none: the record keeps 0xFFFF.
    static constexpr std::int32_t kNoDefaultProductId = 0xFFFF;

    SGuid m_guid;
    EIOPath m_ioPath;
    const char* m_productName;
    const char* m_interfaceName;
    std::int32_t m_defaultProductId;
    bool m_notificationCapable;
};

// The five classes, in the order the manager searches them.
std::span<const SUSBInterfaceClass> GetUSBInterfaceClasses();
// The class with this GUID; null for a GUID outside the table (such a device is refused).
const SUSBInterfaceClass* FindUSBInterfaceClass(const SGuid& guid);

} // namespace Orsk::USB
