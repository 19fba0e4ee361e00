#pragma once

#include <cstdint>

namespace Orsk::USB {

// The requests of the maker's kernel-mode drivers (devices of the interface classes other
// than the WinUSB one). Each answers into the caller's buffer.
enum EDriverRequest : std::uint32_t {
    DRIVER_REGISTER_EVENT = 0x222000,    // in: 8 bytes naming the signal; the driver signals it when it holds notifications
    DRIVER_UNREGISTER_EVENT = 0x222004,  // in: the same 8 bytes
    DRIVER_READ_NOTIFICATION = 0x22200C, // out: 16 bytes, or 0 bytes when none is waiting
    DRIVER_NAME = 0x222080,              // out: up to 255 bytes of 8-bit text
    DRIVER_MANUFACTURER_INDEX = 0x2220C0, // out: 1 byte, a string index
    DRIVER_PRODUCT_INDEX = 0x2220C4,
    DRIVER_SERIAL_INDEX = 0x2220C8,
    DRIVER_INTERFACE_INDEX = 0x2220CC,
    DRIVER_INTERFACE_NUMBER = 0x2220D0,  // out: 2 bytes, little-endian
    DRIVER_CONTROL_TRANSFER = 0x222100,  // in: an 8-byte setup packet; out: the data stage
};

} // namespace Orsk::USB
