#pragma once

#include <cstdint>

namespace Orsk::USB {

// The platform error number (errno) for a libusb error code or transfer status.
std::uint32_t ErrnoFromLibUSB(int error);
std::uint32_t ErrnoFromTransferStatus(int status);

} // namespace Orsk::USB
