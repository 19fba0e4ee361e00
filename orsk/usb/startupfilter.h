#pragma once

#include <cstdint>
#include <span>

namespace Orsk::USB {

struct SUSBDeviceFilter;

// The product ids of the instruments the program serves, in the order they are tried.
std::span<const std::int32_t> GetStartupProductIds();

// The device filter the program starts with: the main interface of any known instrument,
// or of any device at all with the "generic" switch.
SUSBDeviceFilter MakeStartupFilter(bool generic);

} // namespace Orsk::USB
