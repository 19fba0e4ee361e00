#pragma once

#include <cstdint>

#include "orsk/usb/guid.h"

namespace Orsk::USB {

// The maker's USB vendor id, set when the program is configured (SORVEL_USB_VENDOR_ID);
// real instruments and the virtual instrument both carry it.
extern const std::uint16_t kMakerVendorId;
// The maker's company name: the manufacturer text of a device that does not give one
// (SORVEL_MAKER_NAME).
extern const char* const kMakerCompanyName;

// The device-interface classes under which the maker's instruments are found.
inline constexpr SGuid kGuidWinUSB{0x1bf5d1ce, 0x8ffc, 0x4519, {0xb4, 0x88, 0x62, 0x12, 0x7b, 0xaa, 0x62, 0x10}};
inline constexpr SGuid kGuidGenericDriver{0x5008b4a6, 0xcc36, 0x49e0, {0xb4, 0x7e, 0xdc, 0x96, 0x1f, 0xe7, 0x8d, 0x32}};
inline constexpr SGuid kGuidTraceDriver{0xd324511e, 0x9281, 0x4bdf, {0xac, 0xae, 0x4c, 0x0a, 0x9d, 0x1c, 0xee, 0xca}};
inline constexpr SGuid kGuidKaspDriver{0x6790399f, 0xfc3e, 0x42f6, {0xbb, 0x0e, 0xbd, 0x9e, 0x2d, 0x2e, 0xd9, 0x7f}};
inline constexpr SGuid kGuidFennikDriver{0x688f5744, 0x7dc4, 0x4e3f, {0xb3, 0x96, 0x28, 0x62, 0x06, 0x87, 0x62, 0x8e}};

} // namespace Orsk::USB
